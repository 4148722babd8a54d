#!/usr/bin/env python3
"""Start-up time of the window: from exec to the window and to its first lit frame.

startup.py RUNS -- PROGRAM [ARGS...]
    Starts PROGRAM RUNS times on the X server of DISPLAY, one run after another. Each run notes
    the monotonic clock just before the exec, watches the server for a mapped window whose
    _NET_WM_PID is the program's, then reads the window with XGetImage over and over until a
    pixel is not black: the first lit frame. The program is then asked to end (SIGTERM) and
    waited for. Prints one line a run, "WINDOW_MS LIT_MS CPU_MS", and then the median, the
    quartiles and the worst of each. CPU_MS is the processor time the program's threads had used
    when its first lit frame was seen (from /proc/PID/task/*/schedstat): the start-up's own cost,
    which unlike the wall-clock times does not grow with what else the machine runs.
"""
import ctypes
import os
import signal
import statistics
import subprocess
import sys
import time


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormaps", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


def xlib():
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                     ctypes.c_long, ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                     ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_void_p)]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                       ctypes.POINTER(XWindowAttributes)]
    x.XGetImage.restype = ctypes.c_void_p
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                            ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XDestroyImage.argtypes = [ctypes.c_void_p]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    # A window that goes away while it is looked at gives an error: ignore it and look again.
    handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
    x.XSetErrorHandler.argtypes = [type(handler)]
    x.XSetErrorHandler(handler)
    x._keep = handler
    return x


def window_of(x, d, pid_atom, pid):
    """The mapped top-level window whose _NET_WM_PID is pid, with its size, or None."""
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children = ctypes.POINTER(ctypes.c_ulong)()
    n = ctypes.c_uint()
    if not x.XQueryTree(d, x.XDefaultRootWindow(d), ctypes.byref(root), ctypes.byref(parent),
                        ctypes.byref(children), ctypes.byref(n)):
        return None
    found = None
    for i in range(n.value):
        w = children[i]
        kind, fmt = ctypes.c_ulong(), ctypes.c_int()
        items, after = ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        if x.XGetWindowProperty(d, w, pid_atom, 0, 1, 0, 6, ctypes.byref(kind), ctypes.byref(fmt),
                                ctypes.byref(items), ctypes.byref(after),
                                ctypes.byref(data)) != 0 or not data.value:
            continue
        owner = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if items.value else -1
        x.XFree(data)
        if owner != pid:
            continue
        attributes = XWindowAttributes()
        if x.XGetWindowAttributes(d, w, ctypes.byref(attributes)) and attributes.map_state == 2:
            found = (w, attributes.width, attributes.height)
            break
    if children:
        x.XFree(children)
    return found


def lit(x, d, window, width, height):
    p = x.XGetImage(d, window, 0, 0, width, height, 0xFFFFFFFF, 2)
    if not p:
        return False
    image = ctypes.cast(p, ctypes.POINTER(XImage)).contents
    pixels = ctypes.string_at(image.data, image.bytes_per_line * image.height)
    x.XDestroyImage(p)
    return pixels.strip(b"\0") != b""


def cpu_ms(pid):
    """The processor time all threads of pid have run, in ms (None once it is gone)."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return None
    return total / 1e6


def one_run(x, d, pid_atom, command):
    started = time.monotonic()
    game = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    window_ms = lit_ms = used_ms = None
    found = None
    try:
        while time.monotonic() - started < 10 and game.poll() is None:
            if found is None:
                found = window_of(x, d, pid_atom, game.pid)
                if found:
                    window_ms = (time.monotonic() - started) * 1000
            if found and lit(x, d, *found):
                lit_ms = (time.monotonic() - started) * 1000
                used_ms = cpu_ms(game.pid)
                break
            x.XSync(d, 0)
    finally:
        if game.poll() is None:
            game.send_signal(signal.SIGTERM)
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
    return window_ms, lit_ms, used_ms


def summary(name, values):
    values = sorted(values)
    at = lambda q: values[min(len(values) - 1, int(q * (len(values) - 1) + 0.5))]
    return (f"{name}: median {statistics.median(values):.1f} ms, quartiles {at(0.25):.1f} to "
            f"{at(0.75):.1f} ms, worst {values[-1]:.1f} ms ({len(values)} runs)")


def main():
    if len(sys.argv) < 4 or sys.argv[2] != "--":
        sys.exit(__doc__)
    runs, command = int(sys.argv[1]), sys.argv[3:]
    x = xlib()
    d = x.XOpenDisplay(None)
    if not d:
        sys.exit("cannot open the display")
    pid_atom = x.XInternAtom(d, b"_NET_WM_PID", 0)
    windows, lits, cpus = [], [], []
    for _ in range(runs):
        window_ms, lit_ms, used_ms = one_run(x, d, pid_atom, command)
        if window_ms is None or lit_ms is None:
            sys.exit(f"no {'window' if window_ms is None else 'lit frame'} within 10 s")
        if used_ms is None:
            sys.exit("the program ended before its processor time could be read")
        print(f"{window_ms:.1f} {lit_ms:.1f} {used_ms:.1f}", flush=True)
        windows.append(window_ms)
        lits.append(lit_ms)
        cpus.append(used_ms)
    print(summary("exec to window", windows))
    print(summary("exec to first lit frame", lits))
    print(summary("processor time to the first lit frame", cpus))


if __name__ == "__main__":
    main()
