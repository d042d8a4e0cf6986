#!/usr/bin/python3
# The window, Settings and About at the desktop's font, read from the accessibility bus: every
# control lies whole inside its window and over no other control (labels may meet labels), so no
# text is cut by the window's edge or hidden under its neighbour. Prints the main window's width.
# Usage: layout-check.py <tree file>
import os
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_support import descendants, extents, fail, keys, tree, wait_for, window  # noqa: E402

LEAVES = ("label", "text", "push button", "check box", "list", "progress bar", "icon")
SLACK = 1  # a pixel of rounding where two dialog-unit rectangles meet


def check(top, where, out):
    out.write(tree(top))
    wx, wy, ww, wh = extents(top)
    placed = []
    for item in descendants(top):
        role = item.getRoleName()
        if role not in LEAVES or item.parent.getRoleName() in ("list", "text"):
            continue
        if not item.getState().contains(pyatspi.STATE_SHOWING):
            continue
        x, y, w, h = extents(item)
        what = "%s %s %r at %d,%d %dx%d" % (where, role, item.name, x, y, w, h)
        if x < wx or y < wy or x + w > wx + ww + SLACK or y + h > wy + wh + SLACK:
            fail("%s reaches past its window (%d,%d %dx%d)" % (what, wx, wy, ww, wh))
        for other, other_role, (ox, oy, ow, oh) in placed:
            # Labels draw no background: two that meet (the templates' own lines a unit apart) both show.
            if role == "label" and other_role == "label":
                continue
            if x + SLACK < ox + ow and ox + SLACK < x + w and y + SLACK < oy + oh and oy + SLACK < y + h:
                fail("%s lies over %s" % (what, other))
        placed.append((what, role, (x, y, w, h)))
    return ww


with open(sys.argv[1], "w") as out:
    main = wait_for("the main window 'KRL Pitlark'", lambda: window("dialog", "KRL Pitlark"))
    width = check(main, "the main window", out)
    keys("alt+s", "Return")
    check(wait_for("the Settings dialog", lambda: window("dialog", "Settings")), "Settings", out)
    keys("Escape")
    wait_for("Settings to close", lambda: window("dialog", "Settings") is None)
    keys("alt+h", "Down", "Return")
    check(wait_for("the About box", lambda: window("dialog", "About Pitlark")), "About", out)
    keys("Return")
    wait_for("the About box to close", lambda: window("dialog", "About Pitlark") is None)
print("width=%d" % width)
