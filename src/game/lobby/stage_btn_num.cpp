/*
 * Handles a stage button's press: plays the click, then passes stageNum to the screen's Choose.
 */
#include "game/lobby/stage_btn_num.hpp"

#include "game/lobby/select_stage_ui.hpp"
#include "game/sound/sound_manager.hpp"

namespace game {

void StageBtnNum::SetStage() {
    playSfx(context, "Click", click);
    if (selectStage) selectStage->Choose(stageNum);
}

}  // namespace game
