#!/bin/sh
# Runs a test program on a virtual X screen of the size given (WIDTHxHEIGHT)
# with the openbox window manager, as a user's desktop would show the
# program's windows. Fails when Xvfb, openbox, xprop or xdotool is missing:
# the tests must run, not skip.
# Usage: run-under-openbox.sh PROGRAM WIDTHxHEIGHT [ARGUMENTS...]
set -u
program=$1
size=$2
shift 2
for tool in Xvfb openbox xprop xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is missing (scripts/setup installs it)" >&2
    exit 1
  fi
done
work=$(mktemp -d)
cleanup() {
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
# The server picks a free display and writes its number to the file.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
tries=0
while [ ! -s "$work/display" ] && [ $tries -lt 100 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
# Openbox with its own configuration folder: the default settings.
XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
tries=0
while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && [ $tries -lt 100 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
  echo "openbox did not start:" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi
QT_QPA_PLATFORM=xcb "$program" "$@"
