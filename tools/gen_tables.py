#!/usr/bin/env python3
"""Generates the design tables data/StageLvDesign.csv and data/PlayerLvDesign.csv.

The curves are tied together by an "expected level" L(s) for each stage s: weak blocks sit just below the
attack power of that level, normal blocks need a power item or a few more levels, and the clear gold is
chosen so that a player who clears every stage once with a modest combo can afford L(s) on reaching s.
The script simulates that player and fails if any rule of the game or of the economy is broken.

Usage: tools/gen_tables.py [--out DATA_DIR] [--check]
  --check  only verify that the files in DATA_DIR match what would be generated.
"""

import argparse
import math
import os
import sys

ROWS = 300
START_LEVEL = 1
START_GOLD = 500
FIRST_STAGES = 5  # clearable at level 1
SIM_COMBO_SHARE = 0.7  # share of the walls the simulated player breaks in a row

# Hard limits of play.
BIG_ITEM_POWER = 99999  # breaks every block, so no block may have more hit points
POWER_ITEM_FACTOR = 4
MAX_ATK = 24999  # 4x must stay within the big item's power
MAX_PLAYER_HP = 1_000_000
MAX_CLEAR_GOLD = 40_000
MAX_COST = 5_000_000

STAGE_COLUMNS = ["Stage", "Totalwalls", "NormalWallHP", "WeakWallHP", "MinATKPAC", "MaxATKPAC", "MinHealPAC",
                 "MaxHealPAC", "ClearBasicGold"]
PLAYER_COLUMNS = ["Level", "PlayerATK", "PlayerHP", "CostGoldLvUp"]


# Player curves -------------------------------------------------------------------------------------------

ATK_GROWTH = 1.0262  # the exponential part takes ATK from 10 to about 24000 at level 300


def atk(level):
    # A linear part keeps the first level-ups noticeable, the exponential part carries the late game.
    return int(round(10 + 4 * (level - 1) + 10 * (ATK_GROWTH ** (level - 1) - 1)))


def player_hp(level):
    # About ten clean misses' worth of the level's power, plus a cushion for the first stages.
    return 100 + 10 * atk(level)


def level_cost(level):
    # Gold to go from this level to the next: 40 at level 1, about 2.5 million near the top.
    return int(round(40 * 1.0375 ** (level - 1) + 10 * (level - 1)))


# Stage curves --------------------------------------------------------------------------------------------

def expected_level(stage):
    if stage <= FIRST_STAGES:
        return 1
    return min(ROWS, 1 + int(round((stage - FIRST_STAGES) * 0.95)))


def walls(stage):
    if stage <= 30:
        return 10
    if stage <= 90:
        return 15
    if stage <= 180:
        return 20
    return 25


def block_hp(stage):
    """(weak, normal) hit points."""
    if stage <= FIRST_STAGES:
        base = atk(1)
        weak = base - (FIRST_STAGES - stage)  # 6..10: the weak block always breaks at level 1
        normal = int(round(base * (1.4 + 0.5 * stage)))  # 19..39: a power item breaks it
        return weak, min(normal, POWER_ITEM_FACTOR * base)
    power = atk(expected_level(stage))
    weak = max(1, int(math.floor(power * 0.92)))
    # Normal blocks grow from 1.5x to 3.5x of the expected power over the game, with a small wave so that
    # neighbouring stages do not feel the same.
    progress = (stage - FIRST_STAGES) / (ROWS - FIRST_STAGES)
    factor = 1.5 + 2.0 * progress + 0.15 * math.sin(stage * 0.9)
    factor = min(3.5, max(1.5, factor))
    normal = max(weak + 1, int(round(power * factor)))
    return weak, normal


def items(stage):
    """(min power, max power, min heal, max heal)."""
    extra = (stage - 1) * 5 // ROWS  # 0 early, up to 4 late
    power_min = 1 + extra
    heal_min = 1 + extra // 2
    return power_min, power_min + 1, heal_min, heal_min + 1


def combo(stage):
    return max(1, int(round(walls(stage) * SIM_COMBO_SHARE)))


def gold_needed_to_reach(level):
    return sum(level_cost(l) for l in range(1, level))


def clear_gold(stage):
    # Pay for the levels the next stage expects, with a margin so that a weaker run still keeps up.
    here = gold_needed_to_reach(expected_level(stage))
    nxt = gold_needed_to_reach(expected_level(min(ROWS, stage + 1)))
    need = max(nxt - here, level_cost(expected_level(stage)) // 2)
    return min(MAX_CLEAR_GOLD, max(10, int(math.ceil(need * 1.15 / combo(stage)))))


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


def check(stages, players):
    problems = []

    def need(ok, text):
        if not ok:
            problems.append(text)

    for l, a, hp, cost in players:
        need(0 < a <= MAX_ATK, f"level {l}: PlayerATK {a}")
        need(0 < hp <= MAX_PLAYER_HP, f"level {l}: PlayerHP {hp}")
        need(0 <= cost <= MAX_COST, f"level {l}: CostGoldLvUp {cost}")
        if l > 1:
            need(a > players[l - 2][1], f"level {l}: PlayerATK does not grow")
    for s, w, normal, weak, pmin, pmax, hmin, hmax, gold in stages:
        need(w in (10, 15, 20, 25), f"stage {s}: Totalwalls {w}")
        need(0 < weak < normal <= BIG_ITEM_POWER, f"stage {s}: block HP {weak}/{normal}")
        need(0 <= pmin <= pmax and 0 <= hmin <= hmax, f"stage {s}: item ranges")
        need(pmax + hmax + 1 <= 3 * (w - 1), f"stage {s}: too many items for {w} walls")
        need(0 <= gold <= MAX_CLEAR_GOLD, f"stage {s}: ClearBasicGold {gold}")
        level = expected_level(s)
        power = players[level - 1][1]
        need(weak <= power, f"stage {s}: weak block {weak} above ATK {power} of level {level}")
        need(normal <= POWER_ITEM_FACTOR * power or s > FIRST_STAGES,
             f"stage {s}: normal block not breakable with a power item")
        if s <= FIRST_STAGES:
            need(normal > power, f"stage {s}: normal block {normal} breaks without a power item")
        else:
            need(1.5 * power <= normal + 1 and normal <= 3.5 * power + 1,
                 f"stage {s}: normal block {normal} outside 1.5x..3.5x ATK {power}")
    need(players[-1][1] * POWER_ITEM_FACTOR <= BIG_ITEM_POWER, "power item at level 300 beyond 99999")

    # The plain economy: clear each stage once in order with the simulated combo, buy levels greedily.
    level, gold = START_LEVEL, START_GOLD
    worst_margin = None
    for s, w, *_rest, base_gold in stages:
        while level < ROWS and gold >= players[level - 1][3]:
            gold -= players[level - 1][3]
            level += 1
        margin = level - expected_level(s)
        worst_margin = margin if worst_margin is None else min(worst_margin, margin)
        need(margin >= 0, f"stage {s}: simulated player is level {level}, expected {expected_level(s)}")
        gold += base_gold * combo(s)
        need(gold < 2 ** 31, f"stage {s}: gold overflows")
    return problems, level, worst_margin


def csv_text(columns, rows):
    lines = [",".join(columns)] + [",".join(str(v) for v in row) for row in rows]
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(here, "..", "data"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    stages, players = stage_rows(), player_rows()
    problems, final_level, worst_margin = check(stages, players)
    if problems:
        for p in problems[:20]:
            print("gen_tables: " + p, file=sys.stderr)
        print(f"gen_tables: {len(problems)} problem(s)", file=sys.stderr)
        return 1

    files = {"StageLvDesign.csv": csv_text(STAGE_COLUMNS, stages),
             "PlayerLvDesign.csv": csv_text(PLAYER_COLUMNS, players)}
    for name, text in files.items():
        path = os.path.join(args.out, name)
        if args.check:
            with open(path, newline="") as f:
                if f.read() != text:
                    print(f"gen_tables: {path} is out of date", file=sys.stderr)
                    return 1
        else:
            with open(path, "w", newline="") as f:
                f.write(text)

    print("stage  walls  weak  normal  items(P/H)  gold  exp.lv  ATK(lv)")
    for s in (1, 5, 6, 10, 30, 31, 60, 90, 91, 150, 180, 181, 240, 300):
        _, w, normal, weak, pmin, pmax, hmin, hmax, gold = stages[s - 1]
        lv = expected_level(s)
        print(f"{s:5} {w:6} {weak:5} {normal:7}  {pmin}-{pmax}/{hmin}-{hmax}  {gold:7} {lv:6} {atk(lv):7}")
    print(f"simulated player: level {final_level} after stage {ROWS}, never behind the curve "
          f"(least lead {worst_margin} levels)")
    print(f"level 300: ATK {atk(ROWS)}, HP {player_hp(ROWS)}; dearest level-up {max(r[3] for r in players)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
