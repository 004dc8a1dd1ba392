"""What the window smoke scripts share: a virtual X server with xdotool, a scratch folder of the run's
own, and no game left running however a script ends."""
import atexit
import os
import shutil
import sys
import tempfile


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
