#include "game/lobby/option_ui.hpp"

#include <string>

#include "engine/game_object.hpp"
#include "engine/reference_map.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "game/context/run_context.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/progress/game_manager.hpp"
#include "game/sound/sound_manager.hpp"

namespace game {

void OptionUI::Open() {
    Display(true);
}

void OptionUI::start() {
    // Runs the first time the window is shown in this lobby, so the controls start from the game
    // manager's values and keep the player's settings while the lobby lasts.
    GameManager& gm = *recordsOf(context);
    volumeSlider = gameObject().getComponentsInChildren<ls::Slider>();
    if (volumeSlider.size() > 0) volumeSlider[0]->setValueWithoutNotify(gm.BGMVolume);
    if (volumeSlider.size() > 1) volumeSlider[1]->setValueWithoutNotify(gm.EffectVolume);
    toggle = gameObject().getComponentInChildren<ls::Toggle>();
    if (toggle) toggle->setIsOnWithoutNotify(gm.tutorialOn);
}

void OptionUI::update() {
    const GameManager& gm = *recordsOf(context);
    const std::string texts[] = {
        "highest score: " + std::to_string(gm.highstScoreInfo),
        "Clear Stage: " + std::to_string(gm.clearStageInfo),
        "Max combo: " + std::to_string(gm.maxComboInfo),
    };
    for (std::size_t i = 0; i < recordTexts.size() && i < std::size(texts); ++i)
        if (recordTexts[i]) recordTexts[i]->text = texts[i];
}

void OptionUI::remapReferences(ls::ReferenceMap& map) {
    map.remapAll(volumeSlider);
    map.remap(toggle);
    map.remapAll(recordTexts);
}

void OptionUI::Exit() {
    playSfx(context, "OptionExit", clip);
    if (manager) manager->Open(Windows::Start);
}

void OptionUI::BGMvolumeChange() {
    if (volumeSlider.size() > 0) recordsOf(context)->BGMVolume = volumeSlider[0]->value();
}

void OptionUI::EffectVolumeChange() {
    if (volumeSlider.size() > 1) recordsOf(context)->EffectVolume = volumeSlider[1]->value();
}

void OptionUI::TutorialCheck() {
    if (toggle) recordsOf(context)->tutorialOn = toggle->isOn();
}

}  // namespace game
