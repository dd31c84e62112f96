# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the package checks: window_properties PROGRAM WORK starts PROGRAM on a private Xvfb (WORK:
# a folder for its logs and screenshot), waits for its main window to show an icon and prints the
# window's WM_CLASS and _NET_WM_ICON as xprop gives them (empty when the window never came).
window_properties() {
  local program="$1" work="$2" display xvfb app window="" _
  display=":$((90 + RANDOM % 200))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do DISPLAY="$display" xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY="$display" QT_QPA_PLATFORM=xcb "$program" --screenshot "$work/window.png" >"$work/window.log" 2>&1 &
  app=$!
  for _ in $(seq 150); do
    window="$(DISPLAY="$display" xwininfo -root -tree 2>/dev/null | awk '/\("wzx-revizi" / && /\+[0-9]+\+[0-9]+ *$/ {print $1; exit}')"
    [ -n "$window" ] && DISPLAY="$display" xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q 'Icon' && break
    sleep 0.2
  done
  DISPLAY="$display" xprop -id "${window:-0}" WM_CLASS _NET_WM_ICON 2>&1 | head -c 2000 || true
  wait "$app" || true
  kill "$xvfb" 2>/dev/null || true
}
