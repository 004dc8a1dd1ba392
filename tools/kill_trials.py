#!/usr/bin/env python3
"""Kills `lanesmash save write` and `lanesmash settings write` with SIGKILL at random moments of their
lives and checks that the save file is then always the old complete record or the new one, and the
settings file the old complete text or the new one: never a mix, a torn file or nothing.

Each trial writes record A in full, starts writing record B, kills the writer after a random delay
(spread over how long a write takes here) and reads the file back with `lanesmash save show`. Every
third trial does the same with the desktop settings, whose old and new texts are known from writing
them in full on a copy first.

Usage: tools/kill_trials.py [--lanesmash build/lanesmash] [--trials N] [--seed S]
"""

import argparse
import glob
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

FIELDS = ("level", "gold", "stageLevel", "stageLimitLevel", "clearStage", "highestScore", "maxCombo")


def random_record(rng):
    record = {f: rng.randint(0, 2**31 - 1) for f in FIELDS}
    record["isTutorial"] = rng.random() < 0.5
    return record


def write_args(lanesmash, path, record):
    fields = [f"{k}={str(v).lower() if isinstance(v, bool) else v}" for k, v in record.items()]
    return [lanesmash, "save", "write", path, *fields]


def random_settings(rng):
    return {"pauseOnFocusLoss": rng.choice(["true", "false"]), "muteInBackground": rng.choice(["true", "false"]),
            "safeAreaTop": str(rng.randint(0, 1000)), "multisampling": rng.choice(["auto", "0", "2", "4", "8"])}


def settings_args(lanesmash, path, values):
    return [lanesmash, "settings", "write", path, *(f"{k}={v}" for k, v in values.items())]


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def settings_trial(o, rng, work, span):
    """One killed settings write: 'old', 'new' or 'finished', or the broken file's text."""
    path, copy = os.path.join(work, "settings.conf"), os.path.join(work, "copy.conf")
    subprocess.run(settings_args(o.lanesmash, path, random_settings(rng)), check=True)
    new = random_settings(rng)
    shutil.copy(path, copy)
    subprocess.run(settings_args(o.lanesmash, copy, new), check=True)
    old_text, new_text = read_bytes(path), read_bytes(copy)
    writer = subprocess.Popen(settings_args(o.lanesmash, path, new), stderr=subprocess.DEVNULL)
    time.sleep(rng.uniform(0, span))
    writer.send_signal(signal.SIGKILL)
    killed = writer.wait() == -signal.SIGKILL
    got = read_bytes(path)
    if got == old_text and killed:
        return "old", None
    if got == new_text:
        return ("new" if killed else "finished"), None
    return None, f"settings.conf holds {got!r}\n  old {old_text!r}\n  new {new_text!r}"


def show(lanesmash, path):
    """The file's record, or the reason it has none."""
    p = subprocess.run([lanesmash, "save", "show", path], capture_output=True, text=True)
    if p.returncode != 0:
        return None, p.stderr.strip()
    return json.loads(p.stdout), None


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--lanesmash", default=os.path.join(root, "build", "lanesmash"))
    ap.add_argument("--trials", type=int, default=400)
    ap.add_argument("--seed", type=int, help="seed of the records and delays (default: random, printed)")
    o = ap.parse_args()
    seed = o.seed if o.seed is not None else random.randrange(2**32)
    rng = random.Random(seed)

    work = tempfile.mkdtemp(prefix="lanesmash-kill-")
    try:
        path = os.path.join(work, "Save.fun")
        # How long a whole write takes on this machine: the kills are spread over that time.
        start = time.monotonic()
        for _ in range(5):
            subprocess.run(write_args(o.lanesmash, path, random_record(rng)), check=True)
        span = (time.monotonic() - start) / 5 * 1.2
        print(f"kill-trials: {o.trials} kills within {span * 1000:.1f} ms of a save write starting "
              f"(--seed {seed})", flush=True)

        tally = {"old": 0, "new": 0, "finished": 0}
        broken = 0
        for trial in range(o.trials):
            if trial % 3 == 2:
                outcome, why = settings_trial(o, rng, work, span)
                if outcome:
                    tally[outcome] += 1
                    continue
                broken += 1
                print(f"kill-trials: BROKEN after trial {trial}: {why}", flush=True)
                if broken >= 5:
                    break
                continue
            old, new = random_record(rng), random_record(rng)
            subprocess.run(write_args(o.lanesmash, path, old), check=True)
            writer = subprocess.Popen(write_args(o.lanesmash, path, new), stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0, span))
            writer.send_signal(signal.SIGKILL)
            killed = writer.wait() == -signal.SIGKILL
            record, why = show(o.lanesmash, path)
            if record == old and killed:
                tally["old"] += 1
            elif record == new:
                tally["new" if killed else "finished"] += 1
            else:
                broken += 1
                got = why if record is None else json.dumps(record)
                print(f"kill-trials: BROKEN after trial {trial} (writer {'killed' if killed else 'done'}): "
                      f"the file holds {got}\n  old {json.dumps(old)}\n  new {json.dumps(new)}", flush=True)
                if broken >= 5:
                    break
        left = len(glob.glob(os.path.join(work, ".*.tmp.*")))
        print(f"kill-trials: {tally['old']} killed before the new record landed (old kept), "
              f"{tally['new']} killed after it landed, {tally['finished']} finished before the kill; "
              f"{left} temporary file(s) left behind")
        print("kill-trials: " + ("every file held the old or the new complete record or text" if not broken
                                  else f"{broken} BROKEN save file(s)"))
        return 1 if broken else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
