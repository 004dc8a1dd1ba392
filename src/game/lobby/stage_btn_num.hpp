#pragma once
// One button of the stage list: pressing it chooses its stage on the stage select screen.
#include "engine/audio_clip.hpp"
#include "engine/component.hpp"

namespace game {

struct RunContext;

class SelectStageUI;

class StageBtnNum : public ls::Behaviour<StageBtnNum> {
  public:
    RunContext* context = nullptr;  // the session (its sound), handed over by the builder
    ls::AudioClipPtr click;
    SelectStageUI* selectStage = nullptr;  // the screen that plays the choice, handed over by the builder
    int stageNum = 1;

    void SetStage();
};

}  // namespace game
