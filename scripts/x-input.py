#!/usr/bin/env python3
"""Sends real input to an X server through the XTEST extension (libX11 and libXtst through
ctypes; no extra packages): x-input.py click X Y [button] | key KEYSYM [...] | move X Y.
Keysyms are X names such as Return, Escape, F1, Menu, a; "ctrl+a" holds Control_L."""
import ctypes
import ctypes.util
import sys
import time

x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst") or "libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]


def keycode(display, name):
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
    if not code:
        raise SystemExit(f"x-input: no key for {name}")
    return code


def key(display, chord):
    names = chord.split("+")
    mods = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}
    held = [keycode(display, mods[n]) for n in names[:-1]]
    last = keycode(display, names[-1])
    for code in held:
        xtst.XTestFakeKeyEvent(display, code, 1, 0)
    xtst.XTestFakeKeyEvent(display, last, 1, 0)
    xtst.XTestFakeKeyEvent(display, last, 0, 0)
    for code in reversed(held):
        xtst.XTestFakeKeyEvent(display, code, 0, 0)
    x11.XFlush(display)
    time.sleep(0.05)


def main(argv):
    display = x11.XOpenDisplay(None)
    if not display:
        print("x-input: cannot open the X display", file=sys.stderr)
        return 1
    command, args = argv[1], argv[2:]
    if command in ("click", "move", "doubleclick"):
        x, y = int(args[0]), int(args[1])
        button = int(args[2]) if len(args) > 2 else 1
        xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
        x11.XFlush(display)
        time.sleep(0.1)
        for _ in range({"click": 1, "doubleclick": 2, "move": 0}[command]):
            xtst.XTestFakeButtonEvent(display, button, 1, 0)
            xtst.XTestFakeButtonEvent(display, button, 0, 0)
            x11.XFlush(display)
            time.sleep(0.05)
    elif command == "key":
        for chord in args:
            key(display, chord)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    x11.XCloseDisplay(display)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
