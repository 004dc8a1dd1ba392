#include "game/controls/control_keys.hpp"

#include <initializer_list>
#include <string_view>

#include "engine/engine.hpp"
#include "engine/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_system.hpp"

namespace game {

namespace {

using ls::Key;

constexpr std::string_view kPause = "InGameUImanager.PauseButton";
constexpr std::string_view kResume = "InGameUImanager.ResumeButton";

constexpr Key kContinueKeys[] = {Key::Enter, Key::Space, Key::PadA};

struct Binding {
    std::initializer_list<Key> keys;
    // The handlers of the buttons the keys press, the first one shown wins.
    std::initializer_list<std::string_view> handlers;
};

const Binding kBindings[] = {
    {{Key::Escape, Key::P, Key::PadStart}, {kPause, kResume}},
    // Back: the lobby's option and explanation windows, the stage select, the pause window.
    {{Key::Escape, Key::PadB}, {"OptionUI.Exit", "TestUI.Exit", "SelectStageUI.BackButton"}},
    {{Key::PadB}, {kResume}},
    // The window's main button.
    {{Key::Enter, Key::Space, Key::PadA},
     {"LobbyUI.GameStart", "SelectStageUI.StartStage", "InGameUImanager.StartButton",
      "InGameUImanager.NextStageButton", "InGameUImanager.ReStartButton"}},
};

bool pressFirstShown(ls::UiSystem& ui, std::initializer_list<std::string_view> handlers) {
    for (std::string_view handler : handlers)
        if (ls::GameObject* o = ui.shownButton(handler))
            if (auto* button = o->getComponent<ls::Button>()) {
                ui.click(*button);
                return true;
            }
    return false;
}

}  // namespace

int laneKeyPressed(const ls::Input& input) {
    for (Key k : {Key::Left, Key::A, Key::PadLeft})
        if (input.keyPressedInStep(k)) return -1;
    for (Key k : {Key::Right, Key::D, Key::PadRight})
        if (input.keyPressedInStep(k)) return 1;
    return 0;
}

bool continueKeyPressed(const ls::Input& input) {
    for (Key k : kContinueKeys)
        if (input.keyPressed(k)) return true;
    return false;
}

void ControlKeys::update() {
    const ls::Input& input = engine().input();
    ls::UiSystem& ui = engine().ui();
    // A run pauses when the player looks away; elsewhere there is no pause button and nothing happens.
    if (input.focusLostThisFrame()) pressFirstShown(ui, {kPause});
    if (!input.anyKeyPressed()) return;
    for (const Binding& b : kBindings) {
        bool pressed = false;
        for (Key k : b.keys) pressed = pressed || input.keyPressed(k);
        // One press does one thing: the first binding with a shown button takes it.
        if (pressed && pressFirstShown(ui, b.handlers)) break;
    }
}

}  // namespace game
