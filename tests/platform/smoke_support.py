"""What the window smoke scripts share: a virtual X server with xdotool, a scratch folder of the run's
own, waiting on the game, its window, and no game left running however a script ends."""
import atexit
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time


def under_xvfb(what):
    """Runs the calling script again under xvfb-run (once); exits 77 where xvfb-run or xdotool is missing."""
    if not os.environ.get("LANESMASH_UNDER_XVFB"):
        if not shutil.which("xvfb-run"):
            print(f"xvfb-run not found: skipping the {what} (./scripts/test installs xvfb)")
            sys.exit(77)
        os.environ["LANESMASH_UNDER_XVFB"] = "1"
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", sys.executable, *sys.argv])
    if not shutil.which("xdotool"):
        print(f"xdotool not found: skipping the {what} (./scripts/test installs it)")
        sys.exit(77)


def scratch(parent, prefix):
    """A new folder in `parent` (made if need be), so two runs never share one."""
    os.makedirs(parent, exist_ok=True)
    return tempfile.mkdtemp(prefix=prefix, dir=parent)


def stop_at_exit(game):
    """Kills the game process `game()` names, if it still runs, when the script ends."""
    def stop():
        proc = game()
        if proc and proc.poll() is None:
            proc.kill()
            proc.wait()
    atexit.register(stop)


def fail(message):
    """Ends the script as a failed test."""
    print("FAIL:", message)
    sys.exit(1)


def wait(condition, seconds, game=None):
    """True once condition() holds, false after `seconds`; a failed test at once if the process `game`
    has exited meanwhile."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if game is not None and game.poll() is not None:
            fail("the game exited")
        if condition():
            return True
        time.sleep(0.05)
    return False


def focused_window(env):
    """The first visible window's id, given the focus; a failed test when none shows within a minute."""
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "."], env=env,
                           capture_output=True, text=True, timeout=60)
    if not found.stdout.split():
        fail("no window")
    window = found.stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", window], env=env, stderr=subprocess.DEVNULL)
    return window


def player_settings(work, text):
    """A settings.conf holding `text` under a config folder of the run's own; returns its path and the
    environment that points the game at it (with the dummy audio driver, which opens a device, so a
    session has no sound problem to report)."""
    config = os.path.join(work, "config")
    settings = os.path.join(config, "lanesmash", "settings.conf")
    os.makedirs(os.path.dirname(settings))
    with open(settings, "w") as f:
        f.write(text)
    return settings, dict(os.environ, XDG_CONFIG_HOME=config, SDL_AUDIODRIVER="dummy")


def trace_events(path):
    """The whole lines of a game's --trace file so far, read as JSON (none before it exists)."""
    try:
        with open(path) as f:
            return [json.loads(line) for line in f if line.endswith("\n")]
    except FileNotFoundError:
        return []
