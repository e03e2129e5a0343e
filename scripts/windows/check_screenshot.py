#!/usr/bin/env python3
"""Checks that a screenshot of the window shows the tree and a table drawn:
    check_screenshot.py SCREENSHOT.png LAYOUT.txt
LAYOUT holds one line per view, as velquor-demo writes it (VELQUOR_DEMO_LAYOUT):
its name, x y width height of its viewport on the screen, and its row count.
A view counts as drawn when its place in the screenshot shows lines of text
on its background: at least 4 bands of rows holding darker pixels; a table
also shows the lines of its grid."""
import sys

from PIL import Image


def most_common_shade(region):
    histogram = region.histogram()
    return histogram.index(max(histogram))


def text_bands(region):
    """Bands of pixel rows that hold pixels much darker than the region's background."""
    width, height = region.size
    pixels = region.load()
    background = most_common_shade(region)
    bands, inside = 0, False
    for y in range(height):
        dark = sum(1 for x in range(width) if background - pixels[x, y] > 80)
        if dark >= 2 and not inside:
            bands += 1
        inside = dark >= 2
    return bands


def grid_lines(region):
    """Pixel columns that one colour, other than the background, runs down far:
    the rows drawn need not fill the view, so not all of the way."""
    width, height = region.size
    pixels = region.load()
    background = most_common_shade(region)
    lines = 0
    for x in range(width):
        column = [pixels[x, y] for y in range(height)]
        colour = max(set(column), key=column.count)
        if colour != background and column.count(colour) > 0.4 * height:
            lines += 1
    return lines


def main():
    shot = Image.open(sys.argv[1]).convert("L")
    views = {}
    for line in open(sys.argv[2], encoding="utf-8"):
        name, x, y, w, h, rows = line.split()
        views.setdefault(name, (int(x), int(y), int(w), int(h), int(rows)))
    failures = []
    for name in ("tree", "table"):
        if name not in views:
            failures.append(f"no {name} is shown")
            continue
        x, y, w, h, rows = views[name]
        region = shot.crop((x, y, x + w, y + h))
        bands = text_bands(region)
        lines = grid_lines(region) if name == "table" else None
        print(f"{name}: {w}x{h} at {x},{y}, {rows} rows, {bands} lines of text drawn"
              + (f", {lines} grid lines" if lines is not None else ""))
        if rows < 2 or bands < 4:
            failures.append(f"the {name} is not drawn")
        if lines is not None and lines < 2:
            failures.append("the table's grid is not drawn")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
