#!/usr/bin/env python3
"""Measures the mix of a real windowed run: the autoplay bot plays stage 1 under a virtual X server
with SDL's disk audio driver, and sox reads the recording. Prints the music's RMS and peak during the
run, and how far each effect stands over the music just before it (RMS of its first 150 ms against
the 350 ms before it), by the trace's event kind.
    tools/mix_check.py [--game build/lanesmash] [--frames 2400] [--keep DIR]
Needs xvfb-run and sox. The trace's clock and the recording are lined up by the effects themselves:
the offset (and the disk driver's slow drift) that puts the most energy jumps on the traced events.
"""
import argparse
import array
import json
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

RATE, CHANNELS = 44100, 2
BLOCK = 0.01  # envelope resolution, seconds
# How long each kind of effect sounds (its longest clip, seconds): the music after it is the music alone.
LENGTHS = {"wall break": 0.45, "knock-back": 0.35, "bonus wall": 0.8, "item PowerItem": 0.7, "item HpItem": 0.9,
           "button": 0.5}


def sox_stats(raw, start, length):
    """sox's overall RMS and peak levels (dBFS) of a stretch of the recording."""
    out = subprocess.run(["sox", "-t", "f32", "-r", str(RATE), "-c", str(CHANNELS), raw, "-n", "trim",
                          f"{max(start, 0):.3f}", f"{length:.3f}", "stats"], capture_output=True, text=True,
                         check=True).stderr
    values = {}
    for line in out.splitlines():
        m = re.match(r"(RMS lev dB|Pk lev dB)\s+(-?[\d.]+|-inf)", line)
        if m:
            values[m.group(1)] = float(m.group(2)) if m.group(2) != "-inf" else -math.inf
    return values["RMS lev dB"], values["Pk lev dB"]


class Recording:
    """The recording's energy as running sums, for the RMS of any stretch (sox's stats measures
    windows in fixed blocks, which split a hit in two)."""

    def __init__(self, raw):
        samples = array.array("f")
        with open(raw, "rb") as f:
            samples.frombytes(f.read())
        self.sums = array.array("d", [0.0])
        total = 0.0
        for i in range(0, len(samples) - 1, CHANNELS):
            total += sum(x * x for x in samples[i:i + CHANNELS]) / CHANNELS
            self.sums.append(total)

    def rms_db(self, start, length):
        a = max(0, int(start * RATE))
        b = min(len(self.sums) - 1, int((start + length) * RATE))
        if b <= a:
            return -math.inf
        ms = (self.sums[b] - self.sums[a]) / (b - a)
        return 10 * math.log10(ms) if ms > 1e-12 else -120.0

    def loudest_db(self, start, length, window=0.15, step=0.005):
        return max(self.rms_db(start + k * step, window) for k in range(int(max(length - window, 0) / step) + 1))


def envelope(raw):
    samples = array.array("f")
    with open(raw, "rb") as f:
        samples.frombytes(f.read())
    step = int(RATE * BLOCK) * CHANNELS
    env = []
    for i in range(0, len(samples) - step, step):
        block = samples[i:i + step]
        ms = sum(x * x for x in block) / step
        env.append(10 * math.log10(ms) if ms > 1e-12 else -120.0)
    return env


def align(env, times):
    """The offset and drift (recording time = offset + t * (1 + drift)) that line the events up with
    the largest rises of the envelope."""
    def rise(at):
        i = int(at / BLOCK)
        if i < 30 or i + 5 >= len(env):
            return -50.0
        after = max(env[i:i + 5])
        before = sum(env[i - 30:i - 2]) / 28
        return after - before

    best = (-math.inf, 0.0, 0.0)
    for drift_step in range(-30, 31):
        drift = drift_step * 0.001
        for offset_step in range(-50, 201):
            offset = offset_step * BLOCK
            score = sum(rise(offset + t * (1 + drift)) for t in times)
            if score > best[0]:
                best = (score, offset, drift)
    return best[1], best[2]


def kind(event):
    if event["ev"] == "item":
        return "item " + event["tag"]
    if event["ev"] == "click":
        return "button"
    if event["tag"] == "WallPoint":
        return "wall break" if event.get("broke") else "knock-back"
    return {"BonusWall": "bonus wall"}.get(event["tag"], event["tag"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", default="build/lanesmash")
    parser.add_argument("--frames", type=int, default=2400)
    parser.add_argument("--keep", help="keep the recording and trace in this folder")
    parser.add_argument("--reuse", action="store_true", help="with --keep: measure the recording kept there")
    args = parser.parse_args()
    for tool in ("xvfb-run", "sox"):
        if not shutil.which(tool):
            sys.exit(f"mix_check: {tool} not found (apt-get install {'xvfb' if tool == 'xvfb-run' else 'sox'})")
    work = args.keep or tempfile.mkdtemp(prefix="lanesmash-mix-")
    os.makedirs(work, exist_ok=True)
    raw, trace = os.path.join(work, "mix.raw"), os.path.join(work, "trace.jsonl")
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw, LANESMASH_AD_FILL="none",
               XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_STATE_HOME=os.path.join(work, "state"))
    if not (args.reuse and args.keep):
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", args.game, "--autoplay", "--seed", "1",
                        "--size", "640x360", "--data-dir", os.path.join(work, "data"), "--trace", trace,
                        "--frames", str(args.frames)], env=env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    with open(trace) as f:
        events = [json.loads(line) for line in f]
    # The events that start an effect sound (a wall's trigger and the big item make none).
    effects = [e for e in events if e["ev"] == "click" or e["ev"] == "item" and e["tag"] != "BigItem" or
               e["ev"] == "contact" and e["tag"] in ("WallPoint", "BonusWall")]
    start = next(e["t"] for e in events if e["ev"] == "state" and e["state"] == "Start")
    bonus = next((e["t"] for e in events if e["ev"] == "state" and e["state"] == "Bonus"), None)
    offset, drift = align(envelope(raw), [e["t"] for e in effects])
    to_audio = lambda t: offset + t * (1 + drift)  # noqa: E731

    run_from, run_to = to_audio(start) + 0.5, to_audio(bonus if bonus else effects[-1]["t"])
    rms, peak = sox_stats(raw, run_from, run_to - run_from)
    print(f"recording lined up with the trace: offset {offset:+.2f} s, drift {drift * 100:+.1f} %")
    print(f"the run (music and effects, {run_to - run_from:.1f} s): RMS {rms:.1f} dBFS, peak {peak:.1f} dBFS")
    whole_rms, whole_peak = sox_stats(raw, 0, 1e6)
    print(f"the whole recording: RMS {whole_rms:.1f} dBFS, peak {whole_peak:.1f} dBFS")

    recording = Recording(raw)
    over, music = {}, []
    times = [e["t"] for e in effects]
    for i, e in enumerate(effects):
        # The music just before the effect, after the effect before it has died away (at least 150 ms
        # of it), and the loudest 150 ms of the effect, within 0.5 s or until the next one.
        at = to_audio(e["t"])
        quiet_from = at - 0.4
        if i > 0:
            quiet_from = max(quiet_from, to_audio(times[i - 1]) + LENGTHS.get(kind(effects[i - 1]), 1.0))
        gap_after = times[i + 1] - e["t"] if i + 1 < len(times) else 0.5
        if at - 0.02 - quiet_from < 0.15 or gap_after < 0.15:
            continue
        before = recording.rms_db(quiet_from, at - 0.02 - quiet_from)
        hit = recording.loudest_db(at - 0.02, min(gap_after, 0.5))
        if e["t"] > start:
            music.append(before)
        over.setdefault(kind(e), []).append((hit - before, hit))
    if not music:
        sys.exit("mix_check: no effect in the run had music alone before it")
    median_music = statistics.median(music)
    print(f"music alone before the run's effects: RMS {median_music:.1f} dBFS median ({min(music):.1f} to "
          f"{max(music):.1f})")
    print("effects over the music (their loudest 150 ms): against the music just before each, and against "
          "the median above")
    for name, values in sorted(over.items()):
        local = [v[0] for v in values]
        overall = [v[1] - median_music for v in values]
        print(f"{name:>15}: {min(local):+.1f} to {max(local):+.1f} dB (median {statistics.median(local):+.1f}); "
              f"{min(overall):+.1f} to {max(overall):+.1f} dB; {len(values)} measured")
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
