#pragma once
// The option window: the two volumes and the device's switches (the session's preferences), the
// tutorial switch of the game manager, and the three best results.
#include <vector>

#include "engine/audio_clip.hpp"
#include "game/lobby/generic_ui.hpp"

namespace ls {
class Slider;
class Text;
class Toggle;
}  // namespace ls

namespace game {

struct RunContext;

class OptionUI : public ls::Behaviour<OptionUI, GenericUI> {
  public:
    RunContext* context = nullptr;       // the session (its records, preferences and sound), handed over
    ls::AudioClipPtr clip;               // click of the exit button
    std::vector<ls::Text*> recordTexts;  // highest score, cleared stage, best combo
    // The controls, set by the builder; each one is optional.
    ls::Slider* musicSlider = nullptr;
    ls::Slider* effectSlider = nullptr;
    ls::Toggle* tutorialToggle = nullptr;
    ls::Toggle* muteInBackgroundToggle = nullptr;
    ls::Toggle* pauseOnFocusLossToggle = nullptr;
    ls::Toggle* reducedMotionToggle = nullptr;
    ls::Toggle* reducedFlashingToggle = nullptr;

    void Open() override;
    void start() override;
    void update() override;
    void remapReferences(ls::ReferenceMap& map) override;

    void Exit();
    void BGMvolumeChange();
    void EffectVolumeChange();
    void TutorialCheck();
    // Any of the device's switches changed: all four are copied to the preferences.
    void PreferenceCheck();

  private:
    void preferencesChanged();
};

}  // namespace game
