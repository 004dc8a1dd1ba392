#!/usr/bin/env python3
"""Real X pointer drags and keys in the window: each drag and each arrow key changes lane once, Esc
pauses, and the play trace shows every move. The session is recorded (--record), and its replay, played
headless, must give the same trace byte for byte. It starts its own virtual X server (xvfb-run -a);
every wait is bounded and reads the trace the game flushes per line. The session's replay
(session.replay) and trace (trace.jsonl) are made in a folder of its own under PARENT_DIR, removed when
every check passes; with KEEP_DIR the two are copied there first (tools/record_replays.sh commits them).
    window_input_smoke.py LANESMASH PARENT_DIR [KEEP_DIR]
"""
import os
import shutil
import subprocess
import sys
import time

from smoke_support import fail, focused_window, scratch, stop_at_exit, trace_events, under_xvfb, wait

game, parent = sys.argv[1], sys.argv[2]
keep = sys.argv[3] if len(sys.argv) > 3 else None
under_xvfb("window input smoke test")
work = scratch(parent, "window-input-")  # kept when a check fails
trace = os.path.join(work, "trace.jsonl")
data = os.path.join(work, "data")
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"))
os.makedirs(data)
# A strong character on stage 1 with the tutorial done: no knock-backs get in the way.
subprocess.run([game, "save", "write", os.path.join(data, "Save.fun"), "level=200", "gold=0", "stageLevel=1",
                "stageLimitLevel=1", "clearStage=0", "highestScore=0", "maxCombo=0", "isTutorial=false"],
               check=True, stdout=subprocess.DEVNULL)
W, H = 360, 480  # the smallest window, so even a software renderer draws fast
log = open(os.path.join(work, "game.log"), "w")
recording = os.path.join(work, "session.replay")
proc = subprocess.Popen([game, "play", "--size", f"{W}x{H}", "--seed", "9", "--data-dir", data, "--trace", trace,
                         "--record", recording], env=env, stdout=log, stderr=log)


stop_at_exit(lambda: proc)


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], env=env, check=True, stdout=subprocess.DEVNULL)


def events():
    return trace_events(trace)


def moves():
    return [e["state"] for e in events() if e["ev"] == "move"]


window = focused_window(env)


def key(name):
    xdo("key", "--window", window, name)


# Lobby START, stage select START, the game's START: each the window's main button.
for scene_state in ["LobbyUI.GameStart", "SelectStageUI.StartStage", "InGameUImanager.StartButton"]:
    clicked = lambda: any(e["ev"] == "click" and e["handler"] == scene_state for e in events())
    # The first frames of a scene may still be loading: press again until the click lands.
    if not wait(lambda: clicked() or (key("Return"), wait(clicked, 3))[1], 60, proc):
        fail("Enter did not press " + scene_state)
if not wait(lambda: moves() and moves()[-1] == "Run", 10, proc):
    fail("the run did not start")

cx, cy = W // 2, int(H * 0.6)
step = 12  # 60 pixels of drag: past 0.3 inch at 96 DPI


def gesture(kind, direction):
    if not wait(lambda: moves()[-1] == "Run", 15, proc):
        fail("the character never ran again")
    before = moves().count("SideRun")
    if kind == "drag":
        xdo("mousemove", "--window", window, cx, cy, "mousedown", 1)
        for i in range(1, 6):
            time.sleep(0.03)  # a finger's pace, not a wait for the game
            xdo("mousemove", "--window", window, cx + direction * step * i, cy + 2)
        xdo("mouseup", 1)
    else:
        key("Right" if direction > 0 else "Left")
    wait(lambda: moves().count("SideRun") > before, 3, proc)
    # Until the lane change is over, so a second lane change from one gesture would show.
    wait(lambda: moves()[-1] != "SideRun", 3, proc)
    return moves().count("SideRun") - before


results = [gesture("drag", 1 if i % 2 == 0 else -1) for i in range(6)]
results += [gesture("key", 1 if i % 2 == 0 else -1) for i in range(4)]
key("Escape")
paused = wait(lambda: any(e["ev"] == "state" and e["state"] == "Pause" for e in events()), 5, proc)
proc.terminate()
proc.wait(timeout=20)
print("lane changes per drag and per key:", results, "; Esc paused:", paused)
if results != [1] * len(results) or not paused:
    fail("each drag and key must change lane exactly once, and Esc must pause")
with open(trace, "rb") as f:
    live = f.read()
# Headless, then in a window (as small as the session's): the same trace both times.
for how in [[], ["--window"]]:
    replayed = os.path.join(work, "replayed.jsonl")
    run = subprocess.run([game, "replay", recording, "--trace", replayed, *how], env=env, capture_output=True,
                         text=True, timeout=120)
    if run.returncode != 0:
        fail(f"the session's replay {how} failed: " + run.stderr.strip())
    with open(replayed, "rb") as f:
        again = f.read()
    if live != again:
        lines = zip(live.splitlines() + [b""], again.splitlines() + [b""])
        first = next(i for i, (x, y) in enumerate(lines) if x != y)
        fail(f"the replay's trace {how} differs from the session's at line {first + 1}")
    print("replay", *how, "gives the same trace,", live.count(b"\n"), "lines")
if keep:
    os.makedirs(keep, exist_ok=True)
    for name in ("session.replay", "trace.jsonl"):
        shutil.copy(os.path.join(work, name), os.path.join(keep, name))
shutil.rmtree(work, ignore_errors=True)
print("ok")
