#!/usr/bin/env python3
"""The option window in the real window, clicked with the X pointer: a slider and two switches are
kept in settings.conf when the session ends, with the player's own lines and without the command line's
choices (--max-fps, --no-pause-on-focus-loss); the next launch starts from them (a click on a kept
switch turns it off). The sound goes to the dummy driver.
    window_options_smoke.py LANESMASH PARENT_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import time

from smoke_support import fail, player_settings, scratch, stop_at_exit, under_xvfb, wait

game, parent = sys.argv[1], sys.argv[2]
under_xvfb("window options smoke test")
work = scratch(parent, "window-options-")
settings, env = player_settings(work, "# my notes\nmaxFps = 0\n")
W, H = 360, 640  # the game's 9:16: one canvas unit is half a pixel
SCALE = min(W / 720, H / 1280)
proc = None
stop_at_exit(lambda: proc)


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except FileNotFoundError:
        return ""


class Session:
    def __init__(self, name, *options):
        global proc
        state = os.path.join(work, "state-" + name)
        self.name, self.log = name, os.path.join(state, "lanesmash", "lanesmash.log")
        self.terminal = os.path.join(work, name + ".terminal")
        with open(self.terminal, "w") as out:
            proc = self.proc = subprocess.Popen(
                [game, "play", "--size", f"{W}x{H}", "--data-dir", os.path.join(work, "data"), *options],
                env=dict(env, XDG_STATE_HOME=state), stdout=out, stderr=out)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.proc.pid)],
                               env=env, capture_output=True, text=True, timeout=60)
        if not found.stdout.split():
            fail(name + ": no window")
        self.window = found.stdout.split()[0]
        if not wait(lambda: re.search(r"^window: ", read(self.log), re.M), 30):
            fail(name + ": the log names no window")
        time.sleep(1.5)  # the lobby fades in

    def click(self, x, y):
        """A click at canvas units (x, y) from the window's centre, y up."""
        px, py = int(W / 2 + x * SCALE), int(H / 2 - y * SCALE)
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(px), str(py), "click", "1"], env=env,
                       check=True)
        time.sleep(0.6)

    def options(self):
        self.click(0, -360)  # the start window's OPTIONS
        time.sleep(0.6)

    def quit(self):
        self.proc.terminate()  # SDL turns it into the window's close
        if self.proc.wait(timeout=30) != 0:
            fail(f"{self.name}: exit code {self.proc.returncode}: {read(self.terminal)}")
        return read(self.terminal)


# The option window's panel stands 10 units over the centre; its rows, from the panel's centre.
PANEL = 10
MUSIC_SLIDER, MUTE, REDUCED_MOTION = 390, 84, -108


def values():
    return dict(re.findall(r"^(\w+) = (.*)$", read(settings), re.M))


first = Session("first", "--max-fps", "30", "--no-pause-on-focus-loss")
first.options()
first.click(-290 + 0.25 * 580, PANEL + MUSIC_SLIDER)
first.click(0, PANEL + MUTE)
first.click(0, PANEL + REDUCED_MOTION)
terminal = first.quit()
if terminal:
    fail("the session printed: " + terminal)
text, kept = read(settings), values()
if not text.startswith("# my notes\nmaxFps = 0\n"):
    fail("the player's lines or the file's maxFps were not kept: " + text)
for key, value in [("muteInBackground", "true"), ("reducedMotion", "true"), ("pauseOnFocusLoss", "true"),
                   ("reducedFlashing", "false")]:
    if kept.get(key) != value:
        fail(f"settings.conf has {key} = {kept.get(key)}, not {value}: {text}")
if not 0.15 <= float(kept.get("musicVolume", "-1")) <= 0.35:
    fail("the music slider at a quarter was kept as " + kept.get("musicVolume", "nothing") + ": " + text)

# The next launch starts from the file: the mute switch it shows on, a click turns it off.
second = Session("second")
second.options()
second.click(0, PANEL + MUTE)
second.quit()
kept = values()
if kept.get("muteInBackground") != "false" or kept.get("reducedMotion") != "true":
    fail("the second launch did not start from the kept switches: " + read(settings))
shutil.rmtree(work, ignore_errors=True)  # kept when a check fails, for a look at the logs
print("ok: the option window's choices are kept in settings.conf and come back at the next launch")
