#!/usr/bin/python3
"""End to end, as a user would: opens each setup dialog through the installed dialogs on a copy
of the demo show, changes something through the accessibility tree, presses OK, and reads the
written show back with `lumivpro --check --json`; opens each preview and closes it with a key.
Then the same through the setup window itself: a double click on a column opens its dialog, a
change and OK there, OK in the window, and the saved show read back.
Usage: e2e_dialogs.py BUILD_FOLDER  (needs a display, an accessibility bus and pyatspi)."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
HOST = os.path.join(BUILD, "bin", "dialog_host")
X_INPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "scripts", "x-input.py")
APP = ["dialog_host"]
PLAYER = os.path.join(BUILD, "bin", "lumivpro")
SPACE_KEYCODE = 65


def find(node, predicate, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if predicate(node):
            return node
        for child in node:
            found = find(child, predicate, depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def wait_for(what, predicate, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == APP[0]:
                found = find(app, predicate)
                if found is not None:
                    return found
        time.sleep(0.2)
    raise RuntimeError("not found: " + what)


def named(name, role=None):
    return lambda n: n.name.strip() == name and (role is None or n.getRole() == role)


def press(name, role=pyatspi.ROLE_PUSH_BUTTON, root=None):
    """Presses the control of that name, inside `root` (a dialog) when given."""
    if root is not None:
        end = time.time() + 10
        node = None
        while node is None and time.time() < end:
            node = find(root, named(name, role))
            if node is None:
                time.sleep(0.2)
        if node is None:
            raise RuntimeError("not found: " + name)
    else:
        node = wait_for(name, named(name, role))
    node.queryAction().doAction(0)
    time.sleep(0.3)


def check(show):
    out = subprocess.run([PLAYER, "--check", "--json", show], capture_output=True, text=True, timeout=30,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    return json.loads(out.stdout)


def run(kind, show, drive, row=0):
    host = subprocess.Popen([HOST, kind, show, str(row)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        drive()
        out, _ = host.communicate(timeout=30)
    finally:
        if host.poll() is None:
            host.kill()
    if host.returncode != 0:
        raise RuntimeError(f"{kind}: dialog_host ended with {host.returncode}: {out}")
    return out


def transitions():
    dialog = wait_for("transition dialog", named("Select Transition Effect", pyatspi.ROLE_DIALOG))
    press("Next", root=dialog)
    press("Image area only", pyatspi.ROLE_CHECK_BOX, dialog)
    press("OK", root=dialog)


def overlay():
    dialog = wait_for("flying text dialog", named("Flying Text Options", pyatspi.ROLE_DIALOG))
    press("Drop Shadows", pyatspi.ROLE_CHECK_BOX, dialog)
    press("Ok", root=dialog)


def sound():
    dialog = wait_for("sound dialog", lambda n: n.name.startswith("Select wave for") and n.getRole() == pyatspi.ROLE_DIALOG)
    press("Clear", root=dialog)
    press("OK", root=dialog)


def midi():
    dialog = wait_for("midi dialog", lambda n: n.name.startswith("Select Midi") and n.getRole() == pyatspi.ROLE_DIALOG)
    press("Repeat", pyatspi.ROLE_CHECK_BOX, dialog)
    press("OK", root=dialog)


def pictures():
    dialog = wait_for("picture picker", named("Select Image(s)", pyatspi.ROLE_DIALOG))
    files = find(dialog, named("File list"))
    table = files.queryTable()
    names = [table.getAccessibleAt(r, 0).name for r in range(table.nRows)]
    for r in range(table.nRows):
        if table.isRowSelected(r):
            table.removeRowSelection(r)
    table.addRowSelection(names.index("stars.tga"))
    time.sleep(0.3)
    press("OK", root=dialog)


def password():
    dialog = wait_for("password dialog", named("Set Password", pyatspi.ROLE_DIALOG))
    for box in ("New Password", "Retype Password"):
        find(dialog, named(box)).queryEditableText().setTextContents("a secret")
    time.sleep(0.3)
    press("Ok", root=dialog)


def preview():
    wait_for("preview", lambda n: n.name == "Preview")
    time.sleep(1.5)
    pyatspi.Registry.generateKeyboardEvent(SPACE_KEYCODE, None, pyatspi.KEY_PRESSRELEASE)


def x_input(*args):
    subprocess.run([sys.executable, X_INPUT, *map(str, args)], check=True)


def double_click_cell(table, row, column):
    cell = table.queryTable().getAccessibleAt(row, column)
    box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    time.sleep(0.8)  # well apart from any click before, so the two make one double click
    x_input("doubleclick", box.x + box.width // 2, box.y + box.height // 2)


def through_the_window(work, show, expect):
    shutil.copy(PLAYER, os.path.join(work, "lumivpro"))
    APP[0] = "lumivpro"
    app = subprocess.Popen([os.path.join(work, "lumivpro"), show], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        table = wait_for("the playlist", named("Playlist", pyatspi.ROLE_TABLE), timeout=30)
        PICTURE, SOUND, TRANSITION, TEXT = 0, 1, 2, 3
        double_click_cell(table, 0, TRANSITION)  # the dialog steps to slide 1
        transitions()
        double_click_cell(table, 0, TEXT)
        overlay()
        double_click_cell(table, 0, SOUND)
        sound()
        double_click_cell(table, 2, PICTURE)
        pictures()
        time.sleep(0.5)
        press("OK", root=wait_for("the setup window", named("Lumivane Pro")))
        app.wait(timeout=20)
    finally:
        if app.poll() is None:
            app.kill()
        APP[0] = "dialog_host"
    rows = check(show)["rows"]
    expect("window: transition dialog from the column", rows[1]["ImageAreaOnly"] is True)
    expect("window: flying text dialog from the column", rows[0]["OverlayShadow"] is True)
    expect("window: sound dialog from the column", rows[0]["WaveFile"] == "")
    expect("window: picture picker from the column", rows[2]["ImageFile"] == "stars.tga")


def main():
    demo = os.path.join(BUILD, "demo")
    # The program's folder (the window writes its settings there), with the build's libraries
    # in ../lib, where the program looks for them.
    root = tempfile.mkdtemp(prefix="dialogs-e2e-")
    work = os.path.join(root, "bin")
    os.mkdir(work)
    os.symlink(os.path.join(BUILD, "lib"), os.path.join(root, "lib"))
    failures = []
    try:
        for name in os.listdir(demo):
            if os.path.isfile(os.path.join(demo, name)):
                shutil.copy(os.path.join(demo, name), work)
        show = os.path.join(work, "Demo.lvd")
        before = check(show)

        def expect(label, ok):
            print(("ok    " if ok else "FAIL  ") + label)
            if not ok:
                failures.append(label)

        run("transitions", show, transitions)
        rows = check(show)["rows"]
        expect("transitions: slide 1 image area only", rows[1]["ImageAreaOnly"] is True)
        expect("transitions: slide 0 unchanged", rows[0]["ImageAreaOnly"] == before["rows"][0]["ImageAreaOnly"])

        run("overlay", show, overlay)
        expect("flying text: slide 0 drop shadows", check(show)["rows"][0]["OverlayShadow"] is True)

        run("sound", show, sound)
        expect("sound: slide 0 wave cleared", check(show)["rows"][0]["WaveFile"] == "")

        run("midi", show, midi)
        expect("midi: repeat switched", check(show)["header"]["MidiRepeat"] != before["header"]["MidiRepeat"])

        run("pictures", show, pictures, row=2)
        rows = check(show)["rows"]
        expect("pictures: slide 2 is stars.tga", rows[2]["ImageFile"] == "stars.tga")
        expect("pictures: slide count kept", len(rows) == len(before["rows"]))

        out = run("password", show, password)
        expect("password: set", "password=set" in out)

        for kind in ("preview-picture", "preview-transition", "preview-overlay"):
            started = time.time()
            run(kind, show, preview, row=1)
            expect(f"{kind}: closed by a key", time.time() - started < 25)
        rows = check(show)["rows"]
        expect("previews: times measured", all(rows[1][f] != "" for f in ("LoadTime", "EffectTime", "OverlayTime")))

        # A fresh copy of the demo show for the window.
        for name in os.listdir(demo):
            if os.path.isfile(os.path.join(demo, name)):
                shutil.copy(os.path.join(demo, name), work)
        through_the_window(work, show, expect)
    except Exception as error:  # a dialog that never appeared, a host that failed
        failures.append(repr(error))
        print("FAIL  " + repr(error))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print("e2e dialogs: " + ("all passed" if not failures else f"{len(failures)} failed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
