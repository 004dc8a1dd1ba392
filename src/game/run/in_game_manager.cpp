/*
 * Drives a run through its states and books a cleared stage into the progress records.
 * SetGameState announces each change, then passes it to the player and the course generator and
 * sets the time scale where the state calls for it. Clear is the exception: the participants hear
 * of it from GameClear2, once the booking is done.
 */
#include "game/run/in_game_manager.hpp"

#include "engine/engine.hpp"
#include "game/context/run_context.hpp"
#include "game/course/object_manager.hpp"
#include "game/course/score.hpp"
#include "game/events/game_events.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/progress/progress_events.hpp"
#include "game/progress/save_system.hpp"
#include "game/run/player_control.hpp"
#include "game/run/run_events.hpp"
#include "game/scenes/scene_contract.hpp"

namespace game {

void InGameManager::awake() {
    if (context) context->run = this;
    if (player) playerCtrlComponent = player->getComponent<PlayerControl>();
    if (objectManager) objGenerateComponent = objectManager->getComponent<ObjectManager>();
    if (score) scoreComponent = score->getComponent<Score>();
    // Comes last because tellParticipants skips components that are still null, and they would
    // miss the Tutorial state.
    SetGameState(InGameState::Tutorial);
}

void InGameManager::onDestroy() {
    // Leaves the pointer alone if another run has already taken the slot.
    if (context && context->run == this) context->run = nullptr;
}

void InGameManager::tellParticipants(InGameState state) {
    emitTo(events, StateApplied{state});
    if (playerCtrlComponent) playerCtrlComponent->ChangeState(state);
    if (objGenerateComponent) objGenerateComponent->ChangeState(state);
}

void InGameManager::SetGameState(InGameState state) {
    // Stored before the switch, since GameClear2 can run inside this very call and passes
    // gameState on.
    gameState = state;
    emitTo(events, StateChanged{state});
    switch (state) {
        case InGameState::Tutorial:
        case InGameState::Start:
        case InGameState::Bonus:
            tellParticipants(state);
            break;
        case InGameState::Play:
            // The course generator has nothing to resume.
            emitTo(events, StateApplied{state});
            if (playerCtrlComponent) playerCtrlComponent->ChangeState(state);
            engine().time().setTimeScale(1);
            break;
        case InGameState::Pause:
            tellParticipants(state);
            engine().time().setTimeScale(0);
            break;
        case InGameState::Clear:
            // The interstitial stands between the end of the run and the booking; it calls GameClear2
            // when it closes or at once when none is loaded. Without an ad service nothing would ever
            // book the clear, so the booking happens here.
            if (clearGate)
                clearGate->StartInterstitial();
            else
                GameClear2();
            break;
        case InGameState::GameOver:
            tellParticipants(state);
            // The participants stop at once, but the panel event follows a second later from the
            // routine.
            startRoutine(GameOver());
            break;
    }
}

ls::Routine InGameManager::GameOver() {
    co_await ls::waitSeconds(1);
    emitTo(events, GameOverPanelDue{});
}

void InGameManager::GameClear2() {
    GameManager* gm = recordsOf(this);
    if (!gm || !gm->mapStageInfo || !gm->playerStatInfo) return;
    MapStageData& stage = *gm->mapStageInfo;
    if (scoreComponent) scoreComponent->SetCoin();
    // Only clearing the highest unlocked stage opens the next: with limit 2, clearing stage 2
    // gives 3, while replaying stage 1 changes nothing. At MaxStageLv() the limit stays.
    if (stage.LimitStageLv() == stage.StageLv() && stage.LimitStageLv() < stage.MaxStageLv())
        stage.SetLimitStageLv(stage.LimitStageLv() + 1);
    if (scoreComponent && gm->highstScoreInfo < scoreComponent->ScorePoint())
        gm->highstScoreInfo = scoreComponent->ScorePoint();
    // Compares with the limit after the step above, so a first clear of stage 2 stores 3 here.
    if (gm->clearStageInfo < stage.LimitStageLv()) gm->clearStageInfo = stage.LimitStageLv();
    if (scoreComponent && gm->maxComboInfo < scoreComponent->MaxCombo())
        gm->maxComboInfo = scoreComponent->MaxCombo();
    tellParticipants(gameState);
    // SaveData takes its snapshot at this point, so every record update has to stand above it.
    emitTo(events, SaveRequested{SaveSystem::SaveData(*gm)});
    emitTo(events, ClearBooked{.coin = scoreComponent ? scoreComponent->Coin() : 0,
                               .gold = gm->playerStatInfo->Gold(),
                               .stageLv = stage.StageLv(),
                               .limit = stage.LimitStageLv(),
                               .highestScore = gm->highstScoreInfo,
                               .clearStage = gm->clearStageInfo,
                               .maxCombo = gm->maxComboInfo});
}

void InGameManager::ReStart() {
    // Pause leaves the time scale at 0; it is set back before the scene is loaded again.
    engine().time().setTimeScale(1);
    engine().loadScene(kGameScene);
}

}  // namespace game
