#!/usr/bin/env bash
# The caret the zooms follow, measured on real takes: each row records one take through the
# release executable (bench/caretfollow/take.sh) in a desktop of its own, and bench_caretfollow
# counts the keys whose followed caret lies within 3 points of the green caret in the frames.
# Usage: bench/caretfollow/run.sh <release build dir> [out dir]
set -u
build=$(cd "${1:?release build dir}" && pwd)
out=${2:-$(mktemp -d)}
mkdir -p "$out"
here=$(cd "$(dirname "$0")" && pwd)
desktop=$here/../../tests/harness/desktop
echo "cores: $(nproc), load: $(cut -d' ' -f1-3 /proc/loadavg)"
#    name                 screen          dpi app   GDK_SCALE points theme a11y
rows=(
  "xterm-1x-light       1920x1080x24    96  xterm 1 11 light off"
  "gtk-1x-light-a11y    1920x1080x24    96  gtk   1 11 light on"
  "gtk-1x-dark          1920x1080x24    96  gtk   1 11 dark  off"
  "xterm-2x-14pt        3840x2160x24    192 xterm 1 14 light off"
  "gtk-2x-14pt          3840x2160x24    192 gtk   2 14 light off"
  "gtk-2x-a11y          3840x2160x24    192 gtk   2 11 light on"
  "gtk-2x-18pt          3840x2160x24    192 gtk   2 18 light off"
  "gtk-1x-40pt          1920x1080x24    96  gtk   1 40 light off"
)
for row in "${rows[@]}"; do
  read -r name screen dpi app scale points theme a11y <<<"$row"
  [ -n "${QC_ROWS:-}" ] && ! grep -qw "$name" <<<"$QC_ROWS" && continue
  rm -rf "$out/$name.quellcast"
  QC_DESKTOP_SCREEN=$screen "$desktop" "$here/take.sh" "$build" "$out" "$name" "$dpi" "$app" "$scale" "$points" "$theme" "$a11y"
done
for row in "${rows[@]}"; do
  read -r name _ <<<"$row"
  [ -d "$out/$name.quellcast" ] && "$build/bench/bench_caretfollow" "$out/$name.quellcast"
done
