#!/usr/bin/python3
# The running program as a screen reader meets it on the desktop's accessibility bus: every control
# named, the roles right, and the changes a listener hears (status line, progress, result fields,
# browser cells), while keys are pressed as a person would (mnemonics, F1).
# Usage: accessibility-tree.py <dump file> <file the stand-in opener writes>
import os
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_support import apps, child, descendants, fail, keys, on_failure, tree, wait_for, window  # noqa: E402

DUMP, OPENED = sys.argv[1], sys.argv[2]
events = []


def report(_message):
    print("heard: %r" % events[-40:])
    with open(DUMP, "a") as out:
        out.write("\n== after the failure\n")
        for app in apps():
            out.write(tree(app))


on_failure.append(report)


def check_named(node, cases, where):
    for role, name in cases:
        if child(node, role, name) is None:
            fail("%s has no %s named %r" % (where, role, name))
    # Whatever a person can reach by Tab or read as a value has a name of its own.
    for item in descendants(node):
        role = item.getRoleName()
        if role in ("text", "list", "push button", "check box", "progress bar", "table", "spin button"):
            if not item.name and not (role == "push button" and item.parent.getRoleName() == "text"):
                fail("%s has an unnamed %s" % (where, role))


def heard(kind, role, text=None, parent=None, after=0):
    """The index of the first event from `after` on of that kind from an object of that role (with
    that text when the event carries one, under that parent), or None."""
    def found():
        for index, event in enumerate(events[after:], after):
            if not event["type"].startswith(kind) or event["role"] != role:
                continue
            if text is not None and event["text"] != text:
                continue
            if parent is not None and event["parent"] != parent:
                continue
            return index + 1  # truthy even for the first event
        return None
    return found


def listen(event):
    try:
        source = event.source
        events.append({
            "type": str(event.type), "role": source.getRoleName(), "name": source.name,
            "parent": source.parent.name if source.parent else None,
            # Qt's name and value changes carry the object, its text changes the text.
            "text": event.any_data if isinstance(event.any_data, str) else None,
        })
    except Exception:
        pass


pyatspi.Registry.registerEventListener(
    listen, "object:property-change:accessible-name", "object:property-change:accessible-value",
    "object:value-changed", "object:text-changed")

main = wait_for("the main window 'KRL Pitlark' on the accessibility bus", lambda: window("dialog", "KRL Pitlark"))
check_named(main, [
    ("text", "or Enter an IP Address"), ("list", "Servers"), ("check box", "Poll Continuously"),
    ("push button", "Ping Server"), ("push button", "Cancel"), ("text", "HOST"), ("text", "TRACK"),
    ("text", "PLAYERS"), ("text", "RACE_TYPE"), ("text", "SESSION"), ("text", "TIME_LEFT"),
    ("text", "PING_TIME"), ("progress bar", "Progress"), ("status bar", "Status"),
    ("menu item", "Settings"), ("menu item", "Servers"), ("menu item", "Help"),
    ("menu item", "Settings..."), ("menu item", "Server Browser..."), ("menu item", "Help..."),
    ("menu item", "About Pitlark..."),
], "the main window")
with open(DUMP, "w") as out:
    out.write(tree(apps()[0]))

# Alt+O ticks Poll Continuously and takes the tick off again.
box = child(main, "check box", "Poll Continuously")
keys("alt+o")
wait_for("Alt+O to tick Poll Continuously", lambda: box.getState().contains(pyatspi.STATE_CHECKED))
keys("alt+o")
wait_for("Alt+O to take the tick off", lambda: not box.getState().contains(pyatspi.STATE_CHECKED))

# A check: the status line, the progress bar and the result fields tell what they show.
field = child(main, "text", "or Enter an IP Address")
field.queryEditableText().setTextContents(os.environ["PITLARK_A11Y_SERVER"])
keys("alt+p")
# Qt's name changes name the object only, so a listener reads the name itself: one change is
# heard before the results come and one after them, and the line ends saying what was found.
status_name = "object:property-change:accessible-name"
looking = wait_for("the status line's change as the check starts", heard(status_name, "label", parent="Status"))
host = wait_for("HOST's text heard as it changed",
                heard("object:text-changed", "text", "Accessible Host", after=looking))
wait_for("the status line's change after the results", heard(status_name, "label", parent="Status", after=host))
status = child(main, "status bar", "Status").getChildAtIndex(0)
wait_for("the status line to read 'KRL server found at: %s'" % os.environ["PITLARK_A11Y_SERVER"],
         lambda: status.name == "KRL server found at: " + os.environ["PITLARK_A11Y_SERVER"])
wait_for("the progress heard as value changes of the bar 'Progress'",
         lambda: [e for e in events[:host] if "accessible-value" in e["type"] and e["name"] == "Progress"])

# A box carries the program's name as its title.
field.queryEditableText().setTextContents("")
keys("alt+p")
# The status line says it too; the box's label is the one outside the status bar.
def box_labels():
    return [w for app in apps() for w in descendants(app)
            if w.name == "No IP Address Entered" and w.getRoleName() == "label"
            and (w.parent is None or w.parent.name != "Status")]


box = wait_for("the box for a check without an address, titled 'KRL Pitlark'", box_labels)
title = box[0].parent
while title is not None and title.getRoleName() not in ("alert", "dialog"):
    title = title.parent
if title is None or title.name != "KRL Pitlark":
    fail("the box is titled %r" % (title.name if title else None))
keys("Return")
wait_for("the box to close", lambda: not box_labels())

# F1 is Help.
keys("F1")
wait_for("F1 to hand the help page to the opener", lambda: os.path.exists(OPENED) and os.path.getsize(OPENED) > 0)

# Settings by its mnemonic: its fields are named by the texts beside them.
keys("alt+s", "Return")
settings = wait_for("the Settings dialog", lambda: window("dialog", "Settings"))
check_named(settings, [("text", "Timeout for KRL server query (in sec.)"),
                       ("text", "Number of times to poll servers"), ("push button", "OK")], "Settings")
keys("Escape")
wait_for("Settings to close", lambda: window("dialog", "Settings") is None)

# The browser by the Servers menu's mnemonic: a frame named by its title; a cell that changes is heard.
keys("alt+r", "Return")
browser = wait_for("the browser as a frame 'KRL Server Browser'", lambda: window("frame", "KRL Server Browser"))
check_named(browser, [("table", "Servers"), ("text", "Filter"), ("progress bar", "Progress")], "the browser")
wait_for("a browser cell's change heard (HOST 'Accessible Host')",
         lambda: [e for e in events if e["type"].startswith(status_name) and e["role"] == "table cell"
                  and e["parent"] == "Servers" and e["name"] == "Accessible Host"])
with open(DUMP, "w") as out:
    out.write(tree(apps()[0]))
print("names, roles and changes as the accessibility bus gives them; the tree is in " + DUMP)
