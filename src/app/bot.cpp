#include "app/bot.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/course/object_manager.hpp"
#include "game/course/wall_stats.hpp"
#include "game/presentation/in_game_ui_manager.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/run/charactor_stats.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/run/player_control.hpp"
#include "game/scenes/scene_ids.hpp"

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

Bot::Bot(ls::Engine& engine, BotKind kind, BotPlan plan) : engine_(&engine), kind_(kind), plan_(plan) {}

// ---------------------------------------------------------------------------------------------
// Touches

namespace {
// A finger's times: a tap lasts this long, a swipe from kSwipeShortest to kSwipeLongest.
constexpr double kTapSeconds = 0.08, kSwipeShortest = 0.1, kSwipeLongest = 0.2;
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
    if (scene == game::kLobbySceneName)
        lobbyStep();
    else if (scene == game::kStageSelectSceneName)
        stageSelectStep();
    else if (scene == game::kGameSceneName)
        gameStep();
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
    auto* gm = game::GameManager::Instance();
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

void Bot::gameStep() {
    auto* manager = game::InGameManager::instance;
    if (!manager || !manager->uiCtrlComponent) return;
    game::InGameUImanager& ui = *manager->uiCtrlComponent;
    auto* gm = game::GameManager::Instance();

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
    if (manager->GameState() == game::InGameState::Tutorial) {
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
    if (kind_ == BotKind::Greedy) steer();
}

void Bot::steer() {
    auto* manager = game::InGameManager::instance;
    auto* control = manager->playerCtrlComponent;
    if (!control || !manager->player) return;
    if (control->State() != PlayerControl::MoveState::Run) return;
    auto* stats = manager->player->getComponent<game::CharactorStats>();
    if (!stats) return;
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
    auto itemLane = [&](const char* tag) -> std::optional<Target> {
        std::optional<Target> best;
        for (auto* item : engine_->findAllWithTag(tag)) {
            ls::Vec3 q = item->transform().position();
            if (q.z <= p.z + 1.0f || q.z >= wallZ) continue;
            if (!best || q.z < best->z) best = Target{laneOf(q.x), q.z};
        }
        return best;
    };
    int atk = stats->TotalPower();
    int normalHp = 0;
    std::vector<std::pair<int, int>> blocks;  // (lane, hp)
    if (wall) {
        for (int i = 0; i < wall->childCount() && i < 3; ++i) {
            auto* block = wall->child(i);
            auto* ws = block ? block->getComponent<game::WallStats>() : nullptr;
            if (!ws) continue;
            blocks.emplace_back(laneOf(block->transform().position().x), ws->WallHp());
            normalHp = std::max(normalHp, ws->WallHp());
        }
    }
    if (auto big = itemLane("BigItem")) want = big;
    if (!want && stats->CurrentHp() * 2 < stats->MaxHp())
        if (auto heal = itemLane("HpItem")) want = heal;
    if (!want && atk < normalHp && std::int64_t(stats->Power()) * 4 >= normalHp)
        if (auto power = itemLane("PowerItem")) want = power;
    if (!want && !blocks.empty()) {
        // The strongest block it can break scores most; with none breakable, the weakest costs least.
        std::optional<std::pair<int, int>> pick;
        for (auto& b : blocks)
            if (b.second <= atk && (!pick || b.second > pick->second)) pick = b;
        if (!pick)
            for (auto& b : blocks)
                if (!pick || b.second < pick->second) pick = b;
        want = Target{pick->first, wallZ};
    }
    if (!want || want->lane == lane) return;
    // A lane change covers about 5 units of track at run speed, and the finger's own swipe a little
    // more; skip targets too close to reach.
    float needed = 5.5f * float(std::abs(want->lane - lane)) + float(kSwipeLongest) * control->moveSpeed;
    if (want->z - p.z < needed) return;
    swipe(want->lane > lane ? 1 : -1);
}

}  // namespace app
