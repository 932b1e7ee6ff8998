#!/usr/bin/env bash
# One run of the show in each of Debian's real screen saver hosts on a private Xvfb server:
# XScreenSaver (activated and deactivated with xscreensaver-command) and xsecurelock (locked,
# then ended). Both refuse to run savers as root, so under root they run as the user nobody.
# The saver is started through a small wrapper that notes its exit status.
set -euo pipefail
program=$1
show=$2
need() { command -v "$1" >/dev/null || { echo "real hosts test: $1 is not installed; skipped"; exit 0; }; }
need Xvfb; need xscreensaver; need xscreensaver-command; need xsecurelock; need xwd; need convert

work=$(mktemp -d)
chmod 755 "$work"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  pkill_children
  sleep 0.2
  rm -rf "$work" 2>/dev/null || true
}
pkill_children() { for pid in $(cat "$work"/*.pid 2>/dev/null); do kill -9 "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
fail() { echo "real hosts test: $*" >&2; for log in "$work"/*.log; do echo "== $log"; cat "$log"; done >&2; exit 1; }

Xvfb -displayfd 5 -screen 0 640x480x24 -nolisten tcp 5>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
display=":$(cat "$work/display")"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "real hosts test: setpriv is missing; skipped"; exit 0; }
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
[ "$(id -u)" -eq 0 ] && chown -R 65534:65534 "$work"

# The saver as the hosts run it, its exit status written beside it.
cat >"$work/saver" <<WRAP
#!/usr/bin/env bash
"$program" "\$@" 2>>"$work/saver-\$\$.log" &
child=\$!
echo \$child >"$work/saver-\$\$.pid"
trap 'kill -TERM \$child' TERM INT
# A trapped signal cuts the first wait short with 128+signal: wait again for the saver's own
# status (the shell keeps it also when the saver has already ended).
wait \$child; status=\$?
for _ in 1 2 3; do [ \$status -gt 128 ] || break; wait \$child; status=\$?; done
echo \$status >"$work/status-\$\$"
WRAP
chmod 755 "$work/saver"

# A session bus address that leads nowhere: no bus daemon is started for the user on the way.
user_env=(env -i PATH="$PATH" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$display" SDL_AUDIODRIVER=dummy
          DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus")
run_as_user() { "${as_user[@]}" "${user_env[@]}" "$@"; }
# In the background, the host's own pid in $started (no subshell between us and it).
start_as_user() {
  local log=$1
  shift
  "${as_user[@]}" "${user_env[@]}" "$@" >"$log" 2>&1 &
  started=$!
}

shows_the_show() {  # many colours on the screen: slides, not a blank or the loading label
  local colours
  colours=$(xwd -display "$display" -root -silent | convert xwd:- -unique-colors txt:- 2>/dev/null | wc -l)
  [ "$colours" -gt 8 ]
}

# XScreenSaver
cat >"$work/home/.xscreensaver" <<CONF
mode:		one
selected:	0
lock:		False
splash:		False
fade:		False
unfade:		False
programs:	"Lumivane Pro" $work/saver --root $show \\n
CONF
[ "$(id -u)" -eq 0 ] && chown 65534:65534 "$work/home/.xscreensaver"
start_as_user "$work/xscreensaver.log" xscreensaver -no-splash -verbose
echo "$started" >"$work/xscreensaver.pid"
for _ in $(seq 50); do run_as_user xscreensaver-command -version >/dev/null 2>&1 && break; sleep 0.1; done
run_as_user xscreensaver-command -activate >/dev/null
ok=""
for _ in $(seq 300); do shows_the_show && { ok=1; break; }; sleep 0.1; done  # 30 s: a busy machine
[ -n "$ok" ] || fail "XScreenSaver: the show did not appear"
run_as_user xscreensaver-command -deactivate >/dev/null
for _ in $(seq 100); do ls "$work"/status-* >/dev/null 2>&1 && break; sleep 0.1; done
status=$(cat "$work"/status-* 2>/dev/null || echo none)
[ "$status" = 0 ] || fail "XScreenSaver: the saver ended with status $status"
run_as_user xscreensaver-command -exit >/dev/null || true
rm -f "$work"/status-* "$work"/saver-*
echo "real hosts test: XScreenSaver ran the show and ended it (status 0)"

# xsecurelock: one saver per monitor through its multiplexer, the window in decimal. The saver
# is the program itself here (xsecurelock ends its savers with a signal to the saver alone).
start_as_user "$work/xsecurelock.log" env XSECURELOCK_SAVER="$program" XSECURELOCK_NO_COMPOSITE=1 xsecurelock
locker=$started
echo $locker >"$work/xsecurelock.pid"
saver_pid=""
for _ in $(seq 300); do
  multiplexer=$(pgrep -P "$locker" -x saver_multiplex || true)
  [ -n "$multiplexer" ] && saver_pid=$(pgrep -P "$multiplexer" -x "$(basename "$program")" || true)
  [ -n "$saver_pid" ] && break
  sleep 0.1
done
[ -n "$saver_pid" ] || fail "xsecurelock: the saver was not started"
echo "$saver_pid" >"$work/saver-xsecurelock.pid"
# It passes no arguments: the saver plays the user's current show, and the user nobody has none,
# so the loading label on black is what it shows; what matters is that it runs and then ends.
sleep 1
state=$(ps -o stat= -p "$saver_pid" 2>/dev/null || true)
case "$state" in S*|R*) ;; *) fail "xsecurelock: the saver did not keep running ($state)";; esac
# Its helpers (the multiplexer keeps a process-group placeholder per saver) are ours to end after.
descendants() { local pid; for pid in $(pgrep -P "$1"); do echo "$pid"; descendants "$pid"; done; }
descendants "$locker" >"$work/xsecurelock-helpers.pid"
kill -TERM "$locker"
# It ends within a few tenths of a second; a machine busy with other work gets 3 s.
for _ in $(seq 30); do
  state=$(ps -o stat= -p "$saver_pid" 2>/dev/null || true)
  case "$state" in ""|Z*) break;; esac
  sleep 0.1
done
case "$state" in ""|Z*) ;; *) fail "xsecurelock: the saver still runs 3 s after the locker ended ($state)";; esac
echo "real hosts test: xsecurelock ran the saver and it ended with the locker"
