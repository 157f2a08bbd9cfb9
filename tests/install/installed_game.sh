#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: every file in place, and the installed game starts,
# shows its images, plays its music, saves into the player's folder and loads it back.
# Usage: installed_game.sh BUILD_DIR PROBE APP_ID
set -euo pipefail
build=$1 probe=$2 app_id=$3
source "$(dirname "$0")/common.sh"
start_install_test
prefix=$tmp/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
check_installed_files "$prefix" "$app_id"
check_simulator_runs "$prefix/bin"
check_game_starts "$prefix/bin"

cp "$probe" "$prefix/bin/"
run_as_player "$prefix/bin/$(basename "$probe")" || fail "the installed game (probe) failed"
rm "$prefix/bin/$(basename "$probe")"
[ "$(ls "$prefix/bin")" = "$(printf 'marrowgate\nmarrowgate-sim')" ] || fail "something was written beside the programs: $(ls "$prefix/bin")"
[ -f "$home/.local/share/Marrowgate/Marrowgate/savegame.json" ] || fail "no save in the player's folder"

# Moved elsewhere, the installation still finds its data.
mv "$prefix" "$tmp/moved"
cp "$probe" "$tmp/moved/bin/"
run_as_player "$tmp/moved/bin/$(basename "$probe")" title_screen_finds_every_resource || fail "the moved installation failed"
echo "installed game: ok"
