#!/usr/bin/python3
"""The setup window end to end, as a user works it: starts lumivpro on a copy of the demo show
in a program folder of its own, under a virtual X server (Xvfb) with the accessibility bus; adds,
cuts and pastes slides, steps a placement, types a flying text message and presses OK, driving
the window by real pointer and key input and finding its controls through the accessibility
tree; then reads the saved show back with `lumivpro --check --json`.

Usage: end_to_end_test.py PROGRAM DEMO_FOLDER. It runs itself again inside a D-Bus session of its
own, with a runtime folder of its own: the accessibility bus keeps its socket there, and in the
shared per-user folder of the default a second run at the same time would take it over."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from gi.repository import Gio, GLib

# pyatspi joins the accessibility bus when it is imported, so it is imported once that bus
# answers (in main); a missing package fails the test, loudly.
pyatspi = None

HERE = os.path.dirname(os.path.abspath(__file__))
X_INPUT = os.path.join(HERE, "..", "..", "..", "scripts", "x-input.py")


LOG = []  # files whose text goes with a failure


def fail(message):
    print("end-to-end: FAILED: " + message, file=sys.stderr)
    for path in LOG:
        try:
            with open(path, encoding="utf-8", errors="replace") as log:
                print(f"--- {os.path.basename(path)}:\n" + log.read()[-3000:], file=sys.stderr)
        except OSError:
            pass
    sys.exit(1)


def pump_events():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def accessibility_ready():
    """Whether the accessibility bus runs and its registry answers. A program that starts before
    then (a loaded machine can take many seconds) would never show up in the tree."""
    try:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                  GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None)
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        bus = Gio.DBusConnection.new_for_address_sync(reply.unpack()[0], flags, None, None)
        bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", "org.freedesktop.DBus.Peer",
                      "Ping", None, None, Gio.DBusCallFlags.NONE, 5000, None)
        bus.close_sync(None)
        return True
    except GLib.Error:
        return False


def wait_for(what, find, timeout=15.0):
    end = time.time() + timeout
    while time.time() < end:
        found = find()
        if found:
            return found
        time.sleep(0.2)
    fail("timed out waiting for " + what)


def x_input(*args):
    subprocess.run([sys.executable, X_INPUT, *map(str, args)], check=True)
    time.sleep(0.25)


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find_node(root, role, name):
    for node in walk(root):
        try:
            if node.getRoleName() == role and node.name == name:
                return node
        except Exception:
            pass
    return None


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            action.doAction(i)
            time.sleep(0.4)
            return
    action.doAction(0)
    time.sleep(0.4)


def cell_centre(table, row, column):
    cell = table.queryTable().getAccessibleAt(row, column)
    box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if box.width <= 0:
        fail(f"cell {row},{column} has no extent")
    return box.x + box.width // 2, box.y + box.height // 2


def rows(table):
    return table.queryTable().nRows


def answer(app, title, button):
    """Presses `button` in the message box titled `title`."""
    def box():
        for node in walk(app):
            try:
                if node.getRoleName() in ("dialog", "alert") and node.name == title:
                    return node
            except Exception:
                pass
        return None
    dialog = wait_for(f'the question "{title}"', box)
    press(wait_for(f'"{button}" in "{title}"', lambda: find_node(dialog, "push button", button)))


def type_text(text):
    chords = []
    for ch in text:
        if ch == " ":
            chords.append("space")
        elif ch.isupper():
            chords.append("shift+" + ch.lower())
        else:
            chords.append(ch)
    x_input("key", *chords)


def program_folder(root, program):
    """A copy of the program in a folder of its own under root (its settings are written
    beside it), with the build's libraries in ../lib, where it looks for them."""
    folder = os.path.join(root, "bin")
    os.mkdir(folder)
    os.symlink(os.path.realpath(os.path.join(os.path.dirname(program), os.pardir, "lib")),
               os.path.join(root, "lib"))
    shutil.copy(program, os.path.join(folder, "lumivpro"))
    return folder


def start_xvfb():
    """A virtual X server on a display number it picks itself; returns (process, ":N")."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip().isdigit():
        xvfb.kill()
        fail("Xvfb did not start")
    return xvfb, ":" + number.strip().decode()


def run_in_own_session():
    runtime = tempfile.mkdtemp(prefix="lumivpro-e2e-runtime-")
    try:
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, LUMI_E2E_SESSION="1")
        command = ["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), *sys.argv[1:]]
        return subprocess.run(command, env=env).returncode
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


def main():
    if len(sys.argv) != 3:
        fail(__doc__)
    if os.environ.get("LUMI_E2E_SESSION") != "1":
        if shutil.which("dbus-run-session") is None:
            fail("dbus-run-session is missing (scripts/install-deps installs it)")
        sys.exit(run_in_own_session())
    program, demo = sys.argv[1], sys.argv[2]
    for tool in ("Xvfb", "xdpyinfo"):
        if shutil.which(tool) is None:
            fail(f"{tool} is missing (scripts/install-deps installs it)")
    root = tempfile.mkdtemp(prefix="lumivpro-setup-e2e-")
    folder = program_folder(root, program)
    for name in os.listdir(demo):
        source = os.path.join(demo, name)
        if os.path.isfile(source):
            shutil.copy(source, folder)
    show = os.path.join(folder, "Demo.lvd")

    xvfb, display = start_xvfb()
    app_process = None
    try:
        os.environ["DISPLAY"] = display
        wait_for("the X server", lambda: subprocess.run(["xdpyinfo"], stdout=subprocess.DEVNULL,
                                                        stderr=subprocess.DEVNULL).returncode == 0)
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR=folder)
        wait_for("the accessibility bus", accessibility_ready, timeout=60)
        global pyatspi
        import pyatspi
        log_path = os.path.join(folder, "lumivpro.log")
        LOG.append(log_path)
        with open(log_path, "w") as log:
            app_process = subprocess.Popen([os.path.join(folder, "lumivpro"), show], env=env,
                                           stdout=log, stderr=subprocess.STDOUT)

        def application():
            if app_process.poll() is not None:
                fail(f"lumivpro ended with {app_process.returncode} before it showed its window")
            # The registry announces new applications by signals; without a main loop they wait
            # unread, and the desktop's cached list of children would never show lumivpro.
            pump_events()
            desktop = pyatspi.Registry.getDesktop(0)
            desktop.clearCache()
            for app in desktop:
                if app is not None and app.name == "lumivpro":
                    return app
            return None
        app = wait_for("lumivpro on the accessibility bus", application, timeout=60)
        table = wait_for("the playlist", lambda: find_node(app, "table", "Playlist"))
        start = rows(table)
        if start != 12:
            fail(f"the demo show has {start} slides in the playlist, expected 12")
        PICTURE, TEXT, POSITION = 0, 3, 5

        # Every control a screen reader meets has a name; the volumes are sliders.
        unnamed = [node.getRoleName() for node in walk(app)
                   if node.getRoleName() in ("push button", "check box", "slider", "scroll bar", "text", "table")
                   and not node.name]
        if unnamed:
            fail("controls without an accessible name: " + ", ".join(unnamed))
        wait_for("the volume sliders as sliders on the accessibility bus",
                 lambda: find_node(app, "slider", "Wave volume") and find_node(app, "slider", "Midi volume"))

        # Add, with the button: an empty slide below the first one.
        x, y = cell_centre(table, 0, PICTURE)
        x_input("click", x, y)
        press(find_node(app, "push button", "Add"))
        wait_for("the added slide", lambda: rows(table) == 13)

        # Cut the fourth slide (tiles.tga) with Ctrl+X, answering yes.
        x, y = cell_centre(table, 3, PICTURE)
        x_input("click", x, y)
        x_input("key", "ctrl+x")
        answer(app, "Delete List Item", "Yes")
        wait_for("the removed slide", lambda: rows(table) == 12)

        # Paste it over the empty slide with Ctrl+V, answering yes.
        x, y = cell_centre(table, 1, PICTURE)
        x_input("click", x, y)
        x_input("key", "ctrl+v")
        answer(app, "Paste List Item", "Yes")

        # Step the first slide's placement with a double click, and type its message in place.
        x, y = cell_centre(table, 0, POSITION)
        x_input("doubleclick", x, y)
        x, y = cell_centre(table, 0, TEXT)
        x_input("click", x, y, 3)
        time.sleep(0.5)  # the editor over the cell takes the focus (the table does not list it)
        x_input("key", "ctrl+a")
        type_text("Hi there")
        x_input("key", "Return")

        press(find_node(app, "push button", "OK"))
        try:
            app_process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            fail("the program did not end after OK")

        if not os.path.isfile(os.path.join(folder, "lumivpro.ini")):
            fail("OK did not write the settings file lumivpro.ini in the program folder")
        checked = subprocess.run([program, "--check", "--json", show], capture_output=True, text=True)
        try:
            saved = json.loads(checked.stdout)
        except json.JSONDecodeError:
            fail("--check --json gave no JSON: " + checked.stdout[:400] + checked.stderr[:400])
        slides = saved["rows"]
        images = [slide["ImageFile"] for slide in slides]
        expect = {
            "slides and the spare row": (len(slides), 13),
            "first picture": (images[0], "plasma.bmp"),
            "pasted slide": (images[1], "tiles.tga"),
            "slide after it": (images[2], "dawn.pcx"),
            "cut slide gone": (images.count("tiles.tga"), 1),
            "stepped placement": (slides[0]["Position"], "TL"),
            "typed message": (slides[0]["OverlayText"], "Hi there"),
        }
        wrong = {k: v for k, v in expect.items() if v[0] != v[1]}
        if wrong:
            fail("the saved show differs: " + "; ".join(f"{k}: got {v[0]!r}, expected {v[1]!r}" for k, v in wrong.items()))
        print("end-to-end: added, cut, pasted, stepped a placement, typed a message and saved; "
              "the saved show reads back as expected")
        return 0
    finally:
        if app_process and app_process.poll() is None:
            app_process.kill()
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
