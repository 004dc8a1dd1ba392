#include "game/presentation/ingame_ui.hpp"

#include <string>

#include "engine/engine.hpp"
#include "engine/ui/text.hpp"
#include "game/course/course_events.hpp"
#include "game/course/score.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/run/in_game_manager.hpp"

namespace game {

void IngameUI::start() {
    scoreObj = runScore(run);
    if (comboText) comboText->setEnabled(false);
    if (comboCountText) comboCountText->setEnabled(false);
    curColor = {1, 217.0f / 255.0f, 0, 1};
    clearColor = {1, 217.0f / 255.0f, 0, 0};
    if (comboText) comboText->color = clearColor;
    if (comboCountText) comboCountText->color = clearColor;
}

void IngameUI::update() {
    if (!scoreObj) return;
    if (scoreText) scoreText->setNumber("", scoreObj->ScorePoint());
    if (comboCountText) comboCountText->setNumber("X", scoreObj->CurCombo());
    GameManager* gm = recordsOf(run);
    if (stageText && gm && gm->mapStageInfo) stageText->setNumber("STAGE: ", gm->mapStageInfo->StageLv());
}

void IngameUI::listen(GameEvents& events) {
    blockBroken_ = events.on<BlockBroken>([this](const BlockBroken&) { ComboHit(); });
}

void IngameUI::ComboHit() {
    // A break can come before the display's first frame (a contact in the first physics step).
    if (!scoreObj) scoreObj = runScore(run);
    if (!scoreObj || scoreObj->CurCombo() < 2) return;
    if (comboText) comboText->setEnabled(true);
    if (comboCountText) comboCountText->setEnabled(true);
    if (coRoutine) coRoutine.stop();
    coRoutine = startRoutine(CoFade(1));
}

ls::Routine IngameUI::CoFade(float duration) {
    float timer = 0;
    // Real time: the flash runs its course at the same pace whatever the time scale.
    while (timer < duration) {
        const float dt = engine().time().unscaledDeltaTime();
        timer += dt;
        if (comboText) comboText->color = ls::lerp(comboText->color, curColor, 3 * dt);
        if (comboCountText) comboCountText->color = ls::lerp(comboCountText->color, curColor, 3 * dt);
        co_await ls::nextFrame();
    }
    if (comboCountText) comboCountText->setEnabled(false);
    if (comboText) comboText->setEnabled(false);
    if (comboCountText) comboCountText->color = clearColor;
    if (comboText) comboText->color = clearColor;
}

}  // namespace game
