#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: MIT
"""Drives the running velmora's sign-in screen as a screen reader would, over
AT-SPI: finds the user-name field by its name, types into it, activates the
sign-in button by its accessible action and reads the refusal that the service
sends back. Exits 0 when every step worked, 1 with the failing step otherwise.
"""
import sys
import time

import pyatspi

USER_FIELD = "ইউজারনেম"
SIGN_IN = "সাইন ইন"


def log(message):
    print("atspi:", message, flush=True)


def walk(node, depth=0):
    if node is None or depth > 60:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def wait_for(describe, find, timeout=30.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    log("not found: " + describe)
    sys.exit(1)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "velmora":
            return app
    return None


def named(app, name, role):
    for node in walk(app):
        try:
            if node.name == name and node.getRole() == role:
                return node
        except Exception:
            continue
    return None


def do_action(node, wanted):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    for i, action in enumerate(names):
        if action.lower().replace(" ", "") == wanted:
            return actions.doAction(i)
    log(f"{node.name!r} offers no {wanted} action, only {names}")
    sys.exit(1)


def type_text(text):
    for character in text:
        pyatspi.Registry.generateKeyboardEvent(ord(character), None, pyatspi.KEY_SYM)
        time.sleep(0.05)


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def main():
    app = wait_for("the application velmora", application, timeout=60)
    log("application found")
    frame = wait_for("the top-level frame", lambda: next(
        (node for node in walk(app) if node.getRole() == pyatspi.ROLE_FRAME), None))
    log(f"frame {frame.name!r}")

    user = wait_for(USER_FIELD, lambda: named(app, USER_FIELD, pyatspi.ROLE_TEXT))
    log("user-name field found")
    do_action(user, "setfocus")
    wait_for("focus in the user-name field", lambda: user if focused(user) else None)
    type_text("rahim")
    wait_for("the typed user name", lambda: user if user.queryText().getText(0, -1) == "rahim" else None)
    log("typed the user name")

    # Qt's bridge gives a password field no name; it is the one password field on screen.
    password = wait_for("the password field", lambda: next(
        (node for node in walk(app) if node.getRole() == pyatspi.ROLE_PASSWORD_TEXT), None))
    do_action(password, "setfocus")
    wait_for("focus in the password field", lambda: password if focused(password) else None)
    type_text("wrong-password")
    log("typed the password")

    button = wait_for(SIGN_IN, lambda: named(app, SIGN_IN, pyatspi.ROLE_PUSH_BUTTON))
    do_action(button, "press")
    log("pressed the sign-in button through its accessible action")

    refusal = wait_for("the refusal", lambda: next(
        (node for node in walk(app)
         if node.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_NOTIFICATION) and node.name), None))
    log(f"read the refusal: {refusal.name}")
    expected = sys.argv[1] if len(sys.argv) > 1 else None
    if expected and refusal.name != expected:
        log(f"expected {expected!r}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
