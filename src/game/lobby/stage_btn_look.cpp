#include "game/lobby/stage_btn_look.hpp"

#include "engine/game_object.hpp"
#include "engine/reference_map.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/context/run_context.hpp"
#include "game/lobby/stage_btn_num.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"

namespace game {

void StageBtnLook::start() {
    const GameManager* gm = recordsOf(context);
    const StageBtnNum* num = getComponent<StageBtnNum>();
    // Clearing a stage unlocks the next, so every stage below the highest unlocked one was cleared.
    cleared_ = gm && gm->mapStageInfo && num && num->stageNum < gm->mapStageInfo->LimitStageLv();
    if (mark) mark->setEnabled(cleared_);
    if (cleared_)
        if (auto* face = getComponent<ls::Image>()) face->color = clearedColor;
}

void StageBtnLook::remapReferences(ls::ReferenceMap& map) {
    map.remap(mark);
}

}  // namespace game
