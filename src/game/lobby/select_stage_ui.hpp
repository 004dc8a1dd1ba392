#pragma once
// The stage select screen: the player's level, hit points, power, level-up cost and gold, the stage
// that the start button plays, and the level-up, start and back buttons.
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
    PlayerStatData* playerStat = nullptr;
    MapStageData* mapStageData = nullptr;
    // The labels, set by the builder; each one is optional.
    ls::Text* levelText = nullptr;
    ls::Text* hpText = nullptr;
    ls::Text* powerText = nullptr;
    ls::Text* stageText = nullptr;  // the stage the start button plays
    ls::Text* costText = nullptr;
    ls::Text* goldText = nullptr;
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
