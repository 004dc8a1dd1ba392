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
import functools
import math
import os
import sys

ROWS = 300
START_LEVEL = 1
START_GOLD = 500

# Hard limits of play.
BIG_ITEM_POWER = 99999  # breaks every block, so no block may have more hit points
POWER_ITEM_FACTOR = 4
MAX_ATK = 24999  # 4x must stay within the big item's power
MAX_PLAYER_HP = 1_000_000
MAX_CLEAR_GOLD = 10_000_000  # x 25 walls stays far inside the 32-bit gold

STAGE_COLUMNS = ["Stage", "Totalwalls", "NormalWallHP", "WeakWallHP", "MinATKPAC", "MaxATKPAC", "MinHealPAC",
                 "MaxHealPAC", "ClearBasicGold"]
PLAYER_COLUMNS = ["Level", "PlayerATK", "PlayerHP", "CostGoldLvUp"]


# Player curves -------------------------------------------------------------------------------------------

# Each level multiplies the level-up cost by COST_GROWTH. The steep growth keeps a weaker player close
# behind: with a share q of an efficient player's gold one is log(1 / q) / log(COST_GROWTH) levels behind.
FIRST_COST = 600  # above the 500 starting gold: stage 1 is played at level 1
COST_GROWTH = (2.0, 3.0)  # up to COST_LEVEL, then beyond
COST_LEVEL = 10
MAX_COST = 1_000_000_000  # levels past the campaign's last one all cost this much

# Attack power grows fast over the first levels (so that ten levels below is a real handicap from
# stage 20 on), then steadily while the campaign climbs, then slowly for players who keep buying levels.
EARLY_LEVEL, EARLY_GROWTH = 8, 1.3
LATE_LEVEL, ATK_GROWTH = 18, 1.15
ATK_LATE_GROWTH = 1.008
# Hit points per point of attack power, from the first level to LATE_LEVEL. With 9, a power item (x4)
# breaks a normal block of a course of 15 walls or more, so that taking one is worth a swipe.
HP_PER_ATK = (9.0, 9.0)


def atk(level):
    x = 10.0
    for l in range(2, level + 1):
        x *= EARLY_GROWTH if l <= EARLY_LEVEL else ATK_GROWTH if l <= LATE_LEVEL else ATK_LATE_GROWTH
    return int(round(x))


def player_hp(level):
    t = min(1.0, (level - 1) / (LATE_LEVEL - 1))
    return int(round((HP_PER_ATK[0] + (HP_PER_ATK[1] - HP_PER_ATK[0]) * t) * atk(level)))


def level_cost(level):
    """Gold to go from this level to the next."""
    early = min(level, COST_LEVEL) - 1
    late = max(0, level - COST_LEVEL)
    return int(min(MAX_COST, round(FIRST_COST * COST_GROWTH[0] ** early * COST_GROWTH[1] ** late)))


# Stage curves --------------------------------------------------------------------------------------------

TUTORIAL_STAGES = 3  # the idle player clears these
FIRST_REAL_STAGE = 6  # from here on the targets hold
# The level curve the clear gold pays for: a fast climb through the first stages (so that ten levels
# below is a real handicap from stage 20 on), then a slow one.
LEVEL_KNOTS = [(1, 1.0), (20, 10.5), (300, 17.5)]
WEAK_LAG = 3  # the weak block breaks from this many levels below the efficient player's level
# Failed hits on normal blocks that take the efficient player's full hit points, per wall count, on an
# ordinary stage and on every tenth stage (a harder one).
HITS_TO_DIE = {15: (4, 4), 20: (5, 5), 25: (6, 6)}
# Where in its band the damage of a hit lies: 0 just enough for that many hits, towards 1 just short of
# one hit fewer. Low damage forgives a player who is a level behind; high damage does not.
ORDINARY_DAMAGE, HARD_DAMAGE, SAME_HITS_HARD_DAMAGE = 0.05, 0.05, 0.85


# Course lengths. Ten walls only for the first stages, which teach: on a ten-wall course one lucky big item
# (seven seconds of breaking everything, three or four walls) decides too much of the run, and a player who
# never steers clears about 7 % of runs whatever the blocks' numbers (2 % when two failed hits lose, but
# then a casual player clears under half). Fifteen walls part the two: about 2 % against 70 %.
LAST_SHORT_STAGE = FIRST_REAL_STAGE - 1


def walls(stage):
    if stage <= LAST_SHORT_STAGE:
        return 10
    if stage <= 90:
        return 15
    if stage <= 180:
        return 20
    return 25


def items(stage):
    """(min power, max power, min heal, max heal)."""
    extra = (stage - 1) * 5 // ROWS  # 0 early, up to 4 late
    power_min = 1 + extra
    # Courses of 20 walls or more carry at least two heal items: with one or two on stages 91-120, a casual
    # player a level behind (as in a campaign) cleared 40 % of runs, and a campaign came near a dead end.
    heal_min = max(1 + extra // 2, 2 if walls(stage) >= 20 else 1)
    return power_min, power_min + 1, heal_min, heal_min + 1


def target_level(stage):
    """The (fractional) level the clear gold aims at when `stage` unlocks."""
    for (s0, l0), (s1, l1) in zip(LEVEL_KNOTS, LEVEL_KNOTS[1:]):
        if stage <= s1:
            return l0 + (l1 - l0) * (stage - s0) / (s1 - s0)
    return LEVEL_KNOTS[-1][1]


# Gold per level-up interval: the stages played at one level pay for the next with this much to spare, so
# that a clear with a broken combo now and then still buys the level on time; the last stage of the
# interval pays LAST_STAGE_SHARE of it, so that the spare never buys the level a stage early.
SPARE = 0.35
LAST_STAGE_SHARE = 0.5


@functools.lru_cache(maxsize=None)
def stage_pay():
    """Gold that each stage's clear pays an efficient player, per stage (index 0 is stage 1)."""
    first = {}  # level -> first stage played at it
    for stage in range(1, ROWS + 1):
        level = int(math.floor(target_level(stage) + 1e-9))
        first.setdefault(level, stage)
    levels = sorted(first)
    pay = [0.0] * ROWS
    left = START_GOLD
    for level, nxt in zip(levels, levels[1:]):
        stages = list(range(first[level], first[nxt]))
        # Several levels at once are bought at the stage before the first one played at `nxt`.
        need = sum(level_cost(l) for l in range(level, nxt)) * (1 + SPARE) - left
        left = sum(level_cost(l) for l in range(level, nxt)) * SPARE
        if len(stages) == 1:
            pay[stages[0] - 1] = need
            continue
        last = need * max(LAST_STAGE_SHARE, 1 / len(stages))
        for st in stages[:-1]:
            pay[st - 1] = (need - last) / (len(stages) - 1)
        pay[stages[-1] - 1] = last
    # After the last level-up of the campaign, half a level's worth over the remaining stages.
    rest = list(range(first[levels[-1]], ROWS + 1))
    for st in rest:
        pay[st - 1] = 0.5 * level_cost(levels[-1]) / len(rest)
    return pay


def clear_gold(stage):
    # An efficient player breaks every wall, so a clear pays ClearBasicGold x Totalwalls.
    return max(10, int(math.ceil(stage_pay()[stage - 1] / walls(stage))))


def efficient_levels(clear_golds, costs):
    """A(s) for each stage: the level of a player who breaks every wall, clears each stage at the first
    try and buys every level it can afford before playing the next stage."""
    level, gold, out = START_LEVEL, START_GOLD, []
    for s, cg in enumerate(clear_golds, 1):
        while level < ROWS and gold >= costs[level - 1]:
            gold -= costs[level - 1]
            level += 1
        out.append(level)
        gold = min(2 ** 31 - 1, gold + cg * walls(s))
    return out


_EXPECTED = None


def expected_level(stage):
    """A(s) of the generated tables."""
    global _EXPECTED
    if _EXPECTED is None:
        _EXPECTED = efficient_levels([clear_gold(s) for s in range(1, ROWS + 1)],
                                     [level_cost(l) for l in range(1, ROWS + 1)])
    return _EXPECTED[stage - 1]


def misses_to_die(stage):
    """Hit points over the damage of one failed hit on a normal block, at A(s)."""
    ordinary, hard = HITS_TO_DIE[walls(stage)]
    if stage % 10:
        return ordinary - ORDINARY_DAMAGE
    # As many hits as an ordinary stage, each near the next band: a player a level behind has one fewer.
    return hard - (HARD_DAMAGE if hard < ordinary else SAME_HITS_HARD_DAMAGE)


@functools.lru_cache(maxsize=None)
def block_hp(stage):
    """(weak, normal) hit points."""
    level = expected_level(stage)
    power = atk(level)
    if stage < FIRST_REAL_STAGE:
        # The first stages teach: the weak block breaks, a normal block costs a few hit points; from the
        # fourth stage on they climb towards the sixth.
        weak = min(power, atk(1))
        first = power + max(1, player_hp(level) // 25)
        if stage <= TUTORIAL_STAGES:
            return weak, first
        _, n6 = block_hp(FIRST_REAL_STAGE)
        t = (stage - TUTORIAL_STAGES) / (FIRST_REAL_STAGE - TUTORIAL_STAGES)
        return weak, int(round(first + (n6 - first) * t))
    weak = atk(max(1, level - WEAK_LAG))
    normal = power + int(math.ceil(player_hp(level) / misses_to_die(stage)))
    return weak, max(weak + 1, normal)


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
