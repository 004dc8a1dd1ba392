#include "game/lobby/stage_btn_num.hpp"

#include "game/lobby/select_stage_ui.hpp"
#include "game/sound/sound_manager.hpp"

namespace game {

void StageBtnNum::SetStage() {
    if (auto* sound = SoundManager::Instance()) sound->SFXPlay("Click", click);
    if (selectStage) selectStage->Choose(stageNum);
}

}  // namespace game
