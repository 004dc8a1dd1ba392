#!/usr/bin/env python3
"""Generates the design tables data/StageLvDesign.csv and data/PlayerLvDesign.csv.

The curves are tied together by A(s), the level of an efficient player when stage s unlocks (it breaks
every wall, clears every stage at the first try and buys every level it can afford), which the script
computes from the tables it makes. Weak blocks break from three levels below A(s); a normal block takes a
fixed number of failed hits to lose all hit points at A(s), by wall count, and every tenth stage is a
harder one. The script fails if any rule of the game or the shape of the curves is broken, and with --lab
if the balance lab (tools/balance.py) measures a missed target on the given sample.

Usage: tools/gen_tables.py [--out DATA_DIR] [--check] [--lab STAGES [--seeds N] [--runs N]
                           [--campaign-to S] [--jobs J] [--lanesmash PATH] [--verbose]]
  --check  only verify that the files in DATA_DIR match what would be generated.
  --lab    play the tables to be written on these stages first (see docs/balance.md).
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table_model import (  # noqa: E402  (beside this script)
    BIG_ITEM_POWER,
    FIRST_REAL_STAGE,
    MAX_ATK,
    MAX_CLEAR_GOLD,
    MAX_COST,
    MAX_PLAYER_HP,
    PLAYER_COLUMNS,
    POWER_ITEM_FACTOR,
    ROWS,
    STAGE_COLUMNS,
    START_GOLD,
    TUTORIAL_STAGES,
    atk,
    block_hp,
    clear_gold,
    efficient_levels,
    items,
    level_cost,
    player_hp,
    walls,
)


# Tables and checks ---------------------------------------------------------------------------------------

def stage_rows():
    rows = []
    for s in range(1, ROWS + 1):
        weak, normal = block_hp(s)
        pmin, pmax, hmin, hmax = items(s)
        rows.append([s, walls(s), normal, weak, pmin, pmax, hmin, hmax, clear_gold(s)])
    return rows


def player_rows():
    return [[l, atk(l), player_hp(l), level_cost(l)] for l in range(1, ROWS + 1)]


MAX_DROP_AT_LONGER_COURSE = 0.25


def check(stages, players):
    """The rules of play and the shape of the curves; a list of problems."""
    problems = []

    def need(ok, text):
        if not ok:
            problems.append(text)

    for l, a, hp, cost in players:
        need(0 < a <= MAX_ATK, f"level {l}: PlayerATK {a}")
        need(0 < hp <= MAX_PLAYER_HP, f"level {l}: PlayerHP {hp}")
        need(0 < cost <= MAX_COST, f"level {l}: CostGoldLvUp {cost}")
        if l > 1:
            need(a > players[l - 2][1], f"level {l}: PlayerATK does not grow")
            need(cost >= players[l - 2][3], f"level {l}: CostGoldLvUp falls")
    need(players[-1][1] * POWER_ITEM_FACTOR <= BIG_ITEM_POWER, "power item at level 300 beyond 99999")
    need(players[0][3] > START_GOLD, "the starting gold buys a level before the first stage")
    levels = efficient_levels([r[8] for r in stages], [p[3] for p in players])
    for (s, w, normal, weak, pmin, pmax, hmin, hmax, gold), level in zip(stages, levels):
        need(w in (10, 15, 20, 25), f"stage {s}: Totalwalls {w}")
        need(0 < weak < normal <= BIG_ITEM_POWER, f"stage {s}: block HP {weak}/{normal}")
        need(0 <= pmin <= pmax and 0 <= hmin <= hmax, f"stage {s}: item ranges")
        need(pmax + hmax + 1 <= 3 * (w - 1), f"stage {s}: too many items for {w} walls")
        need(0 < gold <= MAX_CLEAR_GOLD, f"stage {s}: ClearBasicGold {gold}")
        power = players[level - 1][1]
        need(weak <= power, f"stage {s}: weak block {weak} above ATK {power} of level {level}")
        need(normal > power, f"stage {s}: normal block {normal} breaks without a power item at level {level}")
        if s <= TUTORIAL_STAGES:
            need(normal <= POWER_ITEM_FACTOR * players[0][1], f"stage {s}: normal block beyond a power item")
    # No dip: among the ordinary stages, a normal block never falls below the last stage's, except where the
    # course grows by five walls (then by at most MAX_DROP_AT_LONGER_COURSE, for the same hits to die).
    # The saw-tooth: every tenth stage takes fewer failed hits to lose, or as many that each cost more.
    def hits(s):
        _, _, normal, *_rest = stages[s - 1]
        _, power, hp, _ = players[levels[s - 1] - 1]
        damage = normal - power
        return math.ceil(hp / damage), damage / hp

    ordinary = [s for s in range(FIRST_REAL_STAGE - 1, ROWS + 1) if s % 10]
    for prev, cur in zip(ordinary, ordinary[1:]):
        was, now = stages[prev - 1][2], stages[cur - 1][2]
        longer = stages[cur - 1][1] > stages[prev - 1][1]
        need(now >= was or (longer and now >= (1 - MAX_DROP_AT_LONGER_COURSE) * was),
             f"stage {cur}: normal block {now} after {was} on stage {prev}")
    for s in range(10, ROWS + 1, 10):
        for other in (s - 1, s + 1):
            if other <= ROWS:
                (h, d), (oh, od) = hits(s), hits(other)
                need(h < oh or (h == oh and d > od), f"stage {s}: not harder than stage {other}")
    return problems, levels


def csv_text(columns, rows):
    lines = [",".join(columns)] + [",".join(str(v) for v in row) for row in rows]
    return "\n".join(lines) + "\n"


def lab_targets(stages, players, o):
    """Plays the tables with the balance lab on a sample (o: lanesmash, lab_stages, seeds, runs,
    campaign_to, jobs) and returns (the lab's results, [(target, measured, met)])."""
    import tempfile
    import balance  # noqa: E402  (beside this script)

    folder = tempfile.mkdtemp(prefix="lanesmash-tables-")
    old = os.environ.get("LANESMASH_RESOURCE_DIR")
    try:
        for name, text in tables_text(stages, players).items():
            with open(os.path.join(folder, name), "w", newline="") as f:
                f.write(text)
        os.environ["LANESMASH_RESOURCE_DIR"] = folder
        lab = argparse.Namespace(lanesmash=o.lanesmash, stages=o.lab_stages, seeds=o.seeds, runs=o.runs,
                                 campaign_to=o.campaign_to, campaign_seeds=1, dead_end=10, jobs=o.jobs,
                                 shard=(1, 1))
        results = balance.play(lab)
    finally:
        if old is None:
            os.environ.pop("LANESMASH_RESOURCE_DIR", None)
        else:
            os.environ["LANESMASH_RESOURCE_DIR"] = old
        import shutil
        shutil.rmtree(folder, ignore_errors=True)
    return results, balance.targets(results, balance.clear_rates(results))


def tables_text(stages, players):
    return {"StageLvDesign.csv": csv_text(STAGE_COLUMNS, stages),
            "PlayerLvDesign.csv": csv_text(PLAYER_COLUMNS, players)}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, here)
    import balance  # noqa: E402

    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(here, "..", "data"))
    parser.add_argument("--check", action="store_true", help="only verify that the files in --out are current")
    parser.add_argument("--lab", dest="lab_stages", type=balance.parse_stages, metavar="STAGES",
                        help="also play the tables on these stages with the balance lab and check the "
                             "targets (e.g. 1,2,3,6,10-300:10)")
    parser.add_argument("--lanesmash", default=os.path.join(here, "..", "build", "lanesmash"))
    parser.add_argument("--seeds", type=int, default=2)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--campaign-to", type=int)
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    parser.add_argument("--verbose", action="store_true", help="with --lab: print the clear rates")
    args = parser.parse_args()
    if args.lab_stages and not (1 <= args.seeds <= 999 and 1 <= args.runs <= balance.RUNS_PER_SEED):
        parser.error(f"--seeds goes from 1 to 999 and --runs from 1 to {balance.RUNS_PER_SEED}")

    stages, players = stage_rows(), player_rows()
    problems, levels = check(stages, players)
    if problems:
        for p in problems[:20]:
            print("gen_tables: " + p, file=sys.stderr)
        print(f"gen_tables: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    if args.lab_stages:
        results, met = lab_targets(stages, players, args)
        if args.verbose:
            rates = balance.clear_rates(results)
            ref = balance.reference_campaign(results)
            a = {s["stage"]: s["level"] for s in ref["stages"]}
            print("stage A(s) lab/model  " + "  ".join(f"{b:>9}" for b in rates))
            for s in args.lab_stages:
                if s in a:
                    print(f"{s:5} {a[s]:4}/{levels[s - 1]:<4}     " +
                          "  ".join(f"{100 * rates[b].get(s, float('nan')):9.0f}" for b in rates))
            for c in results["campaigns"]:
                print(c["bot"], c["seed"], "dead end", c["deadEnd"], "stages", len(c["stages"]),
                      "runs/stage", round(sum(x["runs"] for x in c["stages"]) / max(1, len(c["stages"])), 2),
                      "levels", [x["level"] for x in c["stages"]][::10])
        bad = [m for m in met if m[2] is False]
        for name, measured, ok in met:
            print(f"gen_tables: {'met' if ok else 'MISSED' if ok is False else 'n/a'}: {name}: {measured}")
        if bad:
            print(f"gen_tables: {len(bad)} target(s) missed on the lab's sample", file=sys.stderr)
            return 1

    for name, text in tables_text(stages, players).items():
        path = os.path.join(args.out, name)
        if args.check:
            with open(path, newline="") as f:
                if f.read() != text:
                    print(f"gen_tables: {path} is out of date", file=sys.stderr)
                    return 1
        else:
            with open(path, "w", newline="") as f:
                f.write(text)

    print("stage  walls  weak  normal  items(P/H)  gold  A(s)  ATK  HP")
    for s in (1, 2, 3, 4, 5, 6, 10, 20, 30, 31, 60, 90, 91, 150, 180, 181, 240, 300):
        _, w, normal, weak, pmin, pmax, hmin, hmax, gold = stages[s - 1]
        lv = levels[s - 1]
        print(f"{s:5} {w:6} {weak:5} {normal:7}  {pmin}-{pmax}/{hmin}-{hmax}  {gold:9} {lv:4} {atk(lv):5} "
              f"{player_hp(lv):5}")
    print(f"efficient player: level {levels[-1]} at stage {ROWS}; level 300: ATK {atk(ROWS)}, "
          f"HP {player_hp(ROWS)}; dearest level-up {max(r[3] for r in players)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
