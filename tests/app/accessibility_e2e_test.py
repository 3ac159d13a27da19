#!/usr/bin/python3
"""Drives the Orvanel window through the accessibility bus, as a screen reader would.

Adds a folder with the folder picker, starts a search, waits for the summary,
reads the pair shown and both captions, moves the left file to another folder
and deletes the right file of the pair shown next, then checks the disk. Then
types folders into the picker on the keyboard at full speed (xdotool), and
searches again to check the keyboard in the result list: Tab leaves it, a
held arrow key loads at most two pairs, a swap during a load ends in the
row's order.

Usage: accessibility_e2e_test.py ORVANEL PICTURE
Runs inside a virtual X display and its own D-Bus session (see CMakeLists.txt).
"""

import ctypes
import os
import re
import shutil
import struct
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
ANY_CAPTION = re.compile(r"^(JPG|PNG)  \d+ x \d+  [\d.,]+ [KM]?B$")
KEYBOARD_COPIES = 40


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


class FileOpens:
    """Counts the files opened in a folder (inotify), as a decode opens its picture."""

    IN_OPEN = 0x20

    def __init__(self, folder):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK)
        assert self.fd >= 0, "inotify_init1 failed"
        assert self.libc.inotify_add_watch(self.fd, folder.encode(), self.IN_OPEN) >= 0, "inotify_add_watch failed"

    def count(self):
        """The opens since the last count."""
        opens = 0
        while True:
            try:
                events = os.read(self.fd, 65536)
            except BlockingIOError:
                return opens
            offset = 0
            while offset < len(events):
                _, mask, _, length = struct.unpack_from("iIII", events, offset)
                opens += bool(mask & self.IN_OPEN)
                offset += struct.calcsize("iIII") + length

    def close(self):
        os.close(self.fd)


def focused(app):
    """The accessible that has the keyboard focus."""
    return next((node for node in descendants(app) if node.getState().contains(pyatspi.STATE_FOCUSED)), None)


def inside(node, ancestor):
    while node is not None:
        if node == ancestor:
            return True
        node = node.parent
    return False


def click(node):
    """A mouse click in the middle of `node`."""
    x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1"], check=True)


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


def keyboard_part(app, work, picture):
    """A search of a large PNG pair (slow to show) and a run of small pairs,
    then the keyboard: Tab out of the list, a held arrow key, and a swap while
    a pair is being loaded."""
    keyboard = os.path.join(work, "keyboard")
    os.mkdir(keyboard)
    big = os.path.join(keyboard, "big.png")
    subprocess.run(["convert", picture, "-filter", "box", "-resize", "5000x3750!", big], check=True)
    for index in range(KEYBOARD_COPIES):
        shutil.copyfile(picture, os.path.join(keyboard, f"copy{index:02}.jpg"))

    press(find_one(app, pyatspi.ROLE_PUSH_BUTTON, "Clear All"))
    press(find_one(app, pyatspi.ROLE_PUSH_BUTTON, "Add Folder"))
    choose_folder(app, keyboard)
    press(find_one(app, pyatspi.ROLE_MENU_ITEM, "Settings"))
    settings = wait_for("the Settings dialog", lambda: find_one(app, pyatspi.ROLE_DIALOG, "Settings"))
    press(wait_for("the PNG box", lambda: find_one(settings, pyatspi.ROLE_CHECK_BOX, " PNG")))
    press(find_one(settings, pyatspi.ROLE_PUSH_BUTTON, "OK"))
    wait_for("the Settings dialog to close", lambda: not showing(settings))
    press(find_one(app, pyatspi.ROLE_PUSH_BUTTON, "Start Search"))
    answer(app, "Search finished.", "OK")
    table = wait_for("the result list", lambda: find_one(app, pyatspi.ROLE_TABLE, "Similar pairs"))
    assert table.queryTable().nRows == KEYBOARD_COPIES, table.queryTable().nRows

    def shows_selected_pair():
        """The preview shows the selected row's pair in its order, with its six buttons enabled."""
        original, duplicate = shown_pair(table)
        left, right = captions(app)
        return (
            left.startswith(os.path.splitext(original)[1][1:].upper() + "  ")
            and right.startswith(os.path.splitext(duplicate)[1][1:].upper() + "  ")
            and all(ANY_CAPTION.match(caption) for caption in (left, right))
            and all(
                find_one(app, pyatspi.ROLE_PUSH_BUTTON, f"{action} {side} file").getState().contains(pyatspi.STATE_ENABLED)
                for action in ("Move", "Browse", "Delete")
                for side in ("left", "right")
            )
        )

    # Tab and Shift+Tab leave the list.
    cells = table.queryTable()
    for key in ("Tab", "shift+Tab"):
        click(cells.getAccessibleAt(3, 1))
        wait_for("the list's focus", lambda: inside(focused(app), table))
        subprocess.run(["xdotool", "key", key], check=True)
        wait_for(f"{key} to leave the list", lambda: focused(app) is not None and not inside(focused(app), table))
        assert shown_pair(table)[0].endswith("copy02.jpg"), shown_pair(table)

    # A held arrow key loads no pair while it runs through the rows: at most
    # the one it starts from and the one it ends on.
    click(cells.getAccessibleAt(5, 0))
    wait_for("row 5 in the preview", shows_selected_pair)
    opens = FileOpens(keyboard)
    try:
        click(cells.getAccessibleAt(8, 0))
        wait_for("row 8 in the preview", shows_selected_pair)
        time.sleep(1)
        one_pair = opens.count()
        assert one_pair > 0, "showing a pair opened no file"
        subprocess.run(["xdotool", "keydown", "Down"], check=True)
        time.sleep(2)
        subprocess.run(["xdotool", "keyup", "Down"], check=True)
        wait_for("the row reached in the preview", shows_selected_pair)
        time.sleep(1)
        held = opens.count()
        selected = [row for row in range(cells.nRows) if cells.isRowSelected(row)]
        print(f"held Down: from row 8 to row {selected}, {held} file opens, {one_pair} for one pair")
        assert selected and selected[0] > 12, selected
        assert held <= 2 * one_pair, (held, one_pair)
    finally:
        opens.close()

    # A swap while the large pair is being loaded again: the preview ends in
    # the row's new order, with its buttons enabled.
    click(cells.getAccessibleAt(0, 0))
    wait_for("the large pair in the preview", shows_selected_pair)
    assert shown_pair(table) == (big, os.path.join(keyboard, "copy00.jpg")), shown_pair(table)
    click(cells.getAccessibleAt(0, 0))
    press(find_one(app, pyatspi.ROLE_PUSH_BUTTON, "Swap Images"))
    wait_for("the swapped pair in the preview", lambda: shown_pair(table)[0].endswith("copy00.jpg") and shows_selected_pair())
    time.sleep(3)  # a load made for the order before the swap would land by now
    assert shows_selected_pair(), (shown_pair(table), captions(app))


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

        press(find_one(app, pyatspi.ROLE_PUSH_BUTTON, "Move left file"))
        choose_folder(app, target)
        answer(app, "a.jpg moved successfully", "OK")

        # The moved picture's pair left the list; the preview shows the one that remains.
        wait_for("one pair left", lambda: table.queryTable().nRows == 1)
        original, duplicate = wait_for("the remaining pair in the preview", lambda: shown_pair(table))
        assert (original, duplicate) == (f"{pictures}/b.jpg", f"{pictures}/c.jpg"), (original, duplicate)
        wait_for("both captions", lambda: all(map(CAPTION.match, captions(app))))

        press(find_one(app, pyatspi.ROLE_PUSH_BUTTON, "Delete right file"))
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

        keyboard_part(app, work, picture)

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
