#!/usr/bin/env python3
"""Plays many headless runs over random stages, levels, gold, seeds and bots and checks what a player
could never be allowed to see:

  every run ends (a clear or a game over, no timeout, no crash, exit code 0);
  the player's hp stays within 0..max hp of the level (PlayerHP of the design table);
  the score never falls during a stage;
  gold stays within 0..2^31-1.

Each run is one `lanesmash sim --trace -` in a data directory of its own; runs go on every core.

Usage: tools/soak.py [--lanesmash build/lanesmash] [--runs N] [--jobs J] [--seed S]
"""

import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

INT32_MAX = 2**31 - 1
STAGES = 300
WALL_SECONDS = 120  # a run never needs this long; longer counts as a hang


def player_max_hp(lanesmash, table):
    out = subprocess.run([lanesmash, "table", "show", table], check=True, capture_output=True, text=True)
    return {row["Level"]["int"]: row["PlayerHP"]["int"] for row in json.loads(out.stdout)}


def random_run(rng):
    """The arguments of one sim run."""
    if rng.random() < 0.1:
        # From launch through the real buttons; only stage 1 is open in a fresh save.
        return ["--from-lobby", "--stage", "1", "--next", "--seed", str(rng.getrandbits(63))]
    args = ["--stage", str(rng.randint(1, STAGES)), "--seed", str(rng.getrandbits(63))]
    args += ["--bot", rng.choice(["idle", "greedy", "random", "casual"])]
    if rng.random() < 0.7:
        args += ["--level", str(rng.randint(1, STAGES))]
    roll = rng.random()
    if roll < 0.1:
        args += ["--gold", str(INT32_MAX - rng.randint(0, 1000))]  # clear gold must saturate, not wrap
    elif roll < 0.5:
        args += ["--gold", str(rng.randint(0, INT32_MAX))]
    return args


def check_run(lines, max_hp):
    """The first broken invariant of one run's output, or None."""
    summaries = [e for e in lines if "ev" not in e]
    if not summaries:
        return "no summary line"
    for s in summaries:
        if s["result"] not in ("clear", "gameover"):
            return f"run ended with result {s['result']!r}"
    hp_cap = max_hp.get(summaries[-1]["level"])
    if hp_cap is None:
        return f"level {summaries[-1]['level']} is not in the player table"
    last_score = 0
    for e in lines:
        ev = e.get("ev")
        if ev == "scene":
            last_score = 0  # a new stage starts from zero
        if "playerHp" in e and not 0 <= e["playerHp"] <= hp_cap:
            return f"frame {e['frame']}: hp {e['playerHp']} outside 0..{hp_cap}"
        if "score" in e:
            if e["score"] < last_score:
                return f"frame {e.get('frame', 'end')}: score fell from {last_score} to {e['score']}"
            last_score = e["score"]
        if "gold" in e and not 0 <= e["gold"] <= INT32_MAX:
            return f"frame {e.get('frame', 'end')}: gold {e['gold']} outside 0..2^31-1"
    return None


def play(lanesmash, args, max_hp):
    """(result, fault) of one run in a fresh data directory."""
    data = tempfile.mkdtemp(prefix="lanesmash-soak-")
    try:
        cmd = [lanesmash, "sim", *args, "--data-dir", data, "--trace", "-"]
        try:
            p = subprocess.run(cmd, capture_output=True, text=True, timeout=WALL_SECONDS)
        except subprocess.TimeoutExpired:
            return None, f"still running after {WALL_SECONDS} s"
        try:
            lines = [json.loads(line) for line in p.stdout.splitlines() if line.strip()]
        except json.JSONDecodeError as e:
            return None, f"output is not JSON lines: {e}"
        fault = check_run(lines, max_hp)
        if not fault and p.returncode != 0:
            fault = f"exit code {p.returncode}: {p.stderr.strip()[-300:]}"
        results = [e["result"] for e in lines if "ev" not in e]
        return (results[-1] if results else None), fault
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--lanesmash", default=os.path.join(root, "build", "lanesmash"))
    ap.add_argument("--runs", type=int, default=3000)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--seed", type=int, help="seed of the choice of runs (default: random, printed)")
    o = ap.parse_args()
    seed = o.seed if o.seed is not None else random.randrange(2**32)
    rng = random.Random(seed)
    runs = [random_run(rng) for _ in range(o.runs)]
    max_hp = player_max_hp(o.lanesmash, os.path.join(root, "data", "PlayerLvDesign.csv"))

    print(f"soak: {o.runs} runs on {o.jobs} cores (choice of runs: --seed {seed})", flush=True)
    start = time.monotonic()
    counts = {}
    faults = []
    with ThreadPoolExecutor(o.jobs) as pool:
        for args, (result, fault) in zip(runs, pool.map(lambda a: play(o.lanesmash, a, max_hp), runs)):
            counts[result or "none"] = counts.get(result or "none", 0) + 1
            if fault:
                faults.append((args, fault))
                print(f"soak: FAULT: {fault}\n  replay: {o.lanesmash} sim {' '.join(args)} "
                      f"--data-dir $(mktemp -d) --trace -", flush=True)
    seconds = time.monotonic() - start
    tally = ", ".join(f"{n} {k}" for k, n in sorted(counts.items()))
    print(f"soak: {o.runs} runs ({tally}) in {seconds:.0f} s: "
          + ("all invariants held" if not faults else f"{len(faults)} FAULTY"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
