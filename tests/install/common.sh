# Shared by the installed-game tests: checks of an installed tree and runs of its programs.

fail() { echo "FAIL: $*" >&2; exit 1; }

# An install from the build folder (cmake --install, cpack) rewrites its install_manifest.txt,
# which the player's own `cmake --install` left there for uninstalling: keep it aside in $tmp and
# put it back when the test ends (call from the EXIT trap).
keep_manifest() {
  [ -f "$1/install_manifest.txt" ] && cp -p "$1/install_manifest.txt" "$tmp/install_manifest.kept"
  return 0
}
restore_manifest() {
  if [ -f "$tmp/install_manifest.kept" ]; then
    cp -p "$tmp/install_manifest.kept" "$1/install_manifest.txt"
  else
    rm -f "$1/install_manifest.txt"
  fi
}

# A temporary folder $tmp and a player's home in it ($home) for one test of the build folder
# $build, both gone (and the manifest put back) when the test ends.
start_install_test() {
  tmp=$(mktemp -d)
  keep_manifest "$build"
  trap 'restore_manifest "$build"; rm -rf "$tmp"' EXIT
  home=$tmp/home
  mkdir -p "$home"
}

# Runs a program as a player would start it: offscreen, at home in $home, with no folder given
# from outside.
run_as_player() {
  env -u MG_RESOURCE_DIR -u MG_SAVE_DIR -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_DATA_DIRS \
    HOME="$home" QT_QPA_PLATFORM=offscreen "$@"
}

# The files an installation must hold under $1 (the prefix).
check_installed_files() {
  local prefix=$1 app_id=$2 f size
  for f in bin/marrowgate bin/marrowgate-sim \
           share/marrowgate/img/{marrowgate,marrowgateB,logo_title,studio_kurogane,studio_hoshizora,studio_tsukimi}.png \
           share/marrowgate/bgm/{title,gameplay,victory,gameover}.mp3 \
           "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
           share/doc/marrowgate/{CREDITS.md,COPYING,copyright,licenses/nlohmann-json.txt}; do
    [ -f "$prefix/$f" ] || fail "missing $prefix/$f"
  done
  # Every image and track of resources/, byte for byte.
  diff -r "$(dirname "${BASH_SOURCE[0]}")/../../resources/img" "$prefix/share/marrowgate/img" || fail "images differ"
  diff -r "$(dirname "${BASH_SOURCE[0]}")/../../resources/bgm" "$prefix/share/marrowgate/bgm" || fail "music differs"
  for size in 16 32 48 64 128 256; do
    f="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    file "$f" | grep -q "PNG image data, $size x $size," || fail "not a ${size}px icon: $(file "$f")"
  done
}

# Starts the installed game itself: it must still be running five seconds later (its screens
# built, the title music asked for) and must not have missed a picture, a track, a translation
# or the font. Where it found them is the probe's to check.
check_game_starts() {
  local bin=$1 log=$tmp/game.log pid i
  run_as_player "$bin/marrowgate" >"$log" 2>&1 &
  pid=$!
  for i in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null || fail "marrowgate stopped: $(cat "$log")"
  kill "$pid"
  wait "$pid" || true
  # Music, images, Qt's Japanese translations and the Japanese font all say "見つかりません" when
  # missing; only a machine without a sound device may say it.
  ! grep -v "音声出力デバイスが見つかりません" "$log" | grep -q "見つかりません" || fail "marrowgate missed a file: $(cat "$log")"
}

# A year of the headless simulator from the installed tree.
check_simulator_runs() {
  local bin=$1 out
  out=$(run_as_player "$bin/marrowgate-sim" --new --months 12 --quiet) || fail "marrowgate-sim failed: $out"
  grep -q '"event": *"end"' <<<"$out" || fail "marrowgate-sim did not end: $out"
}
