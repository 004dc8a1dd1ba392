#!/usr/bin/env python3
"""The window under a real window manager (openbox): a window put back where the last session left it
opens there again, launch after launch, though the manager puts the window's frame, not the window, at
the place asked for; a window the player moved comes back where it was moved to.
    window_manager_smoke.py LANESMASH PARENT_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import time

from smoke_support import scratch, stop_at_exit, under_xvfb

game, parent = sys.argv[1], sys.argv[2]
under_xvfb("window manager smoke test")
if not shutil.which("openbox"):
    print("openbox not found: skipping the window manager smoke test (./scripts/test installs it)")
    sys.exit(77)
work = scratch(parent, "window-manager-")
settings = os.path.join(work, "config", "lanesmash", "settings.conf")
os.makedirs(os.path.dirname(settings))
with open(settings, "w") as f:
    f.write("windowWidth = 640\nwindowHeight = 360\nwindowX = 101\nwindowY = 140\n")
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_STATE_HOME=os.path.join(work, "state"),
           SDL_AUDIODRIVER="dummy")
manager = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
proc = None
stop_at_exit(lambda: proc)
stop_at_exit(lambda: manager)
time.sleep(1)  # the manager takes the screen before the first window comes


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def saved():
    with open(settings) as f:
        text = f.read()
    return tuple(int(re.search(rf"^{k} = (-?\d+)$", text, re.M).group(1)) for k in ("windowX", "windowY"))


def launch(move_to=None):
    """One session; returns where its window was seen (x, y) and what it saved."""
    global proc
    proc = subprocess.Popen([game, "play", "--data-dir", os.path.join(work, "data")], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(proc.pid)], env=env,
                           capture_output=True, text=True, timeout=60)
    if not found.stdout.split():
        fail("no window")
    window = found.stdout.split()[0]
    time.sleep(1.5)  # the manager has framed and placed it
    if move_to:
        subprocess.run(["xdotool", "windowmove", window, *map(str, move_to)], env=env, check=True)
        time.sleep(1)
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=env, capture_output=True,
                         text=True, check=True).stdout
    g = dict(line.split("=", 1) for line in out.split())
    proc.terminate()  # SDL turns it into the window's close
    if proc.wait(timeout=30) != 0:
        fail(f"exit code {proc.returncode}")
    return (int(g["X"]), int(g["Y"])), saved()


seen = [launch() for _ in range(3)]
places = {where for where, _ in seen}
if len(places) != 1 or any(kept != (101, 140) for _, kept in seen):
    fail(f"the window walks: seen at and saved as {seen}")
moved_seen, moved_kept = launch(move_to=(300, 200))
again_seen, again_kept = launch()
if again_seen != moved_seen or again_kept != moved_kept:
    fail(f"moved to {moved_seen} (saved {moved_kept}), the next launch opened at {again_seen} (saved {again_kept})")
print(f"window manager smoke: 5 launches, the window at {seen[0][0]} three times, then at {moved_seen} twice")
shutil.rmtree(work, ignore_errors=True)
