#!/usr/bin/python3
"""The real window as a screen reader sees it, through AT-SPI.

Runs the scene tool's battle under a private Xvfb and a private accessibility
bus (start it inside `dbus-run-session`), then reads the window as Orca
would: the two tables of named cells, the controls' names, the focus that
follows the cell cursor, a status change and a new log line.

    dbus-run-session -- atspi_test.py SCENE_TOOL
"""
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT_S = 20


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        display = numbers.readline().strip()
    if not display:
        sys.exit("Xvfb did not start")
    return xvfb, ":" + display


def find_app(pid):
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.1)
    sys.exit("the window never reached the accessibility bus")


def descendants(node, role):
    return pyatspi.findAllDescendants(node, lambda item: item.getRole() == role)


class Checks:
    def __init__(self):
        self.failures = []

    def expect(self, what, ok):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            self.failures.append(what)


def check_structure(app, checks):
    roles = [app.getChildAtIndex(i).getRole() for i in range(app.childCount)]
    checks.expect("the window is a frame: %s" % roles, pyatspi.ROLE_FRAME in roles)
    tables = {table.name: table for table in descendants(app, pyatspi.ROLE_TABLE)}
    checks.expect("two tables, 'Your fleet' and 'Target: Cat': %s" % sorted(tables),
                  set(tables) == {"Your fleet", "Target: Cat"})
    cell_name = re.compile(
        r"^[A-J]([1-9]|10) (water|((your|\w+'s) [A-Z][\w ]+)(, (hit|sunk))?|hit|miss|sunk|unknown)$")
    for name, table in tables.items():
        cells = [table.getChildAtIndex(i) for i in range(table.childCount)]
        names = [cell.name for cell in cells]
        checks.expect("%s: 100 cells, each named by coordinate and content" % name,
                      len(cells) == 100 and all(cell_name.match(n) for n in names))
        grid = table.queryTable()
        checks.expect("%s: 10 rows and 10 columns" % name, grid.nRows == 10 and grid.nColumns == 10)
        checks.expect("%s: cell C7 at row 7, column C" % name,
                      grid.getAccessibleAt(6, 2).name.startswith("C7 "))
    fleet = tables.get("Your fleet")
    if fleet is not None:
        checks.expect("B1 shows the own Destroyer, sunk",
                      fleet.queryTable().getAccessibleAt(0, 1).name == "B1 your Destroyer, sunk")
        checks.expect("C5 shows the own Command Ship",
                      fleet.queryTable().getAccessibleAt(4, 2).name == "C5 your Command Ship")
    target = tables.get("Target: Cat")
    if target is not None:
        checks.expect("Cat's I4 is sunk", target.queryTable().getAccessibleAt(3, 8).name == "I4 sunk")
        checks.expect("Cat's A1 is unknown",
                      target.queryTable().getAccessibleAt(0, 0).name == "A1 unknown")

    names = set()
    for role in (pyatspi.ROLE_LIST, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PUSH_BUTTON,
                 pyatspi.ROLE_LABEL):
        names.update(item.name for item in descendants(app, role))
    for wanted in ("Players", "Log", "Chat message", "Send", "Ready!", "Random Placement",
                   "Bob's Turn."):
        checks.expect("a control named %r" % wanted, wanted in names)
    lists = [item for item in descendants(app, pyatspi.ROLE_LIST) if item.name == "Players"]
    if lists:
        entries = [lists[0].getChildAtIndex(i).name for i in range(lists[0].childCount)]
        checks.expect("the list's entries: %s" % entries,
                      entries == ["Ann", "Bob, you, ready, turn", "Cat"])


def check_events(tool, window_id, display, checks):
    seen = []

    def listener(event):
        source = event.source
        seen.append((event.type, source.name if source is not None else "",
                     str(event.any_data) if event.any_data is not None else ""))

    kinds = ("object:state-changed:focused", "object:property-change:accessible-name",
             "object:text-changed:insert")
    pyatspi.Registry.registerEventListener(listener, *kinds)

    def key(*keys):
        subprocess.run(["xdotool", "windowfocus", "--sync", window_id, "key", "--delay", "50",
                        *keys], env=dict(os.environ, DISPLAY=display), check=True)

    def say(line):
        tool.stdin.write((line + "\n").encode())
        tool.stdin.flush()

    steps = [
        # The chat input has the focus; Tab, Tab reaches the own board.
        lambda: key("Tab", "Tab"),
        lambda: key("Down", "Right"),
        # The placement buttons are off in the battle: Tab goes on to the list.
        lambda: key("Tab", "Up"),
        lambda: say("log Cat    ahoy there"),
        # Bob's shot at Cat's board, shown, and its answer; then Cat's at
        # Bob's Carrier, judged after the two-second pause.
        lambda: say("host Bob<FF>fire<FE>Cat<FE>0<FE>0"),
        lambda: say("host Cat<FF>status<FE>2<FE>0<FE>0<FE>1"),
        lambda: say("host Cat<FF>fire<FE>Bob<FE>6<FE>8"),
        lambda: None,
        lambda: None,
        lambda: None,
        lambda: say("host Bob<FF>status<FE>1<FE>6<FE>8<FE>2"),
    ]

    def run_steps():
        if steps:
            steps.pop(0)()
            return True
        GLib.timeout_add(800, lambda: pyatspi.Registry.stop())
        return False

    GLib.timeout_add(700, run_steps)
    GLib.timeout_add(TIMEOUT_S * 1000, lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()

    def told(kind, name, data=None):
        return any(k.startswith(kind) and n == name and (data is None or data in d)
                   for k, n, d in seen)

    focused = []
    for kind, name, _ in seen:
        if kind.startswith("object:state-changed:focused") and focused[-1:] != [name]:
            focused.append(name)
    checks.expect("Tab reaches the own board, then its cursor's cell: %s" % focused[:6],
                  focused[:4] == ["Chat message", "Send", "Your fleet", "A1 water"])
    checks.expect("the cursor's cell focused as it moves (B2)",
                  told("object:state-changed:focused", "B2 water"))
    checks.expect("the list's entries are told as the highlight moves",
                  told("object:state-changed:focused", "Bob, you, ready, turn"))
    checks.expect("the status change is told", told("object:property-change:accessible-name", "Cat's Turn."))
    checks.expect("the new log line is told", told("object:text-changed:insert", "Log", "ahoy there"))
    checks.expect("the own shot's result is told in the log",
                  told("object:text-changed:insert", "Log", "Bob fired at Cat: A1, miss."))
    checks.expect("the own shot's cell on the target is renamed",
                  told("object:property-change:accessible-name", "A1 miss"))
    checks.expect("the opponent's shot at the own board is told at its cell",
                  told("object:property-change:accessible-name", "I7 your Carrier, hit"))
    if checks.failures:
        print("events seen:", seen[:40])


def main():
    tool_path = sys.argv[1]
    xvfb, display = start_xvfb()
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    tool = None
    try:
        time.sleep(0.5)
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        tool = subprocess.Popen([tool_path, "battle"], env=env, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        ready = tool.stdout.readline().decode().split()
        if not ready or ready[0] != "ready":
            sys.exit("the scene did not start")
        window_id = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(tool.pid)],
            env=dict(os.environ, DISPLAY=display), capture_output=True, text=True,
            check=True).stdout.split()[0]
        app = find_app(tool.pid)
        checks = Checks()
        check_structure(app, checks)
        check_events(tool, window_id, display, checks)
        if checks.failures:
            sys.exit("%d checks failed" % len(checks.failures))
    finally:
        for process in (tool, launcher, xvfb):
            if process is not None:
                process.kill()
                process.wait()


if __name__ == "__main__":
    main()
