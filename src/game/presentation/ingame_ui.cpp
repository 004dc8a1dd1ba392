/*
 * Feeds the run's numbers into the display's labels and bar each frame, and flashes the combo
 * labels when a wall breaks. Stream events only raise the count in `progress` and start the flash;
 * update() then reads that count, the course and the score and writes them to the widgets. A wall
 * met before listen() has run is not counted. A widget pointer left null is skipped, so a scene
 * may leave parts of the display out.
 */
#include "game/presentation/ingame_ui.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/course/course_events.hpp"
#include "game/course/object_manager.hpp"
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

int RunProgress::percent() const {
    // The small addend lifts a product that rounding left a hair under a whole number: 28.99999
    // shows as 29, while a way of 0.999 still gives 99.
    return int(std::floor(std::clamp(way, 0.0f, 1.0f) * 100 + 1e-4f));
}

void RunProgress::reach(float z, float startZ, float finishZ) {
    // A finish not beyond the start would divide by zero or flip the fraction's sign, so the way
    // stays as it was.
    if (finishZ <= startZ) return;
    // From 0 to 200, a runner at 50 gives 0.25; pushed back to 40 he gives 0.2, and the maximum
    // keeps 0.25.
    way = std::max(way, std::clamp((z - startZ) / (finishZ - startZ), 0.0f, 1.0f));
}

void IngameUI::update() {
    UpdateProgress();
    if (!scoreObj) return;
    if (scoreText) scoreText->setNumber("", scoreObj->ScorePoint());
    if (comboCountText) comboCountText->setNumber("X", scoreObj->CurCombo());
    GameManager* gm = recordsOf(run);
    if (stageText && gm && gm->mapStageInfo) stageText->setNumber("STAGE: ", gm->mapStageInfo->StageLv());
}

void IngameUI::UpdateProgress() {
    InGameManager* m = run;
    auto* course = m && m->objectManager ? m->objectManager->getComponent<ObjectManager>() : nullptr;
    if (course) {
        progress.wallCount = course->wallCount;
        ls::GameObject* finish = course->placedEndTrigger();
        if (finish && m->player)
            progress.reach(m->player->transform().position().z, course->startPosZ,
                           finish->transform().position().z);
        // The finish line's trigger is met a step before its middle.
        if (m->GameState() == InGameState::Bonus || m->GameState() == InGameState::Clear) progress.way = 1;
    }
    const float way = std::clamp(progress.way, 0.0f, 1.0f);
    if (progressFill) progressFill->anchorMax.x = way;
    if (progressMarker) progressMarker->anchorMin.x = progressMarker->anchorMax.x = way;
    // The text is rebuilt only when a number changes; the shown values begin at -1, so the first
    // call writes it.
    if (progressText && (shownPassed_ != progress.wallsPassed || shownCount_ != progress.wallCount)) {
        shownPassed_ = progress.wallsPassed;
        shownCount_ = progress.wallCount;
        progressText->text = "WALLS " + std::to_string(shownPassed_) + "/" + std::to_string(shownCount_);
    }
}

void IngameUI::listen(GameEvents& events) {
    blockBroken_ = events.on<BlockBroken>([this](const BlockBroken&) {
        ++progress.wallsPassed;
        ComboHit();
    });
    blockFailed_ = events.on<BlockFailed>([this](const BlockFailed& e) {
        // Such a contact counts the wall as passed but starts no flash.
        if (!e.endsRun) ++progress.wallsPassed;
    });
}

void IngameUI::ComboHit() {
    // A break can come before the display's first frame (a contact in the first physics step).
    if (!scoreObj) scoreObj = runScore(run);
    if (!scoreObj || scoreObj->CurCombo() < 2) return;
    if (comboText) comboText->setEnabled(true);
    if (comboCountText) comboCountText->setEnabled(true);
    // Two flashes at once would blend the same colors twice, and the older one would hide the
    // labels in the middle of the newer.
    if (coRoutine) coRoutine.stop();
    coRoutine = startRoutine(CoFade(1));
}

ls::Routine IngameUI::CoFade(float duration) {
    float timer = 0;
    // Real time: the flash runs its course at the same pace whatever the time scale.
    while (timer < duration) {
        const float dt = engine().time().unscaledDeltaTime();
        timer += dt;
        // Each frame closes 3 * dt of the gap that is left: at 60 frames a second the alpha goes
        // 0, 0.05, 0.0975 and so on.
        if (comboText) comboText->color = ls::lerp(comboText->color, curColor, 3 * dt);
        if (comboCountText) comboCountText->color = ls::lerp(comboCountText->color, curColor, 3 * dt);
        co_await ls::nextFrame();
    }
    if (comboCountText) comboCountText->setEnabled(false);
    if (comboText) comboText->setEnabled(false);
    // Back to transparent, so the next flash fades in from nothing.
    if (comboCountText) comboCountText->color = clearColor;
    if (comboText) comboText->color = clearColor;
}

}  // namespace game
