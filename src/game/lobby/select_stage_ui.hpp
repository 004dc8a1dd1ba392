#pragma once
// The stage select screen: the player's level, hit points, power, level-up cost and gold, the stage
// that the start button plays, and the level-up, start and back buttons.
#include <vector>

#include "engine/audio_clip.hpp"
#include "engine/component.hpp"

namespace ls {
class Text;
}

namespace game {

struct RunContext;

class MapStageData;
class PlayerStatData;

class SelectStageUI : public ls::Behaviour<SelectStageUI> {
  public:
    RunContext* context = nullptr;  // the session (its sound), handed over by the builder
    // Child of the screen object that holds the labels, in the order of the label indices below.
    static constexpr int kLabelsChild = 9;
    // textSet indices.
    static constexpr int kLevelLabel = 0;
    static constexpr int kHpLabel = 1;
    static constexpr int kPowerLabel = 2;
    static constexpr int kStageLabel = 3;
    static constexpr int kCostLabel = 4;
    static constexpr int kGoldLabel = 5;

    PlayerStatData* playerStat = nullptr;
    MapStageData* mapStageData = nullptr;
    std::vector<ls::Text*> textSet;
    ls::AudioClipPtr buttonClick;
    // The stage the start button plays: the current stage until a button of the list chooses another.
    int chosenStage = 1;

    void start() override;
    void update() override;
    void remapReferences(ls::ReferenceMap& map) override;

    void ExpUpButton();
    // Shows `stage` on the start button and plays it there.
    void Choose(int stage);
    void StartStage();
    void BackButton();
};

}  // namespace game
