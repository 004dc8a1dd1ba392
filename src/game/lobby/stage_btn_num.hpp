#pragma once
// One button of the stage list: pressing it writes its stage into the stage number label, which the
// start button reads back.
#include "engine/audio_clip.hpp"
#include "engine/component.hpp"

namespace ls {
class Text;
}

namespace game {

class StageBtnNum : public ls::Behaviour<StageBtnNum> {
  public:
    ls::AudioClipPtr click;
    ls::Text* stageText = nullptr;  // the label on the object tagged "StageNum"
    int stageNum = 1;

    void start() override;
    void SetStage();
};

}  // namespace game
