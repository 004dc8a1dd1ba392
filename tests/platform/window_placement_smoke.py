#!/usr/bin/env python3
"""The window under a bare virtual X server (no window manager): the first launch is sized for the
screen, F11 goes full screen and back with the game laid out anew each time, and size, position and
full screen come back at the next launch from settings.conf, whose other lines stay as they were. A bad
value there is one line on the terminal; otherwise a session prints nothing.
    window_placement_smoke.py LANESMASH PARENT_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import time

from smoke_support import fail, player_settings, scratch, stop_at_exit, under_xvfb, wait

game, parent = sys.argv[1], sys.argv[2]
under_xvfb("window placement smoke test")
work = scratch(parent, "window-placement-")
settings, env = player_settings(work, "# my notes\npauseOnFocusLoss = false\n")
failures = []
proc = None


stop_at_exit(lambda: proc)


class Session:
    """One launch of the game with its own debug log (XDG_STATE_HOME)."""

    def __init__(self, name):
        global proc
        self.name = name
        state = os.path.join(work, "state-" + name)
        self.log = os.path.join(state, "lanesmash", "lanesmash.log")
        self.terminal = os.path.join(work, name + ".terminal")
        with open(self.terminal, "w") as out:
            proc = self.proc = subprocess.Popen([game, "play", "--data-dir", os.path.join(work, "data")],
                                                env=dict(env, XDG_STATE_HOME=state), stdout=out, stderr=out)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.proc.pid)],
                               env=env, capture_output=True, text=True, timeout=60)
        if not found.stdout.split():
            fail(name + ": no window")
        self.window = found.stdout.split()[0]
        if not wait(lambda: self.sizes(), 30):
            fail(name + ": the log names no window size")

    def sizes(self):
        """The window sizes the game has laid itself out for, in order."""
        try:
            with open(self.log) as f:
                return re.findall(r"^window: (\d+x\d+), drawable (\d+x\d+), (full screen|windowed)", f.read(), re.M)
        except FileNotFoundError:
            return []

    def geometry(self):
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window], env=env, capture_output=True,
                             text=True, check=True).stdout
        g = dict(line.split("=", 1) for line in out.split())
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def f11(self, expect):
        before = len(self.sizes())
        subprocess.run(["xdotool", "key", "--window", self.window, "F11"], env=env, check=True)
        if not wait(lambda: len(self.sizes()) > before and self.sizes()[-1] == expect, 15):
            fail(f"{self.name}: after F11 the game is laid out for {self.sizes()[before:]}, not {expect}")

    def quit(self):
        self.proc.terminate()  # SDL turns it into the window's close
        if self.proc.wait(timeout=30) != 0:
            fail(f"{self.name}: exit code {self.proc.returncode}")
        with open(self.terminal) as f:
            return f.read()


def settings_text():
    with open(settings) as f:
        return f.read()


def expect(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


# The first launch: two thirds of the 1280x720 screen's height, 16:9.
first = Session("first")
expect(first.sizes()[0] == ("853x480", "853x480", "windowed"), f"first window {first.sizes()[0]}")
expect(first.geometry()[2:] == (853, 480), f"first window geometry {first.geometry()}")
subprocess.run(["xdotool", "windowmove", first.window, "100", "60"], env=env, check=True)
wait(lambda: first.geometry()[:2] == (100, 60), 5)
first.f11(("1280x720", "1280x720", "full screen"))
first.f11(("853x480", "853x480", "windowed"))
expect(first.geometry() == (100, 60, 853, 480), f"back from full screen at {first.geometry()}")
terminal = first.quit()
expect(terminal == "", "a plain session printed: " + terminal)
text = settings_text()
expect(text.startswith("# my notes\npauseOnFocusLoss = false\n"), "the player's own lines were lost: " + text)
for line in ["windowWidth = 853", "windowHeight = 480", "windowX = 100", "windowY = 60", "fullscreen = false"]:
    expect(line in text.splitlines(), f"settings.conf lacks '{line}': {text}")

# The second launch comes back there; it ends full screen. A line the game does not know is reported
# at each launch and kept.
with open(settings, "a") as f:
    f.write("theme = dark\n")
unknown = "unknown key 'theme', ignored"
second = Session("second")
expect(second.geometry() == (100, 60, 853, 480), f"second launch at {second.geometry()}")
second.f11(("1280x720", "1280x720", "full screen"))
terminal = second.quit()
expect(terminal.count("\n") == 1 and unknown in terminal, "the unknown key not reported once: " + terminal)
text = settings_text()
expect("theme = dark" in text.splitlines(), "the unknown key was dropped: " + text)
expect("fullscreen = true" in text.splitlines() and "windowWidth = 853" in text.splitlines(),
       "full screen and the windowed size not both kept: " + text)

# The third opens full screen; F11 gives the remembered window back.
third = Session("third")
expect(third.sizes()[0][2] == "full screen", f"third launch laid out for {third.sizes()[0]}")
third.f11(("853x480", "853x480", "windowed"))
third.quit()

# A bad size in the file: one line on the terminal, and the window made for the screen as at first.
text = settings_text().replace("windowWidth = 853", "windowWidth = 99999").replace("windowX = 100", "windowX = 400")
with open(settings, "w") as f:
    f.write(text)
fourth = Session("fourth")
expect(fourth.geometry()[2:] == (853, 480), f"with a bad width the window is {fourth.geometry()}")
expect(fourth.geometry()[0] == 400, f"the position is still used: {fourth.geometry()}")
terminal = fourth.quit()
lines = [line for line in terminal.splitlines() if unknown not in line]
expect(len(lines) == 1 and lines[0].startswith("lanesmash: ") and "windowWidth: invalid value '99999'" in lines[0],
       "a bad width was not reported in one line: " + terminal)
expect("windowWidth = 853" in settings_text().splitlines(), "the bad width was not replaced at exit")

if failures:
    sys.exit(1)  # the folder stays for a look at the logs
shutil.rmtree(work, ignore_errors=True)
print("ok: first window 853x480, F11 full screen and back, size, position and full screen remembered")
