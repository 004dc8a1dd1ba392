/*
 * Looks up the stage number label by its tag at start and writes this button's number into it on a
 * press; without a label a press only clicks.
 */
#include "game/lobby/stage_btn_num.hpp"

#include <string>

#include "engine/engine.hpp"
#include "engine/ui/text.hpp"
#include "game/scenes/scene_contract.hpp"
#include "game/sound/sound_manager.hpp"

namespace game {

void StageBtnNum::start() {
    auto* label = engine().findWithTag(tags::kStageNum);
    stageText = label ? label->getComponent<ls::Text>() : nullptr;
}

void StageBtnNum::SetStage() {
    if (auto* sound = SoundManager::Instance()) sound->SFXPlay("Click", click);
    if (stageText) stageText->text = std::to_string(stageNum);
}

}  // namespace game
