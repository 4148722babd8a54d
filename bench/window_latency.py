#!/usr/bin/env python3
"""Key to pixels in a window on an X server, and what the game's present log says.

measure WINDOW KEY COUNT X Y W H
    Presses KEY (an X key name) COUNT times through XTEST, at random moments 150 to 300 ms
    apart, and after each press reads the window's rectangle W x H at (X, Y) with XGetImage over
    and over until it changes. Prints, one line a press, the monotonic clock's time of the press
    and the milliseconds until the pixels changed (or "none" after 500 ms).

report NAME MEASURED [PRESENT_LOG]
    Summarises a measured file: median, quartiles and worst key to pixels. With the game's
    present log (ZOKS_PRESENT_LOG), also key to present (from each press to the end of the first
    present after it) and the spread of present intervals within runs of presents less than
    50 ms apart (fades, where the picture changes at every display refresh).
"""
import ctypes
import random
import statistics
import sys
import time


def measure(window, key, count, x, y, w, h):
    xlib = ctypes.CDLL("libX11.so.6")
    xtst = ctypes.CDLL("libXtst.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XStringToKeysym.restype = ctypes.c_ulong
    xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
    xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
    xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XGetImage.restype = ctypes.c_void_p
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                               ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XDestroyImage.argtypes = [ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                       ctypes.c_ulong]

    class XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                    ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                    ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                    ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]

    d = xlib.XOpenDisplay(None)
    if not d:
        sys.exit("cannot open the display")
    code = xlib.XKeysymToKeycode(d, xlib.XStringToKeysym(key.encode()))
    z_pixmap = 2

    def grab():
        p = xlib.XGetImage(d, window, x, y, w, h, 0xFFFFFFFF, z_pixmap)
        if not p:
            sys.exit("XGetImage failed")
        image = ctypes.cast(p, ctypes.POINTER(XImage)).contents
        pixels = ctypes.string_at(image.data, image.bytes_per_line * image.height)
        xlib.XDestroyImage(p)
        return pixels

    for _ in range(count):
        time.sleep(random.uniform(0.15, 0.30))
        before = grab()
        pressed = time.monotonic()
        xtst.XTestFakeKeyEvent(d, code, 1, 0)
        xlib.XFlush(d)
        seen = None
        while time.monotonic() - pressed < 0.5:
            if grab() != before:
                seen = time.monotonic()
                break
        xtst.XTestFakeKeyEvent(d, code, 0, 0)
        xlib.XSync(d, 0)
        took = f"{(seen - pressed) * 1000:.2f}" if seen else "none"
        print(f"{int(pressed * 1e6)} {took}", flush=True)


def quartiles(values):
    values = sorted(values)
    at = lambda q: values[min(len(values) - 1, int(q * (len(values) - 1) + 0.5))]
    return at(0.25), statistics.median(values), at(0.75), values[-1]


def report(name, measured, present_log=None):
    presses = []
    misses = 0
    for line in open(measured):
        when, took = line.split()
        if took == "none":
            misses += 1
        else:
            presses.append((int(when), float(took)))
    if not presses:
        sys.exit(f"{name}: no press changed the pixels")
    p25, med, p75, worst = quartiles([t for _, t in presses])
    print(f"{name}: key to pixels median {med:.1f} ms (p25 {p25:.1f}, p75 {p75:.1f}, "
          f"max {worst:.1f}) over {len(presses)} presses" + (f", {misses} unseen" if misses else ""))
    if not present_log:
        return
    presents = []
    for line in open(present_log):
        fields = line.split()
        if fields and fields[0] == "present":
            presents.append((int(fields[1]), int(fields[2])))
        elif fields and fields[0] == "#":
            print(f"{name}: {' '.join(fields[1:])}")
    if presents:
        took = sorted((end - start) / 1000 for start, end in presents)
        print(f"{name}: a present takes {statistics.median(took):.2f} ms (median; "
              f"p95 {took[int(0.95 * (len(took) - 1))]:.2f}) over {len(took)} presents")
    ends = []
    for when, _ in presses:
        after = [end for start, end in presents if start >= when]
        if after:
            ends.append((after[0] - when) / 1000)
    if ends:
        p25, med, p75, worst = quartiles(ends)
        print(f"{name}: key to present median {med:.1f} ms (p25 {p25:.1f}, p75 {p75:.1f}, "
              f"max {worst:.1f})")
    refresh = next((int(l.split()[-2]) for l in open(present_log) if "a refresh every" in l), 16667)
    gaps = [(b[0] - a[0]) / 1000 for a, b in zip(presents, presents[1:]) if b[0] - a[0] < 50000]
    late = [g for g in gaps if g > 1.5 * refresh / 1000]
    gaps = [g for g in gaps if g <= 1.5 * refresh / 1000]
    if len(gaps) > 10:
        gaps.sort()
        pick = lambda q: gaps[int(q * (len(gaps) - 1))]
        print(f"{name}: present intervals in continuous runs: median {statistics.median(gaps):.2f} "
              f"ms, p5 {pick(0.05):.2f}, p95 {pick(0.95):.2f}, min {gaps[0]:.2f}, max {gaps[-1]:.2f}, "
              f"standard deviation {statistics.pstdev(gaps):.2f} ms over {len(gaps)} intervals; "
              f"{len(late)} more intervals of over 1.5 refreshes (a frame with nothing new)")


def main():
    if len(sys.argv) >= 9 and sys.argv[1] == "measure":
        a = sys.argv
        measure(int(a[2], 0), a[3], int(a[4]), int(a[5]), int(a[6]), int(a[7]), int(a[8]))
    elif len(sys.argv) in (4, 5) and sys.argv[1] == "report":
        report(*sys.argv[2:])
    else:
        sys.exit(__doc__)


main()
