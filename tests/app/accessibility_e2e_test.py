#!/usr/bin/python3
"""Drives the Orvanel window through the accessibility bus, as a screen reader would.

Adds a folder with the folder picker, starts a search, waits for the summary,
reads the pair shown and both captions, moves the left file to another folder
and deletes the right file of the pair shown next, then checks the disk. Then
types folders into the picker on the keyboard at full speed (xdotool).

Usage: accessibility_e2e_test.py ORVANEL PICTURE
Runs inside a virtual X display and its own D-Bus session (see CMakeLists.txt).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi, GLib

TIMEOUT_S = 60
# Replies to queries may be slow on a busy machine; a button that opens a modal
# dialog replies only once the dialog has closed, so a press does not wait long.
QUERY_REPLY_MS = 10000
PRESS_REPLY_MS = 1500
CAPTION = re.compile(r"^JPG  \d+ x \d+  \d+ [KM]?B$")


def wait_for(what, find, timeout=TIMEOUT_S):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # the tree changes under us while windows open and close
            found = None
        if found:
            return found
        time.sleep(0.2)
    raise AssertionError(f"timed out waiting for {what}")


def fresh(accessible):
    accessible.clear_cache()
    return accessible


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and fresh(app).name == "Orvanel":
            return app
    return None


def descendants(node):
    """Every node below `node`, depth first (a child that has just gone is None)."""
    for index in range(fresh(node).childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield child
            yield from descendants(child)


def find_all(root, role, name=None, description=None):
    return [
        node
        for node in descendants(root)
        if node.getRole() == role
        and (name is None or node.name == name)
        and (description is None or node.description == description)
    ]


def find_one(root, role, name=None, description=None):
    found = find_all(root, role, name, description)
    return found[0] if len(found) == 1 else None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def left_to_right(nodes):
    return sorted(nodes, key=lambda node: node.queryComponent().getPosition(pyatspi.DESKTOP_COORDS)[0])


def press(button):
    assert button.getState().contains(pyatspi.STATE_ENABLED), f"{button.name} is disabled"
    Atspi.set_timeout(PRESS_REPLY_MS, 0)
    try:
        button.queryAction().doAction(0)
    except GLib.GError as error:
        if "reply" not in error.message:
            raise
    finally:
        Atspi.set_timeout(QUERY_REPLY_MS, 0)


def window_with_text(app, text_start):
    """A visible dialog (or alert) holding a label that starts with `text_start`."""
    for role in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT):
        for window in find_all(app, role):
            if showing(window) and any(
                label.name.startswith(text_start) for label in find_all(window, pyatspi.ROLE_LABEL)
            ):
                return window
    return None


def answer(app, text_start, button_name):
    window = wait_for(f"the message '{text_start}...'", lambda: window_with_text(app, text_start))
    press(wait_for(f"its {button_name} button", lambda: find_one(window, pyatspi.ROLE_PUSH_BUTTON, button_name)))
    wait_for("the message to close", lambda: not showing(window) or window_with_text(app, text_start) is None)


def open_picker(app):
    """The open folder picker and its field for a folder's path."""

    def picker():
        for window in find_all(app, pyatspi.ROLE_DIALOG):
            if showing(window) and find_all(window, pyatspi.ROLE_TEXT):
                return window
        return None

    window = wait_for("the folder picker", picker)
    field = wait_for(
        "the picker's folder field",
        lambda: next((field for field in find_all(window, pyatspi.ROLE_TEXT) if field.queryEditableText()), None),
    )
    return window, field


def choose_folder(app, folder):
    """Writes `folder` into the open folder picker and chooses it."""
    window, field = open_picker(app)
    field.queryEditableText().setTextContents(folder)
    choose = wait_for(
        "the picker's Choose button",
        lambda: next((b for b in find_all(window, pyatspi.ROLE_PUSH_BUTTON) if b.name == "Choose"), None),
    )
    press(choose)
    wait_for("the picker to close", lambda: not showing(window))


def captions(app):
    left = find_one(app, pyatspi.ROLE_LABEL, description="Type, size in pixels and file size of the left picture")
    right = find_one(app, pyatspi.ROLE_LABEL, description="Type, size in pixels and file size of the right picture")
    return fresh(left).name, fresh(right).name


def shown_pair(table):
    """The paths of the selected row, whose pair the preview shows."""
    cells = table.queryTable()
    selected = [row for row in range(cells.nRows) if cells.isRowSelected(row)]
    assert len(selected) == 1, f"selected rows: {selected}"
    return tuple(fresh(cells.getAccessibleAt(selected[0], column)).name for column in (0, 1))


def start_window(program, environment):
    """Starts the window; one that ends before it shows (its display was not
    ready) is started once more, so that a slow display is not taken for a
    fault of the program."""
    window = subprocess.Popen([program], env=environment)
    try:
        status = window.wait(timeout=3)
    except subprocess.TimeoutExpired:
        return window
    print(f"the window ended at once with status {status}; starting it again", file=sys.stderr)
    time.sleep(1)
    return subprocess.Popen([program], env=environment)


def main(program, picture):
    work = tempfile.mkdtemp(prefix="orvanel-e2e-")
    pictures = os.path.join(work, "pictures")
    target = os.path.join(work, "target")
    os.mkdir(pictures)
    os.mkdir(target)
    # Three copies of one picture: b pairs with a, and c with b, its nearest earlier match.
    for name in ("a.jpg", "b.jpg", "c.jpg"):
        shutil.copyfile(picture, os.path.join(pictures, name))

    Atspi.set_timeout(QUERY_REPLY_MS, 0)
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    window = start_window(program, environment)
    try:
        app = wait_for("the Orvanel application on the accessibility bus", application)

        press(wait_for("the Add Folder button", lambda: find_one(app, pyatspi.ROLE_PUSH_BUTTON, "Add Folder")))
        choose_folder(app, pictures)
        folders = wait_for("the folder list", lambda: find_one(app, pyatspi.ROLE_LIST, "Folders"))
        wait_for("the folder's row", lambda: fresh(folders).childCount == 1)
        assert fresh(folders.getChildAtIndex(0)).name == pictures + "/", folders.getChildAtIndex(0).name

        press(find_one(app, pyatspi.ROLE_PUSH_BUTTON, "Start Search"))
        answer(app, "Search finished.", "OK")
        summary = [label.name for label in find_all(app, pyatspi.ROLE_LABEL) if label.name.startswith("Duplicates")]
        assert summary == ["Duplicates found: 2"], summary

        table = wait_for("the result list", lambda: find_one(app, pyatspi.ROLE_TABLE, "Similar pairs"))
        assert table.queryTable().nRows == 2, table.queryTable().nRows
        table.queryTable().addRowSelection(0)
        original, duplicate = wait_for("the first pair in the preview", lambda: shown_pair(table))
        assert (original, duplicate) == (f"{pictures}/a.jpg", f"{pictures}/b.jpg"), (original, duplicate)
        left, right = wait_for("both captions", lambda: all(map(CAPTION.match, captions(app))) and captions(app))
        print(f"shown: {original} [{left}] | {duplicate} [{right}]")

        move_left = left_to_right(find_all(app, pyatspi.ROLE_PUSH_BUTTON, "Move file"))[0]
        press(move_left)
        choose_folder(app, target)
        answer(app, "a.jpg moved successfully", "OK")

        # The moved picture's pair left the list; the preview shows the one that remains.
        wait_for("one pair left", lambda: table.queryTable().nRows == 1)
        original, duplicate = wait_for("the remaining pair in the preview", lambda: shown_pair(table))
        assert (original, duplicate) == (f"{pictures}/b.jpg", f"{pictures}/c.jpg"), (original, duplicate)
        wait_for("both captions", lambda: all(map(CAPTION.match, captions(app))))

        delete_right = left_to_right(find_all(app, pyatspi.ROLE_PUSH_BUTTON, "Delete file"))[1]
        press(delete_right)
        answer(app, "Do you really want to delete", "Yes")
        wait_for("an empty list", lambda: table.queryTable().nRows == 0)

        assert sorted(os.listdir(pictures)) == ["b.jpg"], os.listdir(pictures)
        assert sorted(os.listdir(target)) == ["a.jpg"], os.listdir(target)

        # Folders typed on the keyboard at full speed (no pause between keys),
        # then Return: each time exactly the folder typed is added.
        typed = [os.path.join(work, "typed", f"pairs-{index:02}") for index in range(20)]
        for folder in typed:
            os.makedirs(folder)
        for attempt, folder in enumerate(typed):
            press(find_one(app, pyatspi.ROLE_PUSH_BUTTON, "Add Folder"))
            picker, field = open_picker(app)
            field.queryComponent().grabFocus()
            wait_for("the folder field's focus", lambda: fresh(field).getState().contains(pyatspi.STATE_FOCUSED))
            subprocess.run(["xdotool", "type", "--delay", "0", folder], check=True)
            subprocess.run(["xdotool", "key", "Return"], check=True)
            wait_for(f"the picker to close after typing {folder}", lambda: not showing(picker))
            wait_for("the typed folder's row", lambda: fresh(folders).childCount == attempt + 2)
        rows = [fresh(folders.getChildAtIndex(index)).name for index in range(1, fresh(folders).childCount)]
        assert rows == [folder + "/" for folder in typed], rows

        exit_item = find_one(app, pyatspi.ROLE_MENU_ITEM, "Exit")
        press(exit_item)
        assert window.wait(timeout=TIMEOUT_S) == 0
        print("accessibility end-to-end test passed")
    finally:
        if window.poll() is None:
            window.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
