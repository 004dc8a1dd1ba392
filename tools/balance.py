#!/usr/bin/env python3
"""The balance lab: plays the real game headless with the bots over stages x levels x bots x seeds and
writes docs/balance/report.md with its plots.

Two kinds of work, each one `lanesmash sim` process in a temporary data folder of its own, on every
core (a process pool):

  campaigns  an efficient player from a new game: always the highest unlocked stage, every affordable
             level bought in the stage select (through the real buttons), until stage --campaign-to
             or a dead end (--dead-end failed runs in a row on one stage). The greedy campaign with
             seed 1 defines A(s), the level the player has when stage s unlocks.
  sweeps     clear rate of each bot on each sampled stage at A(s), and of greedy ten levels below,
             from --seeds seeds x --runs fresh runs.

A sweep splits with --shard K/N (every shard plays the short greedy campaign that gives A(s) itself,
then its share of the rest) and the parts join with --merge. See docs/balance.md.

Usage:
  tools/balance.py [--stages 1,2,3,6,10-300:5] [--seeds 2] [--runs 5] [--jobs J]
                   [--campaign-to 300] [--campaign-seeds 2] [--out docs/balance]
  tools/balance.py --shard K/N --part FILE.json [same options]
  tools/balance.py --merge FILE.json... [--out docs/balance]
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ProcessPoolExecutor, as_completed

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import table_model  # noqa: E402  (the tables' own expected level)

BOTS = ["idle", "random", "casual", "greedy"]
LEVELS_BELOW = 10  # "greedy ten levels below A(s)"
SIM_SECONDS = 300  # one sim never needs this long; longer is a hang
PART_VERSION = 1
RUNS_PER_SEED = 10007  # most fresh runs per stage and seed; --seeds at most 999


# ---------------------------------------------------------------------------------------------------
# Running the game


def sim(lanesmash, args):
    """One `lanesmash sim` with `args`; its JSON summary lines."""
    r = subprocess.run([lanesmash, "sim", *args], capture_output=True, text=True, timeout=SIM_SECONDS)
    lines = [json.loads(l) for l in r.stdout.splitlines() if l.startswith("{")]
    if r.returncode not in (0, 1) or not lines:
        raise RuntimeError(f"lanesmash sim {' '.join(args)}: exit {r.returncode}: {r.stderr.strip()}")
    if any(l["result"] == "timeout" for l in lines):
        raise RuntimeError(f"lanesmash sim {' '.join(args)}: a run timed out")
    return lines


def level_costs(lanesmash):
    """CostGoldLvUp per level, as the game reads it (data/, or LANESMASH_RESOURCE_DIR when set)."""
    table = os.path.join(os.environ.get("LANESMASH_RESOURCE_DIR") or os.path.join(ROOT, "data"),
                         "PlayerLvDesign.csv")
    out = subprocess.run([lanesmash, "table", "show", table], check=True, capture_output=True, text=True)
    return {row["Level"]["int"]: row["CostGoldLvUp"]["int"] for row in json.loads(out.stdout)}


def affordable(level, gold, costs):
    """How many level-ups `gold` buys from `level`, in order, up to the top level."""
    n = 0
    while level + n < len(costs) and costs[level + n] <= gold:
        gold -= costs[level + n]
        n += 1
    return n


def campaign(task):
    """An efficient player's campaign; per stage: the level on reaching it, runs to clear it, gold."""
    lanesmash, bot, seed, last_stage, dead_end, costs = task
    folder = tempfile.mkdtemp(prefix="lanesmash-balance-")
    try:
        level, gold, limit = 1, 500, 1
        stages = []
        attempt = 0
        while limit <= last_stage:
            stage, runs, reached_level, cleared = limit, 0, None, False
            while not cleared:
                if runs >= dead_end:
                    return {"bot": bot, "seed": seed, "stages": stages, "deadEnd": stage}
                ups = affordable(level, gold, costs)
                attempt += 1
                args = ["--data-dir", folder, "--from-lobby", "--stage", str(stage), "--bot", bot,
                        "--seed", str(seed * 1_000_003 + attempt)]
                if ups:
                    args += ["--levelups", str(ups)]
                (line,) = sim(lanesmash, args)
                runs += 1
                if reached_level is None:
                    reached_level = line["level"]
                level, gold, limit = line["level"], line["gold"], max(limit, line["limit"])
                cleared = line["result"] == "clear"
            stages.append({"stage": stage, "level": reached_level, "runs": runs, "coin": line["coin"],
                           "nextCost": costs.get(level, 0)})
            if stage == 300:
                break
        return {"bot": bot, "seed": seed, "stages": stages, "deadEnd": None}
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def sweep_seed(stage, seed):
    """The first run's seed of a sweep (run k plays with seed S + k - 1): every stage and seed gets a block of
    RUNS_PER_SEED seeds of its own, so that no two sampled stages share a course."""
    return (stage * 1000 + seed) * RUNS_PER_SEED


def sweep(task):
    """Clears out of `runs` fresh runs of one bot on one stage at one level."""
    lanesmash, stage, level, bot, seed, runs, label = task
    lines = sim(lanesmash, ["--stage", str(stage), "--level", str(level), "--bot", bot, "--fresh",
                            "--runs", str(runs), "--seed", str(sweep_seed(stage, seed))])
    return {"stage": stage, "level": level, "bot": label, "seed": seed, "runs": len(lines),
            "clears": sum(l["result"] == "clear" for l in lines)}


def run_all(fn, tasks, jobs, what):
    """Runs `tasks` on a process pool with a progress line on stderr."""
    results, start, shown = [], time.monotonic(), 0.0
    if not tasks:
        return results
    with ProcessPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(fn, t) for t in tasks]
        for done, f in enumerate(as_completed(futures), 1):
            results.append(f.result())
            spent = time.monotonic() - start
            if spent - shown < 0.5 and done < len(tasks):
                continue
            shown = spent
            eta = spent / done * (len(tasks) - done)
            print(f"\r{what}: {done}/{len(tasks)}  {spent:.0f}s, about {eta:.0f}s to go ", end="",
                  file=sys.stderr, flush=True)
    print(file=sys.stderr)
    return results


# ---------------------------------------------------------------------------------------------------
# The lab


def parse_stages(text):
    """"1,2,3,10-300:10" -> [1, 2, 3, 10, 20, ..., 300]."""
    stages = set()
    for part in text.split(","):
        step = 1
        if ":" in part:
            part, s = part.split(":")
            step = int(s)
        lo, _, hi = part.partition("-")
        stages.update(range(int(lo), int(hi or lo) + 1, step))
    if not stages or min(stages) < 1 or max(stages) > 300:
        raise argparse.ArgumentTypeError(f"stages must lie within 1..300: {text}")
    return sorted(stages)


def parse_shard(text):
    k, _, n = text.partition("/")
    if not (k.isdigit() and n.isdigit() and 1 <= int(k) <= int(n)):
        raise argparse.ArgumentTypeError(f"--shard is K/N with 1 <= K <= N, got {text}")
    return int(k), int(n)


def play(o):
    """Plays this shard's share of the lab; the raw results."""
    costs = level_costs(o.lanesmash)
    last = max(o.stages) if o.campaign_to is None else o.campaign_to
    # A(s) comes first: every sweep needs it.
    (reference,) = run_all(campaign, [(o.lanesmash, "greedy", 1, last, o.dead_end, costs)], 1,
                           "greedy campaign for A(s)")
    a = {s["stage"]: s["level"] for s in reference["stages"]}
    campaigns = [(o.lanesmash, bot, seed, last, o.dead_end, costs)
                 for bot in ("greedy", "casual") for seed in range(1, o.campaign_seeds + 1)
                 if (bot, seed) != ("greedy", 1)]
    sweeps = []
    for stage in o.stages:
        if stage not in a:
            continue  # beyond the reference campaign's dead end
        for seed in range(1, o.seeds + 1):
            for bot in BOTS:
                sweeps.append((o.lanesmash, stage, a[stage], bot, seed, o.runs, bot))
            below = max(1, a[stage] - LEVELS_BELOW)
            sweeps.append((o.lanesmash, stage, below, "greedy", seed, o.runs, "greedy-10"))
    k, n = o.shard
    mine = lambda tasks: [t for i, t in enumerate(tasks) if i % n == k - 1]  # noqa: E731
    return {
        "version": PART_VERSION,
        "options": {"stages": o.stages, "seeds": o.seeds, "runs": o.runs, "campaignTo": last,
                    "campaignSeeds": o.campaign_seeds, "deadEnd": o.dead_end},
        "shard": [k, n],
        "costs": costs,
        "campaigns": ([reference] if k == 1 else []) +
                     run_all(campaign, mine(campaigns), o.jobs, "campaigns"),
        "sweeps": run_all(sweep, mine(sweeps), o.jobs, "sweeps"),
    }


def merge(parts):
    """Joins the shards' results; they must come from one sweep."""
    first = parts[0]
    shards = sorted(p["shard"][0] for p in parts)
    n = first["shard"][1]
    for p in parts:
        if p.get("version") != PART_VERSION or p["options"] != first["options"] or p["shard"][1] != n:
            raise SystemExit("balance: the parts come from different sweeps (options or shard counts differ)")
    if shards != list(range(1, n + 1)):
        raise SystemExit(f"balance: parts of shards {shards} given; a sweep of {n} shards needs all of them")
    return {**first, "shard": [1, 1], "campaigns": [c for p in parts for c in p["campaigns"]],
            "sweeps": [s for p in parts for s in p["sweeps"]]}


# ---------------------------------------------------------------------------------------------------
# The report


def clear_rates(results):
    """{bot: {stage: share of runs cleared}}."""
    counts = {}
    for s in results["sweeps"]:
        c = counts.setdefault(s["bot"], {}).setdefault(s["stage"], [0, 0])
        c[0] += s["clears"]
        c[1] += s["runs"]
    return {bot: {st: c / r for st, (c, r) in sorted(by.items())} for bot, by in counts.items()}


def reference_campaign(results):
    return next(c for c in results["campaigns"] if c["bot"] == "greedy" and c["seed"] == 1)


def targets(results, rates):
    """The tables' targets, each with what the lab measured: (target, measured, met)."""
    out = []

    def band(name, bot, lo_stage, hi_stage, lo, hi):
        pts = {s: r for s, r in rates.get(bot, {}).items() if lo_stage <= s <= hi_stage}
        if not pts:
            out.append((name, "no sampled stage", None))
            return
        inside = [s for s, r in pts.items() if lo <= r <= hi]

        # How far past (or how close to) a bound a rate lies; a bound at 0 % or 100 % is no edge to be near.
        def past(r):
            return max(lo - r if lo > 0 else -1.0, r - hi if hi < 1 else -1.0)

        worst = max(pts.items(), key=lambda kv: past(kv[1]))
        out.append((name, f"{len(inside)}/{len(pts)} stages; worst: stage {worst[0]} at {worst[1]:.0%}",
                    len(inside) == len(pts)))

    band("idle clears stages 1-3", "idle", 1, 3, 1.0, 1.0)
    band("idle clears <= 10% on 6-300 at A(s)", "idle", 6, 300, 0, 0.10)
    band("random clears <= 10% on 6-300 at A(s)", "random", 6, 300, 0, 0.10)
    band("casual clears 50-85% on 6-300 at A(s)", "casual", 6, 300, 0.50, 0.85)
    band("greedy clears >= 95% on every stage at A(s)", "greedy", 1, 300, 0.95, 1.0)
    band("greedy ten levels below A(s) clears <= 60% on 20-300", "greedy-10", 20, 300, 0, 0.60)
    for c in (c for c in results["campaigns"] if c["bot"] == "casual"):
        runs = [s["runs"] for s in c["stages"]]
        mean = sum(runs) / len(runs) if runs else 0
        end = f"dead end at stage {c['deadEnd']}" if c["deadEnd"] else f"reached stage {c['stages'][-1]['stage']}"
        out.append((f"casual campaign (seed {c['seed']}): 1.3-2.5 runs per stage, no dead end",
                    f"{mean:.2f} runs per stage, {end}", 1.3 <= mean <= 2.5 and not c["deadEnd"]))
        # The saw-tooth: every tenth stage is a harder one, so it takes more runs than the stages between.
        tenth = [s["runs"] for s in c["stages"] if s["stage"] % 10 == 0]
        between = [s["runs"] for s in c["stages"] if s["stage"] % 10 and s["stage"] > 5]
        if tenth and between:
            t, b = sum(tenth) / len(tenth), sum(between) / len(between)
            out.append((f"casual campaign (seed {c['seed']}): every tenth stage harder (more runs)",
                        f"{t:.2f} runs on tenth stages, {b:.2f} on the others", t > b))
    return out


def plots(results, rates, out_dir):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    def figure(name, title, ylabel, draw, log=False):
        fig, ax = plt.subplots(figsize=(7, 3.4), dpi=80)
        draw(ax)
        ax.set_title(title, fontsize=10)
        ax.set_xlabel("stage")
        ax.set_ylabel(ylabel)
        if log:
            ax.set_yscale("log")
        ax.grid(alpha=0.3)
        ax.legend(fontsize=8)
        fig.tight_layout()
        fig.savefig(os.path.join(out_dir, name))
        plt.close(fig)
        return name

    names = []

    def clear(ax):
        styles = {"idle": "o-", "random": "s-", "casual": "^-", "greedy": "D-", "greedy-10": "v--"}
        for bot in BOTS + ["greedy-10"]:
            if bot in rates:
                xs = list(rates[bot])
                ax.plot(xs, [100 * rates[bot][s] for s in xs], styles[bot], ms=3, label=bot)
        ax.axhspan(50, 85, color="tab:green", alpha=0.08, label="casual's target")
        ax.set_ylim(-5, 105)

    names.append(figure("clear_rate.png", "Clear rate at A(s) (greedy-10: ten levels below)", "% of runs",
                        clear))

    ref = reference_campaign(results)

    def levels(ax):
        for c in results["campaigns"]:
            if c["seed"] == 1:
                xs = [s["stage"] for s in c["stages"]]
                ax.plot(xs, [s["level"] for s in c["stages"]], label=f"{c['bot']} campaign")
        xs = [s["stage"] for s in ref["stages"]]
        ax.plot(xs, [table_model.expected_level(s) for s in xs], "k--", label="A(s) in the tables' own model")

    names.append(figure("levels.png", "Level on reaching each stage", "level", levels))

    def runs(ax):
        for c in results["campaigns"]:
            xs = [s["stage"] for s in c["stages"]]
            ax.plot(xs, [s["runs"] for s in c["stages"]], ".-" if c["bot"] == "casual" else "-", ms=3,
                    lw=0.8, label=f"{c['bot']} (seed {c['seed']})")
        ax.set_ylim(0, None)

    names.append(figure("runs_per_stage.png", "Runs to clear each stage in a campaign", "runs", runs))

    def gold(ax):
        xs = [s["stage"] for s in ref["stages"]]
        ax.plot(xs, [max(1, s["coin"]) for s in ref["stages"]], label="gold of the clear (greedy)")
        ax.plot(xs, [max(1, s["nextCost"]) for s in ref["stages"]], label="next level's cost")

    names.append(figure("gold.png", "Gold earned per run against the next level's cost", "gold", gold,
                        log=True))
    return names


def report(results, out_dir, with_plots):
    os.makedirs(out_dir, exist_ok=True)
    rates = clear_rates(results)
    o = results["options"]
    ref = reference_campaign(results)
    a = {s["stage"]: s["level"] for s in ref["stages"]}
    lines = [
        "# Balance report",
        "",
        "Written by `tools/balance.py` (see `docs/balance.md`) from the game's own headless runs; do not edit.",
        "",
        f"Sample: stages {', '.join(map(str, o['stages']))}; per stage and bot {o['seeds']} seeds x "
        f"{o['runs']} fresh runs; campaigns to stage {o['campaignTo']} with {o['campaignSeeds']} seed(s) "
        f"per bot (a dead end after {o['deadEnd']} failed runs in a row).",
        "",
        "A(s) is the level of an efficient greedy player (always the highest unlocked stage, every "
        "affordable level bought) when stage s unlocks, from the greedy campaign with seed 1; \"model\" is "
        "A(s) as `tools/gen_tables.py` computes it (every wall broken, every stage cleared at the first try).",
        "",
        "## Targets",
        "",
        "| target | measured | met |",
        "| --- | --- | --- |",
    ]
    for name, measured, met in targets(results, rates):
        lines.append(f"| {name} | {measured} | {'-' if met is None else 'yes' if met else '**no**'} |")
    lines += ["", "## Clear rate by stage (% of runs)", "",
              "| stage | A(s) | model | " + " | ".join(b for b in BOTS + ["greedy-10"] if b in rates) + " |",
              "| ---: | ---: | ---: |" + " ---: |" * sum(b in rates for b in BOTS + ["greedy-10"])]
    for s in o["stages"]:
        if s not in a:
            continue
        cells = [f"{100 * rates[b][s]:.0f}" if s in rates[b] else "" for b in BOTS + ["greedy-10"] if b in rates]
        lines.append(f"| {s} | {a[s]} | {table_model.expected_level(s)} | " + " | ".join(cells) + " |")
    lines += ["", "## Campaigns", "", "| bot | seed | stages cleared | runs per stage | dead end |",
              "| --- | ---: | ---: | ---: | --- |"]
    for c in sorted(results["campaigns"], key=lambda c: (c["bot"], c["seed"])):
        runs = [s["runs"] for s in c["stages"]]
        lines.append(f"| {c['bot']} | {c['seed']} | {len(runs)} | {sum(runs) / max(1, len(runs)):.2f} | "
                     f"{c['deadEnd'] or 'none'} |")
    if with_plots:
        lines += ["", "## Plots", ""]
        for name in plots(results, rates, out_dir):
            lines.append(f"![{name[:-4]}]({name})")
            lines.append("")
    path = os.path.join(out_dir, "report.md")
    with open(path, "w") as f:
        f.write("\n".join(lines).rstrip() + "\n")
    return path


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--lanesmash", default=os.path.join(ROOT, "build", "lanesmash"))
    p.add_argument("--stages", type=parse_stages, default=parse_stages("1,2,3,6,10-300:5"))
    p.add_argument("--seeds", type=int, default=2, help="seeds per stage and bot")
    p.add_argument("--runs", type=int, default=5, help="fresh runs per seed")
    p.add_argument("--campaign-to", type=int, help="last stage of the campaigns (default: the last sampled)")
    p.add_argument("--campaign-seeds", type=int, default=2, help="campaigns per bot (greedy and casual)")
    p.add_argument("--dead-end", type=int, default=10, help="failed runs in a row that end a campaign")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    p.add_argument("--shard", type=parse_shard, default=(1, 1), help="play part K of N (then --part)")
    p.add_argument("--part", help="write this shard's raw results here instead of the report")
    p.add_argument("--merge", nargs="+", metavar="PART", help="join parts and write the report")
    p.add_argument("--out", default=os.path.join(ROOT, "docs", "balance"), help="the report's folder")
    p.add_argument("--no-plots", action="store_true", help="the report's tables only")
    o = p.parse_args()
    if min(o.seeds, o.runs, o.campaign_seeds, o.dead_end, o.jobs) < 1:
        p.error("--seeds, --runs, --campaign-seeds, --dead-end and --jobs need counts >= 1")
    if o.seeds > 999 or o.runs > RUNS_PER_SEED:
        p.error(f"--seeds goes up to 999 and --runs up to {RUNS_PER_SEED}")
    if o.campaign_to is not None and not 1 <= o.campaign_to <= 300:
        p.error("--campaign-to needs a stage from 1 to 300")
    if o.shard[1] > 1 and not o.part:
        p.error("--shard needs --part FILE: a shard's results are merged later with --merge")
    if o.merge:
        parts = []
        for name in o.merge:
            with open(name) as f:
                parts.append(json.load(f))
        results = merge(parts)
    else:
        if not os.access(o.lanesmash, os.X_OK):
            p.error(f"no game at {o.lanesmash}: build it first (scripts/balance does)")
        results = play(o)
        if o.part:
            with open(o.part, "w") as f:
                json.dump(results, f)
            print(f"balance: shard {o.shard[0]}/{o.shard[1]} written to {o.part}")
            return
    print(f"balance: {report(results, o.out, not o.no_plots)}")


if __name__ == "__main__":
    main()
