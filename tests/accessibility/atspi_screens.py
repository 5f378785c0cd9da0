#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: MIT
"""Reads the running velmora's screens as a screen reader would, over AT-SPI,
after atspi_signin.py left the sign-in screen with the user name typed: signs
in with the temporary password, reads the forced password panel's three
fields by their names (read afresh from the tree, as each screen replaces the last), changes the password, signs in again and reads the ledger (every
caption of the four summary cards, the period chips as one group of choices
with the chosen one checked), then opens the entry dialog (its note, the
kind's value, the validation alert) and checks that the page behind it is out
of reach, that Tab and Shift+Tab leave the notes field, and last walks the
ledger by Tab, with entries the service was given meanwhile, checking that
whatever takes the focus lies inside the window. Exits 0 when every step
worked, 1 with the failing step otherwise.

    atspi_screens.py <temporary password> <new password>
"""
import datetime
import json
import sys
import time
import urllib.request
import uuid

import pyatspi
from gi.repository import GLib

from atspi_signin import application, do_action, focused, log, named, type_text, wait_for, walk

SIGN_IN = "সাইন ইন"
PANEL_FIELDS = ["বর্তমান পাসওয়ার্ড", "নতুন পাসওয়ার্ড", "নতুন পাসওয়ার্ড আবার লিখুন"]
CAPTIONS = {"প্রারম্ভিক জের": "আগের জের", "আয়": "জমা", "সমাপনী জের": "নির্বাচিত সময় শেষে জের"}
NOTE = "খরচ হিসাবে যুক্ত হবে। পরিবর্তন করলে আবার অনুমোদন লাগবে।"
NOTES_FIELD = "অতিরিক্ত বিবরণ (ঐচ্ছিক)"
SEARCH = "এন্ট্রি খুঁজুন"
SUMMARY = "হিসাবের সারসংক্ষেপ"
SERVICE = "https://localhost:8443"
TAB, SHIFT_TAB, ESCAPE = 0xFF09, 0xFE20, 0xFF1B
# Enough cards that the last ones start below the fold of the window.
SEEDED = 8


def dispatch():
    """Delivers the events that have arrived (pyatspi hands them over on the GLib loop)."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def fail(message):
    log(message)
    sys.exit(1)


def replace_text(node, text):
    do_action(node, "setfocus")
    wait_for(f"focus in {node.name!r}", lambda: node if focused(node) else None)
    # A password field need not tell its length: go to the end and erase enough.
    pyatspi.Registry.generateKeyboardEvent(0xFF57, None, pyatspi.KEY_SYM)  # End
    try:
        count = node.queryText().characterCount
    except NotImplementedError:
        count = 0
    for _ in range(max(count, 40)):
        pyatspi.Registry.generateKeyboardEvent(0xFF08, None, pyatspi.KEY_SYM)  # BackSpace
        time.sleep(0.02)
    type_text(text)


def texts_below(node):
    found = []
    for child in walk(node):
        try:
            if child.getRole() in (pyatspi.ROLE_LABEL,) and child.name:
                found.append(child.name)
        except Exception:
            continue
    return found


def password_field(app, index):
    """The index-th password field showing on screen, read from the tree as it is now."""
    fields = []
    for node in walk(app):
        try:
            if node.getRole() == pyatspi.ROLE_PASSWORD_TEXT and node.getState().contains(pyatspi.STATE_SHOWING) \
                    and node.queryAction().nActions > 0:
                fields.append(node)
        except Exception:
            continue
    return fields[index] if index < len(fields) else None


def group_named(app, name):
    for node in walk(app):
        try:
            if node.name == name and node.getRole() in (pyatspi.ROLE_GROUPING, pyatspi.ROLE_PANEL):
                return node
        except Exception:
            continue
    return None


def press_key(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


class FocusWatch:
    """The nodes that take the focus, as the application announces them."""

    def __init__(self):
        self.taken = []
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:focused")

    def on_event(self, event):
        try:
            if event.detail1 == 1:
                self.taken.append(event.source)
        except Exception:
            pass

    def after(self, keysym, describe):
        """Presses the key and returns the node that took the focus for it."""
        dispatch()
        self.taken.clear()
        press_key(keysym)

        def arrived():
            # The latest node announced that still holds the focus: one
            # announced before it may have passed the focus on already.
            dispatch()
            for node in reversed(self.taken):
                try:
                    if focused(node):
                        return node
                except Exception:
                    continue
            return None

        return wait_for(describe, arrived, timeout=10)


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return w > 0 and h > 0 and x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


def seed_entries(password, count):
    """Gives the book `count` income entries of today in Bangladesh through the service itself."""
    def post(endpoint, body, token=None):
        headers = {"Content-Type": "application/json", "Origin": SERVICE}
        if token:
            headers["Authorization"] = "Bearer " + token
        request = urllib.request.Request(f"{SERVICE}/velmora/api/{endpoint}", json.dumps(body).encode(), headers)
        with urllib.request.urlopen(request, timeout=20) as reply:
            return json.load(reply)

    token = post("login", {"username": "rahim", "password": password})["token"]
    today = (datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(hours=6)).date().isoformat()
    for number in range(1, count + 1):
        post("entries", {"day": today, "kind": "income", "title": f"জমা {number}", "notes": "",
                         "amount": str(100 + number), "request_id": str(uuid.uuid4())}, token)


def main():
    temporary, new = sys.argv[1], sys.argv[2]
    app = wait_for("the application velmora", application, timeout=60)

    # The sign-in form's password field is read with its label.
    password = wait_for("the password field", lambda: password_field(app, 0))
    if password.name != "পাসওয়ার্ড":
        fail(f"the sign-in password field is named {password.name!r}")
    replace_text(password, temporary)
    do_action(named(app, SIGN_IN, pyatspi.ROLE_PUSH_BUTTON), "press")
    log("signed in with the temporary password")

    # The forced change: three password fields. The tree is read anew for each
    # field, as the screen has just been replaced.
    wait_for("the password panel", lambda: named(app, "পাসওয়ার্ড পরিবর্তন করুন", pyatspi.ROLE_PUSH_BUTTON))
    heard = []
    for index, text in enumerate([temporary, new, new]):
        field = wait_for(f"password field {index}", lambda index=index: password_field(app, index))
        heard.append(field.name)
        replace_text(field, text)
        # The password never reaches a reader, neither as the name nor as the field's text.
        try:
            shown = field.queryText().getText(0, -1)
        except NotImplementedError:
            shown = ""
        if text in shown or text in field.name:
            fail(f"the password field {field.name!r} gives out its password: {shown!r}")
        # What it does give is the mask: one character for each typed, all alike.
        def masked(field=field, text=text):
            shown = field.queryText().getText(0, -1)
            return shown if len(shown) == len(text) and len(set(shown)) == 1 and not shown[0].isalnum() else None
        wait_for(f"the mask of {field.name!r}", masked)
    if heard != PANEL_FIELDS:
        fail(f"the password fields are named {heard!r}")
    log(f"read the three password fields by their names: {heard!r}")
    do_action(named(app, "পাসওয়ার্ড পরিবর্তন করুন", pyatspi.ROLE_PUSH_BUTTON), "press")
    wait_for("the notice of the change", lambda: next(
        (node for node in walk(app) if node.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_NOTIFICATION)
         and node.name.startswith("পাসওয়ার্ড পরিবর্তন হয়েছে")), None))
    log("changed the password")

    password = wait_for("the password field", lambda: password_field(app, 0))
    replace_text(password, new)
    # The sign-in field too gives its mask, one "•" a character, and never the password.
    wait_for("the sign-in field's mask", lambda: password if password.queryText().getText(0, -1) == "•" * len(new)
             else None)
    do_action(named(app, SIGN_IN, pyatspi.ROLE_PUSH_BUTTON), "press")

    # The ledger: each card's caption, the expense card's too.
    # The cards are read anew until their texts are in: the ledger fills them as it loads.
    def card_reading(label, wanted):
        card = group_named(app, label)
        texts = texts_below(card) if card is not None else []
        return texts if wanted(texts) else None

    for label, caption in CAPTIONS.items():
        wait_for(f"the card {label!r} with its caption {caption!r}",
                 lambda label=label, caption=caption: card_reading(label, lambda texts: caption in texts))
    expense = wait_for("the expense card's pending line",
                       lambda: card_reading("খরচ", lambda texts: any("অনুমোদন বাকি" in t for t in texts)))
    expense = group_named(app, "খরচ")
    log("read the four cards with their captions: " + " | ".join(texts_below(expense)))
    wait_for("the empty group's text", lambda: named(app, "দেখানোর মতো কোনো এন্ট্রি নেই", pyatspi.ROLE_LABEL))

    # The period chips: one group of choices, the first chosen from the start.
    chips = wait_for("the period chips", lambda: group_named(app, "সময়কাল"))
    daily = named(chips, "দৈনিক", pyatspi.ROLE_RADIO_BUTTON)
    if daily is None or not daily.getState().contains(pyatspi.STATE_CHECKED):
        fail("the daily chip is not read as a checked choice")
    log("read the period chips as one group, the daily one checked")

    # The entry dialog: the page behind it leaves the tree while it is open.
    do_action(wait_for("the new-entry button", lambda: named(app, "নতুন এন্ট্রি", pyatspi.ROLE_PUSH_BUTTON)),
              "press")
    save = wait_for("the save button", lambda: named(app, "সংরক্ষণ করুন", pyatspi.ROLE_PUSH_BUTTON))
    wait_for("the dialog's note", lambda: named(app, NOTE, pyatspi.ROLE_LABEL))
    kind = wait_for("the kind", lambda: named(app, "ধরন", pyatspi.ROLE_COMBO_BOX))
    heard = [kind.description]
    try:
        heard.append(kind.queryText().getText(0, -1))
    except NotImplementedError:
        pass
    try:
        heard.append(kind.queryValue().currentValue)
    except NotImplementedError:
        pass
    heard += [child.name for child in walk(kind)]
    if "খরচ (ডেবিট)" not in heard:
        fail(f"the kind is read without its value: {heard!r}")
    log("read the dialog's note and the kind with its value")
    if named(app, "সাইন আউট", pyatspi.ROLE_PUSH_BUTTON) is not None:
        fail("the page behind the dialog is still in the tree")
    # The validation text is announced as it appears: an alert that becomes showing.
    heard_alerts = []

    def on_showing(event):
        try:
            if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_ALERT:
                heard_alerts.append(event.source.name)
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    do_action(save, "press")
    wait_for("the validation alert", lambda: named(app, "বিবরণ লিখুন", pyatspi.ROLE_ALERT))
    wait_for("the validation alert announced", lambda: dispatch() or (
        True if "বিবরণ লিখুন" in heard_alerts else None), timeout=10)
    log("heard the validation text announced as an alert; the page behind the dialog is out of reach")

    # The notes field: Tab and Shift+Tab move the focus on, and type nothing into it.
    watch = FocusWatch()
    notes = wait_for("the notes field", lambda: named(app, NOTES_FIELD, pyatspi.ROLE_TEXT))
    for key, describe in ((TAB, "Tab"), (SHIFT_TAB, "Shift+Tab")):
        do_action(notes, "setfocus")
        wait_for(f"focus in {NOTES_FIELD!r}", lambda: notes if focused(notes) else None)
        left = watch.after(key, f"the focus after {describe} in the notes field")
        if left.name == NOTES_FIELD or focused(notes):
            fail(f"{describe} left the focus in the notes field")
        if "\t" in notes.queryText().getText(0, -1):
            fail(f"{describe} typed a tab into the notes field")
        log(f"{describe} moved the focus out of the notes field onto {left.name!r}")
    press_key(ESCAPE)
    wait_for("the ledger again", lambda: named(app, "সাইন আউট", pyatspi.ROLE_PUSH_BUTTON))

    # The ledger by Tab alone, with more cards than the window shows: each
    # control that takes the focus lies inside the window, the page scrolling
    # to it.
    seed_entries(new, SEEDED)
    chips = wait_for("the period chips", lambda: group_named(app, "সময়কাল"))
    do_action(named(chips, "মাসিক", pyatspi.ROLE_RADIO_BUTTON), "press")
    wait_for("the entries given to the service", lambda: next(
        (node for node in walk(app) if node.getRole() == pyatspi.ROLE_LABEL and node.name.startswith("জমা ")), None))
    frame = next(node for node in walk(app) if node.getRole() == pyatspi.ROLE_FRAME)
    window = extents(frame)
    summary = wait_for("the summary's heading", lambda: next(
        (node for node in walk(app) if node.name == SUMMARY), None))
    top = extents(summary)[1]
    search = wait_for("the search field", lambda: named(app, SEARCH, pyatspi.ROLE_TEXT))
    do_action(search, "setfocus")
    wait_for("focus in the search field", lambda: search if focused(search) else None)
    steps = 3 * SEEDED + 4
    for step in range(steps):
        node = watch.after(TAB, f"the focus after Tab {step + 1} from the search field")
        place = extents(node)
        if not inside(place, window):
            fail(f"Tab {step + 1} put the focus on {node.name!r} at {place}, outside the window {window}")
    # The walk went below the fold: the page scrolled on the way.
    if extents(summary)[1] >= top:
        fail(f"{steps} Tabs through {SEEDED} cards never scrolled the ledger")
    log(f"walked the ledger by {steps} Tabs, every focused control inside the window {window}")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except SystemExit as stop:
        if stop.code:
            app = application()
            for node in walk(app) if app is not None else []:
                try:
                    log(f"  {node.getRoleName()}: {node.name!r}")
                except Exception:
                    pass
        raise
