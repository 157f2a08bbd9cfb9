#!/usr/bin/env bash
# The Debian package (cpack -G DEB) of the build: section, dependencies, contents; unpacked
# into a temporary root, the simulator plays a year and the window opens on the title screen
# with every image and track found.
# Usage: debian_package.sh BUILD_DIR PROBE APP_ID
set -euo pipefail
build=$1 probe=$2 app_id=$3
source "$(dirname "$0")/common.sh"
start_install_test

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack failed"; }
debs=("$tmp"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no package: $(cat "$tmp/cpack.log")"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section: $(dpkg-deb -f "$deb" Section)"
depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libqt6multimedia6 libc6 qt6-translations-l10n \
         gstreamer1.0-plugins-good fonts-ipafont-gothic; do
  grep -qE "(^|[ ,|])$p( |,|$)" <<<"$depends" || fail "Depends lacks $p: $depends"
done

dpkg-deb -x "$deb" "$tmp/root"
check_installed_files "$tmp/root/usr" "$app_id"
# The metainfo together with the menu entry and the icons it points to, as a software centre reads them.
appstreamcli validate-tree --no-net "$tmp/root" >"$tmp/tree.log" 2>&1 || { cat "$tmp/tree.log"; fail "appstreamcli validate-tree"; }
check_simulator_runs "$tmp/root/usr/bin"
check_game_starts "$tmp/root/usr/bin"
cp "$probe" "$tmp/root/usr/bin/"
run_as_player "$tmp/root/usr/bin/$(basename "$probe")" title_screen_finds_every_resource || fail "the unpacked game (probe) failed"
echo "debian package: ok ($(basename "$deb"), $(du -k "$deb" | cut -f1) KiB)"
