# What the real-window tests share to read the program from the desktop's accessibility bus:
# bounded waits that dispatch the bus's events, keys pressed as a person would, and the tree.
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

BOUND_S = float(os.environ.get("PITLARK_A11Y_BOUND_S", "30"))
on_failure = []  # called with the message before a failure ends the check


def fail(message):
    print("FAIL: " + message)
    for report in on_failure:
        report(message)
    sys.exit(1)


def pump(seconds=0.05):
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def wait_for(what, found):
    """Dispatches events until found() gives something; fails naming what it waited for."""
    end = time.monotonic() + BOUND_S
    while time.monotonic() < end:
        result = found()
        if result:
            return result
        pump()
    fail("waited %.0f s for %s" % (BOUND_S, what))


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "150", *names], check=True)


def apps():
    desktop = pyatspi.Registry.getDesktop(0)
    found = (desktop.getChildAtIndex(i) for i in range(desktop.childCount))
    return [app for app in found if app and app.name == "pitlark"]


def descendants(node):
    found = []
    try:
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return found
    for child in children:
        if child is not None:
            found.append(child)
            found.extend(descendants(child))
    return found


def tree(node, depth=0):
    try:
        line = "%s[%s] %r\n" % ("  " * depth, node.getRoleName(), node.name)
        return line + "".join(tree(node.getChildAtIndex(i), depth + 1) for i in range(node.childCount))
    except Exception as error:
        return "%s(gone: %s)\n" % ("  " * depth, error)


def window(role, name):
    for app in apps():
        for i in range(app.childCount):
            top = app.getChildAtIndex(i)
            if top is not None and top.getRoleName() == role and top.name == name:
                return top
    return None


def child(node, role, name):
    for item in descendants(node):
        if item.getRoleName() == role and item.name == name:
            return item
    return None


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height
