#!/usr/bin/python3
"""Drives the Orvanel window with real key presses and clicks (xdotool) and
reads it through the accessibility bus.

Searches a folder of many copies of one picture and of a large PNG picture
with a small copy of it, then checks that
- Tab leaves the result list for the next control and Shift+Tab for the
  previous one, and the selected row stays where it was;
- Down held for two seconds runs through the rows but opens the files of at
  most two pairs (counted with inotify);
- Swap pressed while the large pair is being loaded again leaves the preview
  in the row's order, with its six file buttons enabled.

Usage: keyboard_e2e_test.py ORVANEL PICTURE
Runs inside a virtual X display and its own D-Bus session (see CMakeLists.txt).
"""

import ctypes
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

import pyatspi
from gi.repository import Atspi

# The window-driving helpers of the first end-to-end test.
from accessibility_e2e_test import (
    QUERY_REPLY_MS,
    answer,
    application,
    choose_folder,
    find_all,
    find_one,
    fresh,
    press,
    showing,
    start_window,
    wait_for,
)

COPIES = 48
# Large enough that loading it takes well over the 200 ms after which the
# loading sign shows, small enough to be written in a moment.
LARGE = (8000, 6000)
SMALL = (400, 300)
HOLD_S = 2.0
FILE_BUTTONS = [f"{action} {side} file" for side in ("left", "right") for action in ("Move", "Browse", "Delete")]


def write_png(path, size, seed=7):
    """An RGB picture of 8 x 6 blocks of colour; the same seed draws the same
    picture at any size. A line like the one above it is stored as the Paeth
    filter's zeros, which are slow to decode for their size."""
    width, height = size
    rng = random.Random(seed)
    bands = [[bytes(rng.randrange(256) for _ in range(3)) for _ in range(8)] for _ in range(6)]
    lines = [
        b"\0" + b"".join(colour * ((x + 1) * width // 8 - x * width // 8) for x, colour in enumerate(band))
        for band in bands
    ]
    repeated = b"\4" + bytes(3 * width)
    band = [y * 6 // height for y in range(height)]
    raw = b"".join(lines[band[y]] if y == 0 or band[y] != band[y - 1] else repeated for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 1)))
        out.write(chunk(b"IEND", b""))


class FileOpens:
    """Counts the opens of files in one folder, with inotify."""

    IN_OPEN = 0x20
    IN_ISDIR = 0x40000000

    def __init__(self, folder):
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0 or libc.inotify_add_watch(self.fd, os.fsencode(folder), self.IN_OPEN) < 0:
            raise OSError(ctypes.get_errno(), "inotify")

    def take(self):
        """The opens since the last call."""
        count = 0
        while True:
            try:
                events = os.read(self.fd, 65536)
            except BlockingIOError:
                return count
            offset = 0
            while offset < len(events):
                _, mask, _, length = struct.unpack_from("iIII", events, offset)
                offset += 16 + length
                count += not mask & self.IN_ISDIR


def key(*args):
    subprocess.run(["xdotool", *args], check=True)


def click(cell):
    x, y, width, height = fresh(cell).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    key("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")


def focused(node):
    return fresh(node).getState().contains(pyatspi.STATE_FOCUSED)


def enabled(node):
    return fresh(node).getState().contains(pyatspi.STATE_ENABLED)


def search_png_too(app):
    press(find_one(app, pyatspi.ROLE_MENU_ITEM, "Settings"))
    settings = wait_for(
        "the Settings dialog",
        lambda: next((window for window in find_all(app, pyatspi.ROLE_DIALOG) if showing(window)), None),
    )
    png = wait_for("the PNG box", lambda: find_one(settings, pyatspi.ROLE_CHECK_BOX, " PNG"))
    if not fresh(png).getState().contains(pyatspi.STATE_CHECKED):
        press(png)
        wait_for("PNG to be checked", lambda: fresh(png).getState().contains(pyatspi.STATE_CHECKED))
    press(find_one(settings, pyatspi.ROLE_PUSH_BUTTON, "OK"))
    wait_for("the Settings dialog to close", lambda: not showing(fresh(settings)))


class Window:
    """The main window's controls that the checks read, each looked up once
    (a walk of the whole tree passes every cell of the list)."""

    def __init__(self, app):
        self.table = find_one(app, pyatspi.ROLE_TABLE, "Similar pairs")
        self.folders = find_one(app, pyatspi.ROLE_LIST, "Folders")
        self.buttons = {name: find_one(app, pyatspi.ROLE_PUSH_BUTTON, name) for name in FILE_BUTTONS}
        self.swap = find_one(app, pyatspi.ROLE_PUSH_BUTTON, "Swap Images")
        self.loading = find_one(app, pyatspi.ROLE_PROGRESS_BAR, "Loading the pair")
        self.captions = [
            find_one(app, pyatspi.ROLE_LABEL, description=f"Type, size in pixels and file size of the {side} picture")
            for side in ("left", "right")
        ]

    def cell(self, row, column):
        return fresh(self.table).queryTable().getAccessibleAt(row, column)

    def row_paths(self, row):
        return tuple(fresh(self.cell(row, column)).name for column in (0, 1))

    def selected_row(self):
        rows = fresh(self.table).queryTable().getSelectedRows()
        return rows[0] if len(rows) == 1 else None

    def pair_shown(self):
        """The six file buttons are enabled only while the preview shows the
        selected row's pair."""
        return all(enabled(button) for button in self.buttons.values())

    def caption_sizes(self):
        """Left and right, as "W x H"."""
        return tuple(" ".join(fresh(label).name.split()[1:4]) for label in self.captions)

    def focus_row(self, row):
        """Clicks the row, which gives the list the focus and loads its pair."""
        click(self.cell(row, 0))
        wait_for(f"row {row} with the focus", lambda: focused(self.table) and self.selected_row() == row)
        wait_for(f"row {row}'s pair in the preview", self.pair_shown)


def check_tab_leaves_the_list(window):
    # Qt marks the list's current cell focused whether the list has the focus
    # or not, so the focus is read from the list itself.
    window.focus_row(0)
    key("key", "Tab")
    # The list is the last control: Tab goes round to the first.
    wait_for("Tab to reach the folder list", lambda: focused(window.folders) and not focused(window.table))
    assert window.selected_row() == 0, window.selected_row()

    window.focus_row(0)
    key("key", "shift+Tab")
    before = window.buttons["Delete right file"]
    wait_for("Shift+Tab to reach the control before the list", lambda: focused(before) and not focused(window.table))
    assert window.selected_row() == 0, window.selected_row()
    print("Tab and Shift+Tab leave the list")


def check_held_arrow(window, opens):
    window.focus_row(0)
    # One press of Down: the next pair is loaded once; its opens are a pair's.
    opens.take()
    key("key", "Down")
    wait_for("the second row", lambda: window.selected_row() == 1)
    wait_for("the second pair in the preview", window.pair_shown)
    pair_opens = opens.take()
    assert pair_opens >= 2, f"loading a pair opened {pair_opens} files"

    key("keydown", "Down")
    time.sleep(HOLD_S)
    key("keyup", "Down")
    # The last repeats reach the window before its preview is read.
    time.sleep(0.2)
    wait_for("the last pair in the preview", window.pair_shown)
    row = window.selected_row()
    held_opens = opens.take()
    print(f"Down held for {HOLD_S} s: {row - 1} rows, {held_opens} opens ({pair_opens} for one pair)")
    assert row >= 10, f"the held key moved the selection only to row {row}"
    assert held_opens <= 2 * pair_opens, f"{held_opens} opens; one pair takes {pair_opens}"


def swap_while_loading(window, row):
    """Clicks the row, which loads its pair again, and presses Swap once the
    loading sign shows. True when the swap came before the load's end: the
    sign still shows once the row reads the other way round."""
    before = window.row_paths(row)
    click(window.cell(row, 0))
    deadline = time.monotonic() + 3
    while not showing(fresh(window.loading)) and time.monotonic() < deadline:
        time.sleep(0.02)
    press(window.swap)
    wait_for("the row to read the other way round", lambda: window.row_paths(row) == before[::-1])
    return showing(fresh(window.loading))


def check_swap_during_a_load(window):
    # The large pair is the last row; End brings it into view.
    last = fresh(window.table).queryTable().nRows - 1
    assert window.row_paths(last)[0].endswith("large.png"), window.row_paths(last)
    key("key", "End")
    wait_for("the last row", lambda: window.selected_row() == last)
    wait_for("the large pair in the preview", window.pair_shown)

    # A machine fast enough to end the load first gets two more tries.
    for _ in range(3):
        sizes = window.caption_sizes()
        during = swap_while_loading(window, last)
        wait_for("the load to end", lambda: not showing(fresh(window.loading)))
        assert window.caption_sizes() == sizes[::-1], (sizes, window.caption_sizes())
        assert window.pair_shown(), {name: enabled(button) for name, button in window.buttons.items()}
        if during:
            print(f"swapped during a load: {window.row_paths(last)} shown as {window.caption_sizes()}")
            return
    raise AssertionError("every load ended before Swap was pressed")


def main(program, picture):
    work = tempfile.mkdtemp(prefix="orvanel-keys-")
    pictures = os.path.join(work, "pictures")
    os.mkdir(pictures)
    for index in range(COPIES):
        shutil.copyfile(picture, os.path.join(pictures, f"copy-{index:02}.jpg"))
    write_png(os.path.join(pictures, "large.png"), LARGE)
    write_png(os.path.join(pictures, "small.png"), SMALL)
    opens = FileOpens(pictures)

    Atspi.set_timeout(QUERY_REPLY_MS, 0)
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    process = start_window(program, environment)
    try:
        app = wait_for("the Orvanel application on the accessibility bus", application)
        search_png_too(app)
        press(wait_for("the Add Folder button", lambda: find_one(app, pyatspi.ROLE_PUSH_BUTTON, "Add Folder")))
        choose_folder(app, pictures)
        press(find_one(app, pyatspi.ROLE_PUSH_BUTTON, "Start Search"))
        answer(app, "Search finished.", "OK")
        window = Window(app)
        assert fresh(window.table).queryTable().nRows == COPIES, fresh(window.table).queryTable().nRows
        check_tab_leaves_the_list(window)
        check_held_arrow(window, opens)
        check_swap_during_a_load(window)

        key("key", "ctrl+q")
        assert process.wait(timeout=30) == 0
        print("keyboard end-to-end test passed")
    finally:
        if process.poll() is None:
            process.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
