#include "app/bot.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/context/run_context.hpp"
#include "game/course/object_manager.hpp"
#include "game/presentation/hp_bar_view.hpp"
#include "game/presentation/in_game_ui_manager.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/run/player_control.hpp"
#include "game/scenes/scene_contract.hpp"

namespace app {

namespace {

using game::PlayerControl;

int laneOf(float x) {
    return std::clamp(int(std::lround(x / 3.0f)), -1, 1);
}

bool shown(const ls::GameObject* o) {
    return o && o->activeInHierarchy() && !o->destroyed();
}

}  // namespace

const char* botName(BotKind kind) {
    switch (kind) {
        case BotKind::Idle:
            return "idle";
        case BotKind::Greedy:
            return "greedy";
        case BotKind::Random:
            return "random";
        case BotKind::Casual:
            return "casual";
    }
    return "greedy";
}

std::optional<BotKind> botKindNamed(const std::string& name) {
    for (BotKind k : {BotKind::Idle, BotKind::Greedy, BotKind::Random, BotKind::Casual})
        if (name == botName(k)) return k;
    return std::nullopt;
}

Bot::Bot(ls::Engine& engine, const game::RunContext& context, BotKind kind, BotPlan plan)
    : engine_(&engine), context_(&context), kind_(kind), plan_(plan), random_(plan.seed ^ 0xb07b07b07ull) {}

// ---------------------------------------------------------------------------------------------
// Touches

namespace {
// A finger's times: a tap lasts this long, a swipe from kSwipeShortest to kSwipeLongest.
constexpr double kTapSeconds = 0.08, kSwipeShortest = 0.1, kSwipeLongest = 0.2;
// How long the bot leaves a run paused before it resumes it.
constexpr double kResumeAfterSeconds = 3;
// Evenly spread in [0, 1) without a pattern that lines up with any clock.
double spread(int n) {
    const double x = double(n) * 0.6180339887498949;
    return x - double(std::int64_t(x));
}
}  // namespace

// The finger lands somewhere inside the coming frame, stays `seconds`, and the bot then waits `pause`.
void Bot::touch(ls::Vec2 from, ls::Vec2 to, double seconds, double pause) {
    ++gestures_;
    gesture_ = ls::Gesture(0, from, to, seconds, spread(gestures_ * 7) / 60);
    cooldown_ = pause;
}

void Bot::press(const ls::GameObject& button) {
    ls::Vec2 c = engine_->ui().screenCenter(button);
    touch(c, c, kTapSeconds, 0.1);
}

void Bot::swipe(int direction) {
    ls::Vec2 screen = engine_->input().screenSize();
    ls::Vec2 from{screen.x * 0.5f, screen.y * 0.35f};
    // Comfortably past the 0.3 inch threshold, and mostly sideways.
    float travel = std::max(engine_->input().dpi() * 0.6f, 40.0f);
    ls::Vec2 to = from + ls::Vec2{travel * float(direction), 6};
    // Long enough for the run to read the lift before the bot looks again.
    touch(from, to, kSwipeShortest + (kSwipeLongest - kSwipeShortest) * spread(gestures_ + 1), 0.07);
}

bool Bot::pressIfShown(const std::string& handler) {
    if (auto* b = engine_->ui().shownButton(handler)) {
        press(*b);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Deciding

void Bot::beforeFrame(double dt) {
    if (busy()) {
        gesture_.advance(engine_->input(), dt);
        return;
    }
    if (cooldown_ > 0) {
        cooldown_ -= dt;
        return;
    }
    if (finished_ || !engine_->activeScene()) return;
    const std::string& scene = engine_->activeScene()->name();
    if (scene == game::kGameSceneName)  // most frames: the run
        gameStep();
    else if (scene == game::kLobbySceneName)
        lobbyStep();
    else if (scene == game::kStageSelectSceneName)
        stageSelectStep();
    gesture_.advance(engine_->input(), dt);
}

void Bot::lobbyStep() {
    if (!plan_.fromLobby) return;
    pressIfShown("LobbyUI.GameStart");
}

void Bot::stageSelectStep() {
    if (levelUpsDone_ < plan_.levelUps) {
        if (pressIfShown("SelectStageUI.ExpUpButton")) ++levelUpsDone_;
        return;
    }
    auto* gm = context_->records;
    if (!stagePicked_ && gm && gm->mapStageInfo && gm->mapStageInfo->StageLv() != plan_.stage) {
        // Find the stage's button in the list: unfold the list, scroll to it, press it.
        ls::GameObject* target = nullptr;
        char label[16];
        std::snprintf(label, sizeof label, "STAGE %03d", plan_.stage);
        engine_->forEachObject([&](ls::GameObject& o) {
            if (target) return;
            auto* b = o.getComponent<ls::Button>();
            if (!b || !o.activeInHierarchy()) return;
            auto names = b->onClick.handlerNames();
            if (std::find(names.begin(), names.end(), "StageBtnNum.SetStage") == names.end()) return;
            if (auto* t = o.getComponentInChildren<ls::Text>(); t && t->text == label) target = &o;
        });
        if (target && engine_->ui().reachable(*target)) {
            press(*target);
            stagePicked_ = true;
            return;
        }
        if (!listOpened_ && pressIfShown("StageScrollUI.ToggleScrollView")) {
            listOpened_ = true;
            cooldown_ = 2.2;  // the list unfolds over two seconds
            return;
        }
        if (target) {
            // Scroll the list toward the button with the wheel, where the list is.
            for (auto* p = target->parent(); p; p = p->parent())
                if (p->getComponent<ls::ScrollView>()) {
                    ls::Vec2 at = engine_->ui().screenCenter(*p);
                    ls::Vec2 mine = engine_->ui().screenCenter(*target);
                    engine_->input().scroll(at, mine.y < at.y ? -1.0f : 1.0f);
                    cooldown_ = 0.02;
                    return;
                }
        }
        return;
    }
    pressIfShown("SelectStageUI.StartStage");
}

namespace {
// The game scene's panels, on the object the scene builder handed the state machine.
game::InGameUImanager* panelsOf(const game::InGameManager& manager) {
    return manager.ui ? manager.ui->getComponent<game::InGameUImanager>() : nullptr;
}
}  // namespace

void Bot::gameStep() {
    auto* manager = context_->run;
    game::InGameUImanager* panels = manager ? panelsOf(*manager) : nullptr;
    if (!panels) return;
    game::InGameUImanager& ui = *panels;
    auto* gm = context_->records;

    if (shown(ui.gameClearUI)) {
        if (nextDone_ < plan_.nextStages) {
            if (pressIfShown("InGameUImanager.NextStageButton")) {
                ++nextDone_;
                cooldown_ = 0.17;
            }
            return;
        }
        finished_ = true;
        return;
    }
    if (shown(ui.gameoverUI)) {
        finished_ = true;
        return;
    }
    if (shown(ui.pauseUI)) {
        // Paused (the window lost the focus, or a key or the pause button): like a player back at the
        // window, the bot looks at the panel a while, then presses RESUME.
        if (!pauseSeen_) {
            pauseSeen_ = true;
            cooldown_ = kResumeAfterSeconds;
        } else if (pressIfShown("InGameUImanager.ResumeButton")) {
            pauseSeen_ = false;
        }
        return;
    }
    pauseSeen_ = false;
    if (manager->GameState() == game::InGameState::Tutorial) {
        decidedWall_ = nullptr;  // a new course
        baseAtk_ = 0;
        if (ui.isTutorial && gm && gm->tutorialOn) {
            // Tap the screen where no button is, to page through the tutorial.
            ls::Vec2 screen = engine_->input().screenSize();
            ls::Vec2 at{screen.x * 0.5f, screen.y * 0.5f};
            touch(at, at, kTapSeconds, 0.33);
            return;
        }
        pressIfShown("InGameUImanager.StartButton");
        return;
    }
    if (kind_ != BotKind::Idle) steer();
}

namespace {
// The number after `prefix` in a label on screen ("ATK: 12" with "ATK: "), or nothing.
std::optional<int> shownNumber(const ls::Text* label, std::string_view prefix = {}) {
    if (!label) return std::nullopt;
    std::string_view t = label->text;
    if (t.substr(0, prefix.size()) != prefix) return std::nullopt;
    t.remove_prefix(prefix.size());
    int v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}
}  // namespace

std::optional<int> Bot::read(const ls::Text* label, std::string_view prefix, Reading& kept) {
    if (!label) return std::nullopt;
    if (label->text.revision() != kept.revision) kept = {label->text.revision(), shownNumber(label, prefix)};
    return kept.value;
}

int Bot::laneFor(int greedyLane) {
    switch (kind_) {
        case BotKind::Random:
            return random_.range(-1, 2);
        case BotKind::Casual: {
            if (random_.range(0, 4) < 3) return greedyLane;
            // One of the two other lanes, each as likely.
            int other = random_.range(0, 2);
            for (int l = -1; l <= 1; ++l)
                if (l != greedyLane && other-- == 0) return l;
            return greedyLane;
        }
        default:
            return greedyLane;
    }
}

// The bot sees what a player sees: where the character, the walls and the items are, the numbers on
// the blocks, the HUD's "HP"/"ATK" labels and the hit-point bar, and whether the character runs.
void Bot::steer() {
    auto* manager = context_->run;
    auto* control = manager->playerCtrlComponent;
    auto* ui = panelsOf(*manager);
    if (!control || !manager->player || !ui) return;
    if (control->State() != PlayerControl::MoveState::Run) return;
    auto* hpBar = manager->player->getComponent<game::HpBarView>();
    const std::optional<int> shownAtk = read(ui->playerTxtUI[1], "ATK: ", atkReading_);
    if (!hpBar || !hpBar->bar || !shownAtk) return;
    const int atk = *shownAtk;
    // The run's base power is the lowest ATK the HUD shows: a power item only ever raises it.
    if (baseAtk_ == 0 || atk < baseAtk_) baseAtk_ = atk;
    ls::Vec3 p = manager->player->transform().position();
    int lane = laneOf(p.x);

    // The next wall ahead and its three blocks, from the course's own list of placed walls (made once
    // per course, nearest first) rather than a search of the scene every frame.
    const auto* course = manager->objGenerateComponent;
    if (!course) return;
    ls::GameObject* wall = nullptr;
    for (auto* w : course->wallList)
        if (shown(w) && w->transform().position().z > p.z + 1.0f) {
            wall = w;
            break;
        }

    struct Target {
        int lane;
        float z;
    };
    std::optional<Target> want;
    const float wallZ = wall ? wall->transform().position().z : p.z + 1000;
    auto itemLane = [&](const char* tag, Items& kept) -> std::optional<Target> {
        std::optional<Target> best;
        if (kept.tree != engine_->treeRevision()) {
            engine_->findAllWithTag(tag, kept.list);
            kept.tree = engine_->treeRevision();
        }
        for (auto* item : kept.list) {
            ls::Vec3 q = item->transform().position();
            if (q.z <= p.z + 1.0f || q.z >= wallZ) continue;
            if (!best || q.z < best->z) best = Target{laneOf(q.x), q.z};
        }
        return best;
    };
    int normalHp = 0;
    struct Block {
        int lane;
        int hp;  // the number on the block
    };
    std::array<Block, 3> blockList{};
    std::span<Block> blocks;
    if (wall) {
        if (wall != labelsWall_ || engine_->treeRevision() != labelsTree_) {
            // Look the labels up again: the wall is another one, or something in the scene changed.
            labelsWall_ = wall;
            labelsTree_ = engine_->treeRevision();
            blockLabelCount_ = 0;
            for (int i = 0; i < wall->childCount() && i < 3; ++i) {
                auto* block = wall->child(i);
                if (!block) continue;
                auto& kept = blockLabels_[blockLabelCount_++];
                kept.block = block;
                kept.label = block->getComponentInChildren<ls::Text>();
            }
        }
        std::size_t n = 0;
        for (std::size_t i = 0; i < blockLabelCount_; ++i) {
            auto& kept = blockLabels_[i];
            auto hp = read(kept.label, {}, kept.reading);
            if (!hp) continue;
            blockList[n++] = {laneOf(kept.block->transform().position().x), *hp};
            normalHp = std::max(normalHp, *hp);
        }
        blocks = std::span<Block>(blockList.data(), n);
    }
    if (auto big = itemLane(game::tags::kBigItem, items_[0])) want = big;
    if (!want && hpBar->bar->normalizedValue() < 0.5f)
        if (auto heal = itemLane(game::tags::kHpItem, items_[1])) want = heal;
    if (!want && atk < normalHp && std::int64_t(baseAtk_) * 4 >= normalHp)
        if (auto power = itemLane(game::tags::kPowerItem, items_[2])) want = power;
    std::optional<int> wallLane;
    if (!blocks.empty()) {
        // The strongest block it can break scores most; with none breakable, the weakest costs least.
        std::optional<Block> pick;
        for (auto& b : blocks)
            if (b.hp <= atk && (!pick || b.hp > pick->hp)) pick = b;
        if (!pick)
            for (auto& b : blocks)
                if (!pick || b.hp < pick->hp) pick = b;
        wallLane = pick->lane;
        if (!want) want = Target{pick->lane, wallZ};
    }
    if (wall && wallLane && wall != decidedWall_) {
        decidedWall_ = wall;
        choices_.push_back({*wallLane, laneFor(*wallLane)});
    }
    // The random bot, and a casual one that left greedy's lane for this wall, head for their own lane
    // and nothing else.
    if (wall && wall == decidedWall_ &&
        (kind_ == BotKind::Random || choices_.back().lane != choices_.back().greedyLane))
        want = Target{choices_.back().lane, wallZ};
    if (!want || want->lane == lane) return;
    // A lane change covers about 5 units of track at run speed, and the finger's own swipe a little
    // more; skip targets too close to reach.
    float needed = 5.5f * float(std::abs(want->lane - lane)) + float(kSwipeLongest) * control->moveSpeed;
    if (want->z - p.z < needed) return;
    swipe(want->lane > lane ? 1 : -1);
}

}  // namespace app
