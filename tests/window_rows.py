#!/usr/bin/env python3
"""How tall each screen row and how wide each screen column is in a picture of the window.

Usage: window_rows.py SCREEN.pgm WINDOW.pgm [TOLERANCE]

SCREEN is the game's own 320 x 200 screenshot, WINDOW the window's picture cropped to where the
screen is shown, both as 8-bit grey PGM. Every edge between two screen pixels of clearly
different grey (with the same pixels on either side, so that no third pixel blends in) is
located in the window to a fraction of a window pixel: the window pixels between the two screen
pixels' centres each count for the share of the first pixel's grey they hold. A row's height is
the distance between its top and bottom edges, averaged over the columns where both are seen.

Prints the range of heights and widths found. Exits 1 when the tallest and the shortest row
differ by more than TOLERANCE window pixels (default 0.5), or the widest and the narrowest
column, or when too few edges were seen to tell.
"""
import statistics
import sys


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    i = 0
    while len(fields) < 4:
        while data[i : i + 1].isspace():
            i += 1
        if data[i : i + 1] == b"#":
            while data[i : i + 1] != b"\n":
                i += 1
            continue
        j = i
        while not data[j : j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    if fields[0] != b"P5" or int(fields[3]) != 255:
        sys.exit(f"{path}: not an 8-bit PGM")
    w, h = int(fields[1]), int(fields[2])
    pixels = data[i + 1 : i + 1 + w * h]
    return w, h, [pixels[y * w : (y + 1) * w] for y in range(h)]


def edges(src, n_lines, n_along, win, scale_across, scale_along, at):
    """For each edge between line r and r + 1 of the screen (rows, or columns when transposed by
    `at`), its position in the window, from every place along the edge where it can be seen."""
    found = {}
    for r in range(n_lines - 1):
        c0 = (r + 0.5) * scale_across
        c1 = (r + 1.5) * scale_across
        y0 = int(c0)
        y1 = int(c1)
        seen = []
        for x in range(1, n_along - 1):
            a = at(src, r, x)
            b = at(src, r + 1, x)
            if abs(a - b) < 24:
                continue
            # The neighbours along the edge are the same, so the window's pixel at this place's
            # centre holds only these two.
            if at(src, r, x - 1) != a or at(src, r, x + 1) != a:
                continue
            if at(src, r + 1, x - 1) != b or at(src, r + 1, x + 1) != b:
                continue
            wx = int((x + 0.5) * scale_along)
            share = 0.0
            for y in range(y0, y1 + 1):
                v = at(win, y, wx)
                share += min(1.0, max(0.0, (v - b) / (a - b)))
            seen.append(y0 + share)
        if seen:
            found[r] = statistics.median(seen)
    return found


def sizes(found, n_lines):
    return [found[r] - found[r - 1] for r in range(1, n_lines - 1) if r in found and r - 1 in found]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sw, sh, src = read_pgm(sys.argv[1])
    ww, wh, win = read_pgm(sys.argv[2])
    tolerance = float(sys.argv[3]) if len(sys.argv) > 3 else 0.5
    rows = edges(src, sh, sw, win, wh / sh, ww / sw, lambda p, line, x: p[line][x])
    cols = edges(src, sw, sh, win, ww / sw, wh / sh, lambda p, line, y: p[y][line])
    heights = sizes(rows, sh)
    widths = sizes(cols, sw)
    ok = True
    for what, found, n, measured in (("rows", rows, sh, heights), ("columns", cols, sw, widths)):
        if len(measured) < n // 3:
            print(f"only {len(measured)} of {n} {what} could be measured")
            ok = False
            continue
        worst = max(measured) - min(measured)
        print(
            f"{what}: {len(measured)} of {n} measured, {min(measured):.2f} to {max(measured):.2f} "
            f"window pixels (ideal {(wh / sh if what == 'rows' else ww / sw):.2f})"
        )
        if worst > tolerance:
            ok = False
    sys.exit(0 if ok else 1)


main()
