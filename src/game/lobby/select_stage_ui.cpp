#include "game/lobby/select_stage_ui.hpp"

#include <cctype>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.hpp"
#include "engine/reference_map.hpp"
#include "engine/ui/text.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/scenes/scene_contract.hpp"
#include "game/sound/sound_manager.hpp"

namespace game {

namespace {

// The label's stage number, or nothing when it does not hold a whole 32-bit number (surrounding
// blanks and a leading '+' are allowed, as a typed number would have them).
std::optional<int> parseStage(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void setLabel(std::vector<ls::Text*>& labels, int index, std::string text) {
    if (index < static_cast<int>(labels.size()) && labels[index]) labels[index]->text = std::move(text);
}

}  // namespace

void SelectStageUI::start() {
    GameManager& gm = *GameManager::Instance();
    mapStageData = gm.mapStageInfo;
    if (auto* labels = gameObject().child(kLabelsChild))
        textSet = labels->getComponentsInChildren<ls::Text>();
    playerStat = gm.playerStatInfo;
    setLabel(textSet, kStageLabel, std::to_string(mapStageData->StageLv()));
}

void SelectStageUI::update() {
    setLabel(textSet, kLevelLabel, "  LV. " + std::to_string(playerStat->CurLevel()));
    setLabel(textSet, kHpLabel, std::to_string(playerStat->MaxHp()));
    setLabel(textSet, kPowerLabel, std::to_string(playerStat->Power()));
    setLabel(textSet, kCostLabel, std::to_string(playerStat->LvUpCost()));
    setLabel(textSet, kGoldLabel, std::to_string(playerStat->Gold()));
}

void SelectStageUI::remapReferences(ls::ReferenceMap& map) {
    map.remapAll(textSet);
}

void SelectStageUI::ExpUpButton() {
    if (auto* sound = SoundManager::Instance()) sound->SFXPlay("ExpUp", buttonClick);
    playerStat->LevelUp();
}

void SelectStageUI::StartStage() {
    if (auto* sound = SoundManager::Instance()) sound->SFXPlay("ExpUp", buttonClick);
    const std::string text = kStageLabel < static_cast<int>(textSet.size()) && textSet[kStageLabel]
                                 ? textSet[kStageLabel]->text.str()
                                 : std::string();
    // The label is the only record of the choice; anything but an unlocked stage's number would
    // make the records read a stage row that does not exist, so the current stage is played.
    auto stage = parseStage(text);
    if (stage && *stage >= 1 && *stage <= mapStageData->LimitStageLv()) {
        mapStageData->SetStageLvValue(*stage);
        mapStageData->SetStageLv(*stage);
    } else {
        engine().log().write("StartStage: '" + text + "' is not an unlocked stage, playing stage " +
                             std::to_string(mapStageData->StageLv()));
    }
    engine().loadScene(kGameScene);
}

void SelectStageUI::BackButton() {
    if (auto* sound = SoundManager::Instance()) sound->SFXPlay("ExpUp", buttonClick);
    engine().loadScene(kLobbyScene);
}

}  // namespace game
