#include "game/presentation/in_game_ui_manager.hpp"

#include <cmath>
#include <string>

#include "engine/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/context/run_context.hpp"
#include "game/controls/control_keys.hpp"
#include "game/course/score.hpp"
#include "game/presentation/ingame_ui.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/run/charactor_stats.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/run/run_events.hpp"
#include "game/scenes/scene_contract.hpp"
#include "game/sound/sound_manager.hpp"

namespace game {

namespace {

// A null object is skipped, so callers pass panels and children without checking them.
void show(ls::GameObject* o, bool on) {
    if (o) o->setActive(on);
}

void sfx(const InGameManager* run, std::string_view name, const ls::AudioClipPtr& clip) {
    playSfx(run ? run->context : nullptr, name, clip);
}

void setGameState(InGameManager* run, InGameState state) {
    if (run) run->SetGameState(state);
}

// The tutorial's fixed number of steps.
constexpr int kTutorialSteps = 3;

// Heights over the runner's feet at its normal size: the top of the head and a hand's breadth more,
// where the stat card hangs; and the waist, where the camera rig places the panel.
constexpr float kStatPanelHang = 2.15f;
constexpr float kStatPanelWaist = 1;

}  // namespace

void InGameUImanager::awake() {
    show(ingameUI, true);
    show(tutorialUI, true);
    show(pauseUI, false);
    show(gameoverUI, false);
    show(gameClearUI, false);

    if (!tutoStep.empty()) show(tutoStep[0], true);

    if (InGameManager* m = run) {
        scoreObj = m->scoreComponent;
        if (m->player) playerStats = m->player->getComponent<CharactorStats>();
    }
}

void InGameUImanager::update() {
    if (playerStats) {
        if (playerTxtUI[0]) playerTxtUI[0]->setNumber("HP: ", playerStats->CurrentHp());
        if (playerTxtUI[1]) playerTxtUI[1]->setNumber("ATK: ", playerStats->TotalPower());
    }
    // Overwritten by the camera rig's placement later in the frame; kept for the layout it feeds.
    if (statUI) statUI->anchoredPosition = {statUI->transform().position().x, 10};
    liftStatPanel();
    if (isTutorial) Tutorial();
}

void InGameUImanager::liftStatPanel() {
    // The rig hangs the panel at the runner's waist; its card goes just over the head, however big the
    // runner has grown.
    auto* canvas = statUI ? statUI->getComponent<ls::Canvas>() : nullptr;
    if (!canvas || !playerStats) return;
    const float scale = std::fabs(playerStats->transform().lossyScale().y);
    canvas->overlayLift = kStatPanelHang * scale - kStatPanelWaist;
}

void InGameUImanager::Tutorial() {
    GameManager* gm = recordsOf(run);
    bool pressed = false;
    if (gm && gm->tutorialOn) {
        // A tap anywhere, or the keys that stand for one.
        const ls::Input& input = engine().input();
        pressed = input.primaryPressed() || continueKeyPressed(input);
        if (!pressed) return;
        const int old = tutoStepNum++;
        if (tutoStepNum < kTutorialSteps) {
            if (old < int(tutoStep.size())) show(tutoStep[old], false);
            if (tutoStepNum < int(tutoStep.size())) show(tutoStep[tutoStepNum], true);
            return;
        }
    }
    show(startButton, true);
    isTutorial = false;
    show(tutorialUI, false);
    // The press that ends the tutorial is spent on it, not on the start button it shows.
    if (pressed) tutorialEndFrame_ = engine().time().frameCount();
}

void InGameUImanager::listen(GameEvents& events) {
    subscriptions_.push_back(
        events.on<StateApplied>([this](const StateApplied& e) { ChangeState(e.state); }));
    subscriptions_.push_back(events.on<GameOverPanelDue>([this](const GameOverPanelDue&) { GameOverUI(); }));
}

void InGameUImanager::ChangeState(InGameState state) {
    switch (state) {
        case InGameState::Tutorial:
            isTutorial = true;
            break;
        case InGameState::Start:
            Play();
            show(startButton, false);
            break;
        case InGameState::Play:
            Play();
            break;
        case InGameState::Pause:
            show(ingameUI, false);
            show(pauseUI, true);
            break;
        case InGameState::Bonus:
            for (ls::Text* label : playerTxtUI)
                if (label) label->setEnabled(false);
            // The card behind them goes too: the bar stays on its own track.
            if (auto* card = statUI ? statUI->getComponent<ls::Image>() : nullptr) card->setEnabled(false);
            break;
        case InGameState::Clear:
            GameClearUI();
            break;
        case InGameState::GameOver:
            GameOverUI();
            break;
    }
}

// Shared by Start and Play, so resuming closes the pause panel by the same path as starting. The
// tutorial panel is left to Tutorial.
void InGameUImanager::Play() {
    show(ingameUI, true);
    show(pauseUI, false);
    show(gameoverUI, false);
    show(gameClearUI, false);
}

void InGameUImanager::GameClearUI() {
    sfx(run, "Clear", clearSound);
    // A pause pressed in the ending's last frame gives way to the clear window, and time runs again.
    show(pauseUI, false);
    engine().time().setTimeScale(1);
    show(ingameUI, false);
    show(gameClearUI, true);
}

std::string_view chooseGameOverHint(const PlayerStatData& player, int stage) {
    if (player.CurLevel() < player.MaxLevel() && player.Gold() >= player.LvUpCost())
        return "Level up and try again!";
    // Gold comes with a clear: an earlier stage is the one to win it on.
    if (player.CurLevel() < player.MaxLevel() && stage > 1) return "Clear an easier stage for gold!";
    return "Aim for the white blocks!";
}

void InGameUImanager::GameOverUI() {
    show(ingameUI, false);
    show(pauseUI, false);
    show(gameoverUI, true);
    GameManager* gm = recordsOf(run);
    // The record is the best score of a cleared stage, so a lost run may score above it: the words say
    // which best it is.
    if (gameOverScore && scoreObj)
        gameOverScore->text = "SCORE " + std::to_string(scoreObj->ScorePoint()) + "   BEST CLEAR " +
                              std::to_string(gm ? gm->highstScoreInfo : 0);
    // Walls and the way are two measures (the way counts from the start line to the finish line).
    if (IngameUI* hud = ingameUI ? ingameUI->getComponent<IngameUI>() : nullptr; hud && gameOverProgress) {
        const RunProgress& p = hud->progress;
        gameOverProgress->text = std::to_string(p.wallsPassed) + " of " + std::to_string(p.wallCount) +
                                 " walls, " + std::to_string(p.percent()) + "% of the way";
    }
    if (gameOverHint && gm && gm->playerStatInfo && gm->mapStageInfo)
        gameOverHint->text =
            std::string(chooseGameOverHint(*gm->playerStatInfo, gm->mapStageInfo->StageLv()));
}

void InGameUImanager::StartButton() {
    if (tutorialEndFrame_ && *tutorialEndFrame_ == engine().time().frameCount()) return;
    sfx(run, "StartBtn", startClearBtn);
    setGameState(run, InGameState::Start);
}

void InGameUImanager::PauseButton() {
    if (IngameUI* hud = ingameUI ? ingameUI->getComponent<IngameUI>() : nullptr) {
        if (hud->comboCountText) hud->comboCountText->setEnabled(false);
        if (hud->comboText) hud->comboText->setEnabled(false);
    }
    sfx(run, "PauseBtn", etcButton);
    setGameState(run, InGameState::Pause);
}

void InGameUImanager::ResumeButton() {
    sfx(run, "PauseBtn", etcButton);
    setGameState(run, InGameState::Play);
}

void InGameUImanager::ReStartButton() {
    sfx(run, "PauseBtn", etcButton);
    if (run) run->ReStart();
}

void InGameUImanager::SelectStageButton() {
    sfx(run, "ClearBtn", startClearBtn);
    engine().time().setTimeScale(1);
    engine().loadScene(kStageSelectScene);
}

void InGameUImanager::LobbyButton() {
    sfx(run, "ClearBtn", startClearBtn);
    engine().time().setTimeScale(1);
    engine().loadScene(kLobbyScene);
}

void InGameUImanager::NextStageButton() {
    sfx(run, "ClearBtn", startClearBtn);
    // Past the last unlocked stage, the same stage is played again.
    if (GameManager* gm = recordsOf(run); gm && gm->mapStageInfo)
        gm->mapStageInfo->PlayStage(gm->mapStageInfo->StageLv() + 1);
    // A clear booked while paused would otherwise start the next stage frozen.
    engine().time().setTimeScale(1);
    engine().loadScene(kGameScene);
}

}  // namespace game
