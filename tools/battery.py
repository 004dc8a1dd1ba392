#!/usr/bin/env python3
"""What a second of play costs the CPU: CPU-seconds per second of play at 60 Hz at 1280x720 for the
lobby, the stage select and a late-stage run (stage 181 with a level-200 save), against a reference
GL scene measured in the same run (glmark2's `ideas` at the same size), all on one virtual X server.
    tools/battery.py [--game build/lanesmash] [--seconds 10] [--emulate] [--out FILE]
The game's CPU is read from /proc over `--seconds` of wall time once the screen has settled, its own
frame pacing holding it to the display's 60 Hz (the virtual server ignores vsync). glmark2 draws as
fast as it can, so its figure is its CPU per frame times 60, and so is the game's with `--emulate`
(for a build without a frame limiter: the CPU of a run of N frames less that of a shorter run, per
frame, times 60). The X server's own CPU is not counted for either. Every run lives in a temporary
folder (settings, save, log, shader cache); the player's files are never read or written.
Needs Xvfb, xdotool (the stage select is reached by a click on START) and glmark2 (glmark2-x11).
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SIZE = (1280, 720)
START_BUTTON = (640, 472)  # the lobby's START at 1280x720
TICK = os.sysconf("SC_CLK_TCK")
SCENES = ("lobby", "stage select", "late run")


def cpu_seconds(pid):
    """User + system CPU of a process and all its threads so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


class Server:
    """A virtual X server of our own for the whole measurement."""

    def __init__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{SIZE[0]}x{SIZE[1]}x24",
                                      "-nolisten", "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            self.display = ":" + f.readline().strip()

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def game_env(work, display):
    env = dict(os.environ, DISPLAY=display, LANESMASH_AD_FILL="none")
    for var in ("XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"):
        env[var] = os.path.join(work, var.lower())
    env.pop("SDL_VIDEODRIVER", None)
    return env


def write_late_save(game, data):
    os.makedirs(data, exist_ok=True)
    subprocess.run([game, "save", "write", os.path.join(data, "Save.fun"), "level=200", "gold=100000",
                    "stageLevel=181", "stageLimitLevel=300", "clearStage=300", "highestScore=0", "maxCombo=0",
                    "isTutorial=false"], check=True, stdout=subprocess.DEVNULL)


def game_args(scene, data):
    args = ["--size", f"{SIZE[0]}x{SIZE[1]}", "--seed", "1", "--data-dir", data, "--windowed"]
    if scene == "late run":
        args += ["--autoplay", "--stage", "181"]
    return args


def paced(game, scene, data, env, seconds, display):
    """CPU-seconds per second of wall time of the game as it plays, paced by itself."""
    proc = subprocess.Popen([game] + game_args(scene, data), env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        time.sleep(2.5)
        if scene == "stage select":
            subprocess.run(["xdotool", "mousemove", str(START_BUTTON[0]), str(START_BUTTON[1]), "click", "1"],
                           env=dict(env, DISPLAY=display), check=True)
            time.sleep(2.0)
        c0, t0 = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(seconds)
        c1, t1 = cpu_seconds(proc.pid), time.monotonic()
        if proc.poll() is not None:
            sys.exit(f"battery: the game ended during the {scene} measurement")
        return (c1 - c0) / (t1 - t0)
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def run_cpu(cmd, env):
    """The CPU-seconds a command and its children used."""
    before = os.times()
    subprocess.run(cmd, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    after = os.times()
    return (after.children_user - before.children_user) + (after.children_system - before.children_system)


def emulated(game, scene, data, env, seconds):
    """CPU per frame of an unpaced build times 60: two runs' difference over the extra frames."""
    if scene == "stage select":
        return None  # the bot passes through it; an unpaced build has no click-free way to stay there
    short, extra = 300, int(seconds * 60)
    base = [game] + game_args(scene, data)
    a = run_cpu(base + ["--frames", str(short)], env)
    b = run_cpu(base + ["--frames", str(short + extra)], env)
    return (b - a) / extra * 60


def glmark_ideas(env, seconds):
    """glmark2's `ideas` scene at the same size: CPU per frame times 60."""
    out = tempfile.NamedTemporaryFile("w+", delete=False)
    before = os.times()
    subprocess.run(["glmark2", "-s", f"{SIZE[0]}x{SIZE[1]}", "-b", f"ideas:duration={seconds}"], env=env,
                   check=True, stdout=out, stderr=subprocess.DEVNULL)
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    text = open(out.name).read()
    os.unlink(out.name)
    m = re.search(r"FPS:\s*(\d+)", text)
    if not m:
        sys.exit("battery: glmark2 printed no FPS:\n" + text)
    frames = int(m.group(1)) * seconds
    return cpu / frames * 60, int(m.group(1))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--game", default="build/lanesmash")
    ap.add_argument("--seconds", type=int, default=10)
    ap.add_argument("--emulate", action="store_true", help="a build without a frame limiter")
    ap.add_argument("--out", help="append the figures to this Markdown file")
    ap.add_argument("--only", choices=SCENES, help="one scene (and the reference)")
    o = ap.parse_args()
    for tool in ("Xvfb", "xdotool", "glmark2"):
        if not shutil.which(tool):
            sys.exit(f"battery: {tool} not found (apt-get install xvfb xdotool glmark2-x11)")
    game = os.path.abspath(o.game)
    work = tempfile.mkdtemp(prefix="lanesmash-battery-")
    server = Server()
    try:
        env = game_env(work, server.display)
        ref, ref_fps = glmark_ideas(env, o.seconds)
        rows = []
        for scene in [o.only] if o.only else SCENES:
            data = os.path.join(work, "data-" + scene.replace(" ", "-"))
            if scene == "late run":
                write_late_save(game, data)
            value = emulated(game, scene, data, env, o.seconds) if o.emulate else \
                paced(game, scene, data, env, o.seconds, server.display)
            rows.append((scene, value))
    finally:
        server.close()
        shutil.rmtree(work, ignore_errors=True)
    load = os.getloadavg()[0]
    command = "tools/battery.py " + " ".join(sys.argv[1:])
    lines = [f"`{command}` ({time.strftime('%Y-%m-%d %H:%M')}, load {load:.1f} on {os.cpu_count()} cores, "
             f"{'emulated 60 Hz' if o.emulate else 'paced by the game'})", "",
             "| scene | CPU-s per s at 60 Hz | x reference |", "|---|---|---|",
             f"| glmark2 `ideas` (reference, {ref_fps} fps uncapped) | {ref:.3f} | 1.00 |"]
    for scene, value in rows:
        lines.append(f"| {scene} | n/a | n/a |" if value is None else
                     f"| {scene} | {value:.3f} | {value / ref:.2f} |")
    text = "\n".join(lines) + "\n"
    print(text)
    if o.out:
        with open(o.out, "a") as f:
            f.write("\n" + text)


if __name__ == "__main__":
    main()
