// The bots' skills on fixed courses: each one plays a whole stage through the touches a finger makes,
// and the test checks the lanes it ran in against the course it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/bot.hpp"
#include "engine/engine.hpp"
#include "engine/ui/text.hpp"
#include "game/course/object_manager.hpp"
#include "game/course/wall_stats.hpp"
#include "game/run/charactor_stats.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/run/player_control.hpp"
#include "game/scenes/scene_contract.hpp"
#include "support/game_harness.hpp"

namespace {

using app::BotKind;

int laneOf(float x) {
    return std::clamp(int(std::lround(x / 3.0f)), -1, 1);
}

// What happened at one wall: the lane the character ran into it in, and the lanes of the blocks the
// greedy rule favours at that moment (the strongest block the shown ATK breaks, else the weakest).
struct Contact {
    int lane;
    std::set<int> ruleLanes;
    bool steered;  // running (not big, not knocked back) over the last stretch before the wall
};

struct Played {
    std::vector<app::WallChoice> choices;
    std::vector<Contact> contacts;
    std::set<int> lanesVisited;
    bool finished = false;
};

// A game on one stage and a bot in it, stepped by the test a frame at a time.
struct BotGame {
    static test::HarnessOptions options(int stage, int level, std::uint64_t seed) {
        test::HarnessOptions o;
        o.stage = stage;
        o.level = level;
        o.seed = seed;
        return o;
    }
    static app::BotPlan plan(int stage, std::uint64_t seed) {
        app::BotPlan p;
        p.stage = stage;
        p.seed = seed;
        return p;
    }
    BotGame(BotKind kind, int stage, int level, std::uint64_t seed)
        : h(options(stage, level, seed)), bot(h.engine, h.context, kind, plan(stage, seed)) {}
    test::GameHarness h;
    app::Bot bot;
};

Played play(BotKind kind, int stage, int level, std::uint64_t seed) {
    BotGame game(kind, stage, level, seed);
    auto& [h, bot] = game;
    Played out;
    std::set<const ls::GameObject*> reached, disturbed;
    for (int f = 0; f < 60 * 240 && !bot.finished(); ++f) {
        bot.beforeFrame(1.0 / 60);
        h.step();
        auto* m = h.context.run;
        if (!m || !m->player || !m->objGenerateComponent) continue;
        ls::Vec3 p = m->player->transform().position();
        out.lanesVisited.insert(laneOf(p.x));
        for (auto* wall : m->objGenerateComponent->wallList) {
            if (!wall || wall->destroyed() || reached.count(wall)) continue;
            if (p.z < wall->transform().position().z - 2.0f) continue;
            reached.insert(wall);
            Contact c{
                laneOf(p.x), {}, m->playerCtrlComponent->State() == game::PlayerControl::MoveState::Run};
            const int atk = m->player->getComponent<game::CharactorStats>()->TotalPower();
            std::vector<std::pair<int, int>> blocks;
            for (int i = 0; i < 3; ++i)
                blocks.emplace_back(laneOf(wall->child(i)->transform().position().x),
                                    wall->child(i)->getComponent<game::WallStats>()->WallHp());
            int best = -1, weakest = 1 << 30;
            for (auto& [lane, hp] : blocks) {
                if (hp <= atk) best = std::max(best, hp);
                weakest = std::min(weakest, hp);
            }
            for (auto& [lane, hp] : blocks)
                if (hp == (best >= 0 ? best : weakest)) c.ruleLanes.insert(lane);
            out.contacts.push_back(c);
        }
    }
    out.choices = bot.choices();
    out.finished = bot.finished();
    return out;
}

TEST(Bot, IdleNeverLeavesTheCentreLane) {
    Played run = play(BotKind::Idle, 1, 1, 3);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.lanesVisited, std::set<int>{0});
    EXPECT_TRUE(run.choices.empty());
    EXPECT_FALSE(run.contacts.empty());
}

TEST(Bot, GreedyRunsIntoTheBlockTheRuleFavours) {
    // Level 1 breaks only the weak block (or a normal one with a power item); level 60 breaks every
    // block, and the rule takes a normal block, never the weak one.
    for (int level : {1, 60}) {
        SCOPED_TRACE(level);
        Played run = play(BotKind::Greedy, 1, level, 7);
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.contacts.size(), 10u);
        // The last wall may come too soon after a knock-back or the end of the big state to reach.
        int steered = 0, followed = 0;
        for (const Contact& c : run.contacts) {
            if (!c.steered) continue;  // big or knocked back just before: no time to steer
            ++steered;
            followed += int(c.ruleLanes.count(c.lane));
        }
        EXPECT_GE(steered, 7);
        EXPECT_GE(followed, steered - 1);
        for (const auto& choice : run.choices) EXPECT_EQ(choice.lane, choice.greedyLane);
    }
}

TEST(Bot, RandomUsesEveryLaneAndRepeatsFromItsSeed) {
    Played a = play(BotKind::Random, 1, 60, 11);
    ASSERT_TRUE(a.finished);
    ASSERT_EQ(a.choices.size(), 10u);
    std::set<int> chosen;
    for (const auto& c : a.choices) chosen.insert(c.lane);
    EXPECT_EQ(chosen, (std::set<int>{-1, 0, 1}));
    EXPECT_EQ(a.lanesVisited, (std::set<int>{-1, 0, 1}));
    // It runs into the lane it chose for each wall.
    for (std::size_t i = 0; i < a.contacts.size() && i < a.choices.size(); ++i)
        if (a.contacts[i].steered) {
            EXPECT_EQ(a.contacts[i].lane, a.choices[i].lane) << "wall " << i;
        }

    Played again = play(BotKind::Random, 1, 60, 11);
    Played other = play(BotKind::Random, 1, 60, 12);
    auto lanes = [](const Played& p) {
        std::vector<int> v;
        for (const auto& c : p.choices) v.push_back(c.lane);
        return v;
    };
    EXPECT_EQ(lanes(again), lanes(a));
    EXPECT_NE(lanes(other), lanes(a));
}

TEST(Bot, CasualTakesGreedysLaneForAboutThreeWallsInFour) {
    // Twenty fixed seeds, up to 200 walls: the share is fixed by the seeds, and 3/4 lies well inside.
    int walls = 0, agreed = 0;
    std::set<int> offsets;  // how far off the wrong lanes were
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Played run = play(BotKind::Casual, 1, 60, seed);
        ASSERT_TRUE(run.finished);
        for (const auto& c : run.choices) {
            ++walls;
            if (c.lane == c.greedyLane)
                ++agreed;
            else
                offsets.insert(c.lane - c.greedyLane);
        }
    }
    ASSERT_GE(walls, 150);  // walls passed while big need no choice
    const double share = double(agreed) / walls;
    EXPECT_GT(share, 0.65);
    EXPECT_LT(share, 0.85);
    EXPECT_GE(offsets.size(), 2u);  // both other lanes are taken, not just a neighbour
}

// The bot goes by the numbers the blocks show, read again whenever they change: once it has seen a
// wall as the next one, and while there is still time to change lanes, the wall's labels are
// rewritten so that another block is the best to break: on every other wall by new words on the
// same labels, on the rest by new labels in place of the old ones.
TEST(Bot, GreedyFollowsTheBlocksNumbersWhenTheyChange) {
    BotGame game(BotKind::Greedy, 1, 60, 7);
    auto& [h, bot] = game;
    std::map<const ls::GameObject*, int> rewritten;  // the wall, the block made the best
    std::set<const ls::GameObject*> seen, reached;
    std::vector<std::pair<int, int>> wantedAndRun;  // per steered wall: the best block's lane, the lane run
    for (int f = 0; f < 60 * 240 && !bot.finished(); ++f) {
        bot.beforeFrame(1.0 / 60);
        h.step();
        auto* m = h.context.run;
        if (!m || !m->player || !m->objGenerateComponent) continue;
        const ls::Vec3 p = m->player->transform().position();
        ls::GameObject* next = nullptr;  // the next wall ahead, as the bot picks it
        for (auto* wall : m->objGenerateComponent->wallList)
            if (wall && wall->activeInHierarchy() && !wall->destroyed() &&
                wall->transform().position().z > p.z + 1.0f) {
                next = wall;
                break;
            }
        if (next && next->childCount() >= 3 && !seen.count(next)) {
            seen.insert(next);  // the bot looks at it in the coming frame
        } else if (next && next->childCount() >= 3 && !rewritten.count(next) &&
                   next->transform().position().z - p.z > 18) {
            const int atk = m->player->getComponent<game::CharactorStats>()->TotalPower();
            int best = 0;  // the block its labels favoured: the strongest the shown ATK breaks
            for (int i = 0, top = -1; i < 3; ++i) {
                const int hp = std::stoi(next->child(i)->getComponentInChildren<ls::Text>()->text.str());
                if (hp <= atk && hp > top) top = hp, best = i;
            }
            const int target = (best + 1 + int(rewritten.size() % 2)) % 3;
            const bool replace = rewritten.size() % 2 == 1;
            for (int i = 0; i < 3; ++i) {
                auto* label = next->child(i)->getComponentInChildren<ls::Text>();
                const std::string shown = i == target ? std::to_string(atk) : "1";
                if (!replace) {
                    label->text = shown;
                } else {
                    ls::GameObject& holder = label->gameObject();
                    h.engine.destroy(*label);
                    holder.addComponent<ls::Text>().text = shown;
                }
            }
            rewritten[next] = target;
        }
        for (auto [wall, target] : rewritten) {
            if (reached.count(wall) || wall->transform().position().z - p.z > 2) continue;
            reached.insert(wall);
            if (m->playerCtrlComponent->State() == game::PlayerControl::MoveState::Run)
                wantedAndRun.emplace_back(laneOf(wall->child(target)->transform().position().x), laneOf(p.x));
        }
    }
    ASSERT_TRUE(bot.finished());
    ASSERT_GE(wantedAndRun.size(), 6u);
    int followed = 0;
    for (auto [wanted, ran] : wantedAndRun) followed += int(wanted == ran);
    EXPECT_GE(followed, int(wantedAndRun.size()) - 1) << wantedAndRun.size();
}

// Items that turn up on the course after the bot first looked for them are seen: a growth item put in
// another lane ahead draws the greedy bot there, and once it is gone the bot stops heading for it.
TEST(Bot, GreedyHeadsForAnItemThatTurnsUpAhead) {
    BotGame game(BotKind::Greedy, 1, 60, 7);
    auto& [h, bot] = game;
    ls::GameObject* item = nullptr;
    int wantedLane = 0, placed = 0, followed = 0;
    for (int f = 0; f < 60 * 240 && !bot.finished(); ++f) {
        bot.beforeFrame(1.0 / 60);
        h.step();
        auto* m = h.context.run;
        if (!m || !m->player || !m->objGenerateComponent) continue;
        if (m->playerCtrlComponent->State() != game::PlayerControl::MoveState::Run) continue;
        const ls::Vec3 p = m->player->transform().position();
        if (item && item->transform().position().z < p.z + 0.5f) {
            followed += int(laneOf(p.x) == wantedLane);
            h.engine.destroy(*item);  // picked up, as far as the bot can tell
            item = nullptr;
            continue;
        }
        if (item || placed >= 4) continue;
        ls::GameObject* next = nullptr;  // the next wall ahead
        for (auto* wall : m->objGenerateComponent->wallList)
            if (wall && wall->activeInHierarchy() && wall->transform().position().z > p.z + 1.0f) {
                next = wall;
                break;
            }
        if (!next || next->childCount() < 3 || next->transform().position().z - p.z < 17) continue;
        // Only while the bot already runs in the lane of the wall's best block: it would stay there.
        const int atk = m->player->getComponent<game::CharactorStats>()->TotalPower();
        int bestHp = -1, bestLane = 0;
        for (int i = 0; i < 3; ++i) {
            const int hp = next->child(i)->getComponent<game::WallStats>()->WallHp();
            if (hp <= atk && hp > bestHp) {
                bestHp = hp;
                bestLane = laneOf(next->child(i)->transform().position().x);
            }
        }
        if (bestHp < 0 || laneOf(p.x) != bestLane) continue;
        wantedLane = laneOf(p.x) == 0 ? 1 : 0;  // a neighbouring lane
        item = &h.engine.createObject("Bait");
        item->setTag(game::tags::kBigItem);
        item->transform().setPosition({3.0f * float(wantedLane), 0, p.z + 14});
        ++placed;
    }
    ASSERT_TRUE(bot.finished());
    ASSERT_GE(placed, 3);
    EXPECT_EQ(followed, placed);
}

// A window that loses the focus pauses the run; the bot, like a player back at the window, presses
// RESUME after a while and plays the stage to its end. Twice, at uneven frame times.
TEST(Bot, ResumesARunPausedByAFocusLoss) {
    BotGame game(BotKind::Greedy, 1, 60, 7);
    auto& [h, bot] = game;
    int focusLosses = 0, pausedFrames = 0;
    double sinceLoss = 0;
    for (int f = 0; f < 60 * 240 && !bot.finished(); ++f) {
        const double dt = f % 3 == 0 ? 1.0 / 45 : 1.0 / 75;
        auto* m = h.context.run;
        const bool running =
            m && (m->GameState() == game::InGameState::Start || m->GameState() == game::InGameState::Play);
        if (running && focusLosses < 2 && (sinceLoss += dt) > 6) {
            h.engine.input().focusLost();
            ++focusLosses;
            sinceLoss = 0;
        }
        bot.beforeFrame(dt);
        h.engine.runFrame(dt);
        if (m && m->GameState() == game::InGameState::Pause) ++pausedFrames;
    }
    EXPECT_EQ(focusLosses, 2);
    EXPECT_GT(pausedFrames, 2 * 60) << "each pause lasts a player's while";
    ASSERT_TRUE(bot.finished()) << "the bot never went on from the pause";
    EXPECT_TRUE(h.ui().gameClearUI->activeInHierarchy());
}

}  // namespace
