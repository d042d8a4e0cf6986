#!/usr/bin/python3
# The browser's short columns (numbers and short words) read from the accessibility bus: each
# title and cell is at least as wide as its text drawn in the given font, so none is cut.
# Usage: short-columns-whole.py <font file> <point size>
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "xvfb"))
from atspi_support import child, extents, fail, wait_for, window  # noqa: E402

SHORT = ("Entry", "Status", "PLAYERS", "TIME_LEFT", "Query ms", "Ping ms")
font, points = sys.argv[1], sys.argv[2]
measured = {}


def text_width(text):
    if text not in measured:
        out = subprocess.run(["convert", "-density", "96", "-pointsize", points, "-font", font,
                              "label:" + text, "-format", "%w", "info:"],
                             check=True, capture_output=True, text=True, timeout=30).stdout
        measured[text] = int(out)
    return measured[text]


browser = wait_for("the browser 'KRL Server Browser'", lambda: window("frame", "KRL Server Browser"))
table = wait_for("the browser's table 'Servers'", lambda: child(browser, "table", "Servers")).queryTable()
titles = [table.getColumnHeader(c).name for c in range(table.nColumns)]
for title in SHORT:
    if title not in titles:
        fail("no column %r among %s" % (title, titles))
    c = titles.index(title)
    cells = [table.getColumnHeader(c)] + [table.getAccessibleAt(r, c) for r in range(table.nRows)]
    for cell in cells:
        width, needed = extents(cell)[2], text_width(cell.name) if cell.name else 0
        if width < needed:
            fail("%r in the column %s is %d px wide, its text %d px: cut" % (cell.name, title, width, needed))
print("the short columns are whole: %s" % ", ".join(
    "%s %d px" % (t, extents(table.getColumnHeader(titles.index(t)))[2]) for t in SHORT))
