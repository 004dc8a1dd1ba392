/*
 * Runs the stage select screen on the records that start takes from the game manager. Choose keeps
 * the picked stage and its label together, StartStage hands that number to the map data before
 * loading the game scene, and update rewrites the player's numbers each time, so a level-up shows
 * without a refresh of its own. start must come first, since update and the level-up and start
 * buttons use its pointers unchecked.
 */
#include "game/lobby/select_stage_ui.hpp"

#include <string>

#include "engine/engine.hpp"
#include "engine/reference_map.hpp"
#include "engine/ui/text.hpp"
#include "game/context/run_context.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/scenes/scene_contract.hpp"
#include "game/sound/sound_manager.hpp"

namespace game {

namespace {

void setLabel(ls::Text* label, std::string text) {
    if (label) label->text = std::move(text);
}

}  // namespace

void SelectStageUI::start() {
    GameManager& gm = *recordsOf(context);
    mapStageData = gm.mapStageInfo;
    playerStat = gm.playerStatInfo;
    Choose(mapStageData->StageLv());
}

void SelectStageUI::Choose(int stage) {
    // Not checked against the unlocked stages here; StartStage finds out when PlayStage returns
    // false.
    chosenStage = stage;
    setLabel(stageText, std::to_string(stage));
}

void SelectStageUI::update() {
    setLabel(levelText, "  LV. " + std::to_string(playerStat->CurLevel()));
    setLabel(hpText, std::to_string(playerStat->MaxHp()));
    setLabel(powerText, std::to_string(playerStat->Power()));
    setLabel(costText, std::to_string(playerStat->LvUpCost()));
    setLabel(goldText, std::to_string(playerStat->Gold()));
}

void SelectStageUI::remapReferences(ls::ReferenceMap& map) {
    map.remap(levelText);
    map.remap(hpText);
    map.remap(powerText);
    map.remap(stageText);
    map.remap(costText);
    map.remap(goldText);
}

void SelectStageUI::ExpUpButton() {
    playSfx(context, "ExpUp", buttonClick);
    // The cost and the last level are not tested here; LevelUp refuses by itself.
    playerStat->LevelUp();
}

void SelectStageUI::StartStage() {
    playSfx(context, "ExpUp", buttonClick);
    // The list holds only unlocked stages; a choice beyond them (a caller's slip) would make the records
    // read a stage row that does not exist, so the current stage is played.
    if (!mapStageData->PlayStage(chosenStage))
        engine().log().write("StartStage: " + std::to_string(chosenStage) +
                             " is not an unlocked stage, playing stage " +
                             std::to_string(mapStageData->StageLv()));
    // Reached on either path; a refused choice only adds the log line.
    engine().loadScene(kGameScene);
}

void SelectStageUI::BackButton() {
    playSfx(context, "ExpUp", buttonClick);
    engine().loadScene(kLobbyScene);
}

}  // namespace game
