#!/usr/bin/env python3
"""The keyboard path from launch to running with the tutorial on, as a first launch has it, in a real
window with real X keys: Enter for the lobby's START and the stage select's START, then one key for each
of the tutorial's three steps (Enter, Space, Enter), which must not press the start button the last one
reveals, then Enter for START, and the hero runs. It starts its own virtual X server (xvfb-run -a);
every wait is bounded and reads the trace the game flushes per line. The scratch folder is made under
PARENT_DIR and removed when every check passes.
    window_tutorial_keys_smoke.py LANESMASH PARENT_DIR
"""
import os
import shutil
import subprocess
import sys
import time

from smoke_support import fail, focused_window, scratch, stop_at_exit, trace_events, under_xvfb, wait

game, parent = sys.argv[1], sys.argv[2]
under_xvfb("window tutorial keys smoke test")
work = scratch(parent, "window-tutorial-keys-")  # kept when a check fails
trace = os.path.join(work, "trace.jsonl")
data = os.path.join(work, "data")
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"))
os.makedirs(data)  # no save: the tutorial is on
W, H = 320, 240  # small, so even a software renderer draws fast
log = open(os.path.join(work, "game.log"), "w")
proc = subprocess.Popen([game, "play", "--size", f"{W}x{H}", "--seed", "4", "--data-dir", data, "--trace", trace],
                        env=env, stdout=log, stderr=log)
stop_at_exit(lambda: proc)


def events():
    return trace_events(trace)


def clicked(handler):
    return any(e["ev"] == "click" and e["handler"] == handler for e in events())


def states():
    return [e["state"] for e in events() if e["ev"] == "state"]


window = focused_window(env)


def key(name):
    subprocess.run(["xdotool", "key", "--window", window, name], env=env, check=True, stdout=subprocess.DEVNULL)


# Lobby START, stage select START: the first frames of a scene may still be loading, so press again
# until the click lands (both scenes come before the tutorial, so a spare press does nothing there).
for handler in ["LobbyUI.GameStart", "SelectStageUI.StartStage"]:
    if not wait(lambda: clicked(handler) or (key("Return"), wait(lambda: clicked(handler), 3))[1], 60, proc):
        fail("Enter did not press " + handler)
if not wait(lambda: "Tutorial" in states(), 30, proc):
    fail("the run's scene did not come up")
time.sleep(1.0)  # a player reads the first step
for name in ["Return", "space", "Return"]:  # one key a step, at a reader's pace
    key(name)
    time.sleep(0.6)
time.sleep(0.5)
if clicked("InGameUImanager.StartButton") or "Start" in states():
    fail("the key that ended the tutorial also pressed START")
key("Return")
if not wait(lambda: "Start" in states(), 10, proc):
    fail("after three keys for the steps, Enter did not press START (a step's key was lost?)")
if not wait(lambda: any(e["ev"] == "move" and e["state"] == "Run" for e in events()), 15, proc):
    fail("the hero did not run")
proc.terminate()
proc.wait(timeout=20)
print("Enter, Enter, three keys for the tutorial's steps and Enter: the hero runs")
shutil.rmtree(work, ignore_errors=True)
print("ok")
