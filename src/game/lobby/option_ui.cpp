/*
 * Connects the option window's controls to the session. The controls are filled once in start;
 * after that the volume and switch handlers copy their values into the preferences and announce
 * them through preferencesChanged, while the tutorial switch goes straight to the game manager
 * without an event. The record labels are rewritten on each update. The context and its records
 * must be in place before start and update run, as both use them unchecked.
 */
#include "game/lobby/option_ui.hpp"

#include <string>
#include <utility>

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
    // Runs the first time the window is shown in this lobby, so the controls start from the session's
    // values and keep the player's settings while the lobby lasts.
    GameManager& gm = *recordsOf(context);
    const Preferences& p = context->preferences;
    if (musicSlider) musicSlider->setValueWithoutNotify(p.musicVolume);
    if (effectSlider) effectSlider->setValueWithoutNotify(p.effectVolume);
    if (tutorialToggle) tutorialToggle->setIsOnWithoutNotify(gm.tutorialOn);
    const std::pair<ls::Toggle*, bool> switches[] = {{muteInBackgroundToggle, p.muteInBackground},
                                                     {pauseOnFocusLossToggle, p.pauseOnFocusLoss},
                                                     {reducedMotionToggle, p.reducedMotion},
                                                     {reducedFlashingToggle, p.reducedFlashing}};
    // Set without notifying: a callback midway would run PreferenceCheck, which reads all four
    // switches, including those not yet filled, and would store and announce their wrong values.
    for (auto [t, on] : switches)
        if (t) t->setIsOnWithoutNotify(on);
}

void OptionUI::update() {
    const GameManager& gm = *recordsOf(context);
    const std::string texts[] = {
        "highest score: " + std::to_string(gm.highstScoreInfo),
        "Clear Stage: " + std::to_string(gm.clearStageInfo),
        "Max combo: " + std::to_string(gm.maxComboInfo),
    };
    // Stops at the shorter of the two lists, so a layout with two labels shows only the score and
    // the stage.
    for (std::size_t i = 0; i < recordTexts.size() && i < std::size(texts); ++i)
        if (recordTexts[i]) recordTexts[i]->text = texts[i];
}

void OptionUI::remapReferences(ls::ReferenceMap& map) {
    map.remapAll(recordTexts);
    map.remap(musicSlider);
    map.remap(effectSlider);
    map.remap(tutorialToggle);
    map.remap(muteInBackgroundToggle);
    map.remap(pauseOnFocusLossToggle);
    map.remap(reducedMotionToggle);
    map.remap(reducedFlashingToggle);
}

void OptionUI::Exit() {
    playSfx(context, "OptionExit", clip);
    if (manager) manager->Open(Windows::Start);
}

void OptionUI::BGMvolumeChange() {
    if (!musicSlider) return;
    // Stored before the announcement, because the event carries the preferences as they stand at
    // that moment.
    context->preferences.musicVolume = musicSlider->value();
    preferencesChanged();
}

void OptionUI::EffectVolumeChange() {
    if (!effectSlider) return;
    context->preferences.effectVolume = effectSlider->value();
    preferencesChanged();
}

void OptionUI::PreferenceCheck() {
    Preferences& p = context->preferences;
    // A missing toggle leaves its preference as it was.
    if (muteInBackgroundToggle) p.muteInBackground = muteInBackgroundToggle->isOn();
    if (pauseOnFocusLossToggle) p.pauseOnFocusLoss = pauseOnFocusLossToggle->isOn();
    if (reducedMotionToggle) p.reducedMotion = reducedMotionToggle->isOn();
    if (reducedFlashingToggle) p.reducedFlashing = reducedFlashingToggle->isOn();
    preferencesChanged();
}

void OptionUI::preferencesChanged() {
    context->events.emit(PreferencesChanged{context->preferences});
}

void OptionUI::TutorialCheck() {
    if (tutorialToggle) recordsOf(context)->tutorialOn = tutorialToggle->isOn();
}

}  // namespace game
