#!/usr/bin/env python3
"""Moves the X pointer N times by 40 pixels, starting at step S (x-pointer-moves.py N [S]) (through libX11 directly; no extra packages), as a
user's hand would, so a screen saver under Xvfb sees real pointer motion."""
import ctypes
import ctypes.util
import sys
import time


def main() -> int:
    moves = int(sys.argv[1]) if len(sys.argv) > 1 else 4
    first = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                 ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_int]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        print("x-pointer-moves: cannot open the X display", file=sys.stderr)
        return 1
    root = x11.XDefaultRootWindow(display)
    for i in range(first, first + moves):
        x11.XWarpPointer(display, 0, root, 0, 0, 0, 0, 100 + 40 * (i % 16), 100 + 30 * (i % 16))
        x11.XFlush(display)
        time.sleep(0.15)
    x11.XCloseDisplay(display)
    return 0


if __name__ == "__main__":
    sys.exit(main())
