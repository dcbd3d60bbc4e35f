#!/usr/bin/python3
"""The accessibility tree of a running program, as a screen reader reads it over AT-SPI.

  accessible_tree.py APP              prints one object a line, indented by depth:
                                      role|name|description|states (the states that matter here)
  accessible_tree.py APP ROLE NAME    runs the first action of the first object with that role
                                      and name ("click" for a link); fails when there is none
"""
import sys

import pyatspi

SHOWN_STATES = ("focusable", "focused", "resizable", "showing")


def applications(name):
    desktop = pyatspi.Registry.getDesktop(0)
    return [app for app in desktop if app is not None and app.name == name]


def walk(obj, depth=0):
    yield depth, obj
    for child in obj:
        if child is not None:
            yield from walk(child, depth + 1)


def describe(obj):
    states = [pyatspi.stateToString(s) for s in obj.getState().getStates()]
    # A line break inside a name would split the line: it is shown, not kept.
    fields = [obj.getRoleName(), obj.name, obj.description,
              ",".join(s for s in states if s in SHOWN_STATES)]
    return "|".join(field.replace("\n", "\\n") for field in fields)


def main(argv):
    apps = applications(argv[1])
    if not apps:
        print("no application named %s" % argv[1], file=sys.stderr)
        return 1
    if len(argv) == 2:
        for app in apps:
            for depth, obj in walk(app):
                print("  " * depth + describe(obj))
        return 0
    role, name = argv[2], argv[3]
    for app in apps:
        for _, obj in walk(app):
            if obj.getRoleName() == role and obj.name == name:
                action = obj.queryAction()
                return 0 if action.nActions > 0 and action.doAction(0) else 1
    print("no %s named %s" % (role, name), file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
