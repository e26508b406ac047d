#!/usr/bin/env bash
# One take for run.sh, inside tests/harness/desktop: the application at the given scale and
# font types 222 keys with xdotool at 0.10 to 0.24 s a key (Returns among them, a pause after
# each), recorded through the release executable, which opens the take and looks for its
# carets; the package is copied to OUT.
# Usage: take.sh BUILD OUT NAME DPI APP(xterm|gtk) GDK_SCALE POINTS THEME(light|dark) A11Y(on|off)
set -u
build=$1 out=$2 name=$3 dpi=$4 app=$5 gdkscale=$6 points=$7 theme=$8 a11y=$9
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
qc=$build/src/main/quellcast
log=$XDG_STATE_HOME/Quellcast/Logs/Quellcast.log
wait_log() { # TEXT SECONDS
  local end=$(( SECONDS + $2 ))
  until grep -qF "$1" "$log" 2>/dev/null; do [ $SECONDS -gt $end ] && return 1; sleep 0.1; done
}
if [ "$dpi" != 96 ]; then
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi
"
fi
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method \
  org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "<true>" >/dev/null
# Record links allowed, as a person allows them the first time a link starts a take.
mkdir -p "$XDG_CONFIG_HOME/quellcast"
[ -f "$XDG_CONFIG_HOME/quellcast/quellcast.json" ] ||
  echo '{"recordLinks": "allowed"}' > "$XDG_CONFIG_HOME/quellcast/quellcast.json"
"$qc" >/dev/null 2>&1 &
qcpid=$!
wait_log "app: started" 120 || { echo "$name: the application did not start"; kill $qcpid; exit 1; }

if [ "$app" = xterm ]; then
  colours=(-bg white -fg black); [ "$theme" = dark ] && colours=(-bg '#1e1e1e' -fg '#d8d8d8')
  xterm -fa "DejaVu Sans Mono" -fs "$points" "${colours[@]}" -cr green -bc -geometry 90x24+60+60 -T Terminal &
  apppid=$!
else
  extra=(); [ "$theme" = dark ] && extra+=(dark)
  # A desktop at twice the scale gives its font resolution as 192 too, which GTK would apply on
  # top of its own scale: GDK_DPI_SCALE takes it back, as on such desktops.
  dpiscale=1; [ "$gdkscale" != 1 ] && [ "$dpi" != 96 ] && dpiscale=$(echo "96 / $dpi" | bc -l)
  env GDK_SCALE="$gdkscale" GDK_DPI_SCALE="$dpiscale" $([ "$a11y" = off ] && echo NO_AT_BRIDGE=1) \
    /usr/bin/python3 "$source_dir/tests/capture/pointer/gtk-text-view.py" "$points" green "${extra[@]}" >/dev/null &
  apppid=$!
fi
for _ in $(seq 200); do wid=$(xdotool search --onlyvisible --pid $apppid 2>/dev/null | tail -1); [ -n "$wid" ] && break; sleep 0.1; done
sleep 1
xdotool windowactivate --sync "$wid" 2>/dev/null; xdotool windowfocus "$wid" 2>/dev/null

read -r width height < <(xdpyinfo | awk '/dimensions:/ { split($2, s, "x"); print s[1], s[2] }')
"$qc" "quellcast://record?x=0&y=0&w=$width&h=$height&name=$name&countdown=0" >/dev/null 2>&1
wait_log "recording started" 120 || { echo "$name: the take did not start"; kill $apppid $qcpid; exit 1; }
# The take leaves the keyboard with the application; the typing starts once its caret has
# blinked a while (an xterm without the keyboard shows a hollow caret that does not blink).
sleep 1.5
# The same text in every take, the delays drawn from one seed.
RANDOM=86
text="the quick brown fox jumps over the lazy dog and then types some more words into the field"
typed=0
while [ $typed -lt 222 ]; do
  for ((i = 0; i < ${#text} && typed < 222; i++)); do
    c=${text:i:1}
    if [ "$(xdotool getwindowfocus 2>/dev/null)" != "$wid" ]; then
      echo "$name: the application lost the keyboard during the take, to $(xdotool getwindowfocus getwindowname 2>/dev/null)"
      "$qc" "quellcast://stop" >/dev/null 2>&1; kill $apppid $qcpid; exit 1
    fi
    if [ "$c" = " " ]; then xdotool key space; else xdotool key "$c"; fi
    typed=$((typed + 1))
    if [ $((typed % 37)) = 0 ]; then
      sleep 0.2; xdotool key Return; typed=$((typed + 1)); sleep 1.2
    fi
    sleep "0.$(( 10 + RANDOM % 15 ))"
  done
done
sleep 1.5
"$qc" "quellcast://stop" >/dev/null 2>&1
wait_log "editor: $name showed its first frame" 180 || echo "$name: the take did not open in the editor"
package=$(find "$HOME" -maxdepth 4 -name "$name.quellcast" -type d | head -1)
# The editor looks for the carets in the video when the accessibility carets miss the typing.
for i in $(seq 1800); do
  [ -f "$package/carets.cast" ] && break
  # With accessibility on, the exact carets usually cover the typing and nothing is searched.
  grep -qF "visual carets:" "$log" 2>/dev/null && [ "$a11y" = on ] && break
  [ "$a11y" = on ] && [ "$i" -gt 300 ] && break
  sleep 0.1
done
sleep 1
cp -r "$package" "$out/"
grep -F "visual carets" "$log" | sed "s/^/$name: /" | head -5
kill $apppid 2>/dev/null; kill $qcpid 2>/dev/null; wait 2>/dev/null
