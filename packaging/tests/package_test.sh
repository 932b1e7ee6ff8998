#!/usr/bin/env bash
# Builds the Debian package from a build tree, checks what it holds and depends on, unpacks it
# into a scratch root with dpkg -x (installing it system-wide from a test would change the
# machine) and runs the unpacked program there: its show report on the installed demo show,
# and a hosted show on a private Xvfb server that ends with status 0 on SIGTERM.
set -euo pipefail
build=$1
work=$(mktemp -d)
xvfb_pid=""
saver_pid=""
cleanup() {
  [ -n "$saver_pid" ] && kill -9 "$saver_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package test: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/lumivane-pro_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for package in fluid-soundfont-gm libqt6widgets6 libfluidsynth3 libx11-6 libsdl2-2.0-0 libtiff6 libwebp7 libheif1; do
  grep -q "$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done

root="$work/root"
dpkg -x "$deb" "$root"
for file in usr/bin/lumivpro usr/libexec/xscreensaver/lumivpro usr/lib/lumivpro/lib/libzephyra2.so \
            usr/lib/lumivpro/lib/libkorvex.so usr/lib/lumivpro/lib/liblumivpro_windows.so usr/share/xscreensaver/config/lumivpro.xml \
            usr/lib/lumivpro/lib/liblumi_picture_tiff.so usr/lib/lumivpro/lib/liblumi_picture_webp.so \
            usr/lib/lumivpro/lib/liblumi_picture_heif.so \
            usr/share/applications/screensavers/lumivpro.desktop usr/share/lumivpro/demo/Demo.lvd; do
  [ -e "$root/$file" ] || fail "the package lacks /$file"
done
# The installed show names the installed pictures.
grep -q "/usr/share/lumivpro/demo/" "$root/usr/share/lumivpro/demo/Demo.lvd" || fail "Demo.lvd names other folders"
grep -q "$build" "$root/usr/share/lumivpro/demo/Demo.lvd" && fail "Demo.lvd still names the build tree"
if command -v xmllint >/dev/null; then xmllint --noout "$root/usr/share/xscreensaver/config/lumivpro.xml"; fi

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# The program and its libraries from the scratch root alone (the build tree's are not on the path).
ldd "$root/usr/lib/lumivpro/bin/lumivpro" | grep -q "$root/usr/lib/lumivpro/bin/../lib/liblumivpro_base.so" ||
  fail "the unpacked program does not load its own libraries"
# The picture layer loads its decoder modules from its own folder; each finds the layer there too.
for module in "$root"/usr/lib/lumivpro/lib/liblumi_picture_*.so; do
  ldd "$module" | grep -q "$root/usr/lib/lumivpro/lib/../lib/liblumi_picture.so" ||
    fail "$(basename "$module") does not load the unpacked picture layer"
done
"$root/usr/bin/lumivpro" --check "$root/usr/share/lumivpro/demo/Demo.lvd" >"$work/check.txt" 2>&1 || true
grep -q "Slide delay: 2500 ms" "$work/check.txt" || fail "--check said: $(cat "$work/check.txt")"

command -v Xvfb >/dev/null || { echo "package test: Xvfb is missing; the hosted run was skipped"; exit 0; }
Xvfb -displayfd 5 -screen 0 640x480x24 -nolisten tcp 5>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy
"$root/usr/libexec/xscreensaver/lumivpro" --root --folder "$root/usr/share/lumivpro/demo" --shuffle 7 \
  2>"$work/saver.log" &
saver_pid=$!
sleep 2
kill -0 "$saver_pid" 2>/dev/null || fail "the unpacked program ended early: $(cat "$work/saver.log")"
kill -TERM "$saver_pid"
for _ in $(seq 50); do kill -0 "$saver_pid" 2>/dev/null || break; sleep 0.01; done
kill -0 "$saver_pid" 2>/dev/null && fail "still running 0.5 s after SIGTERM"
status=0
wait "$saver_pid" || status=$?
saver_pid=""
[ "$status" = 0 ] || fail "exit status $status after SIGTERM: $(cat "$work/saver.log")"
echo "package test: $(basename "$deb") unpacked and ran (Depends: $depends)"
