#!/usr/bin/python3
"""Cleans up through the accessibility bus, as a screen reader user would.

Searches a folder of 20 pairs, cleans up with the default rules, finds the
moved files in the trash (a temporary XDG_DATA_HOME, never the user's) and the
result list without their pairs, undoes the clean-up, searches again and gets
the same pairs.

Usage: cleanup_e2e_test.py ORVANEL
Runs inside a virtual X display and its own D-Bus session (see CMakeLists.txt).
"""

import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

import pyatspi
from gi.repository import Atspi

# The window-driving helpers of the first end-to-end test.
from accessibility_e2e_test import (
    QUERY_REPLY_MS,
    TIMEOUT_S,
    answer,
    application,
    choose_folder,
    find_one,
    fresh,
    press,
    start_window,
    wait_for,
)

PAIRS = 20
WIDTH, HEIGHT = 160, 120


def write_bmp(path, seed):
    """A 24-bit picture of random rectangles; the same seed draws the same picture."""
    rng = random.Random(seed)
    pixels = [[(0, 0, 0)] * WIDTH for _ in range(HEIGHT)]
    for _ in range(14):
        colour = (rng.randrange(256), rng.randrange(256), rng.randrange(256))
        x, y = rng.randrange(WIDTH - 20), rng.randrange(HEIGHT - 20)
        w, h = rng.randrange(20, WIDTH - x + 1), rng.randrange(20, HEIGHT - y + 1)
        for row in range(y, y + h):
            pixels[row][x : x + w] = [colour] * w
    rows = b"".join(bytes(c for (r, g, b) in reversed_row for c in (b, g, r)) for reversed_row in reversed(pixels))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + rows)


def rows(table):
    cells = fresh(table).queryTable()
    return sorted(
        tuple(os.path.basename(fresh(cells.getAccessibleAt(row, column)).name) for column in (0, 1))
        for row in range(cells.nRows)
    )


def menu_item(app, name):
    return wait_for(f"the menu item {name}", lambda: find_one(app, pyatspi.ROLE_MENU_ITEM, name))


def search(app):
    press(find_one(app, pyatspi.ROLE_PUSH_BUTTON, "Start Search"))
    answer(app, "Search finished.", "OK")
    return wait_for("the result list", lambda: find_one(app, pyatspi.ROLE_TABLE, "Similar pairs"))


def main(program):
    work = tempfile.mkdtemp(prefix="orvanel-cleanup-e2e-")
    pictures = os.path.join(work, "pictures")
    trash = os.path.join(work, "data", "Trash")
    os.mkdir(pictures)
    for pair in range(PAIRS):
        for copy in "ab":
            write_bmp(os.path.join(pictures, f"p{pair:02}{copy}.bmp"), pair)

    Atspi.set_timeout(QUERY_REPLY_MS, 0)
    environment = dict(
        os.environ,
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        QT_QPA_PLATFORM="xcb",
        XDG_DATA_HOME=os.path.join(work, "data"),
    )
    window = start_window(program, environment)
    try:
        app = wait_for("the Orvanel application on the accessibility bus", application)
        press(wait_for("the Add Folder button", lambda: find_one(app, pyatspi.ROLE_PUSH_BUTTON, "Add Folder")))
        choose_folder(app, pictures)
        table = search(app)
        before = wait_for("the pairs", lambda: rows(table))
        expected = [(f"p{pair:02}a.bmp", f"p{pair:02}b.bmp") for pair in range(PAIRS)]
        assert all(pair in before for pair in expected), before

        # Equal pictures: no rule tells them apart, so the earlier one stays.
        press(menu_item(app, "Clean Up Duplicates…"))
        dialog = wait_for("the clean-up dialog", lambda: find_one(app, pyatspi.ROLE_DIALOG, "Clean Up Duplicates"))
        size = PAIRS * os.path.getsize(os.path.join(pictures, "p00b.bmp")) / (1 << 20)
        summary = f"{PAIRS} files, {size:.1f} MB will be moved to the Trash"
        wait_for("its summary", lambda: find_one(dialog, pyatspi.ROLE_LABEL, summary))
        press(wait_for("Move to Trash", lambda: find_one(dialog, pyatspi.ROLE_PUSH_BUTTON, "Move to Trash")))
        answer(app, f"Moved {PAIRS} files", "OK")

        moved = sorted(name for _, name in expected)
        assert sorted(os.listdir(os.path.join(trash, "files"))) == moved, os.listdir(os.path.join(trash, "files"))
        assert sorted(os.listdir(os.path.join(trash, "info"))) == [name + ".trashinfo" for name in moved]
        left = rows(table)
        assert not any(name in moved for pair in left for name in pair), left

        press(menu_item(app, "Undo Last Clean-Up"))
        answer(app, f"Put back {PAIRS} files.", "OK")
        assert os.listdir(os.path.join(trash, "info")) == [], os.listdir(os.path.join(trash, "info"))
        assert len(os.listdir(pictures)) == 2 * PAIRS

        table = search(app)
        after = wait_for("the pairs", lambda: rows(table))
        assert after == before, (before, after)

        press(find_one(app, pyatspi.ROLE_MENU_ITEM, "Exit"))
        assert window.wait(timeout=TIMEOUT_S) == 0
        print("clean-up end-to-end test passed")
    finally:
        if window.poll() is None:
            window.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
