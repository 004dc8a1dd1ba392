#!/usr/bin/env python3
"""The design tables' model: the player's curves (attack, hit points, level costs), the stage curves (walls,
items, clear gold, block hit points) and A(s), the level of an efficient player when stage s unlocks.

tools/gen_tables.py writes and checks the tables from it; tools/balance.py compares its runs with A(s).
"""

import functools
import math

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
