#pragma once
// The player's choices that belong to this device, not to the save: the volumes and the comfort
// options. The application fills them in from its settings before the first scene is built, and keeps
// them when it hears PreferencesChanged.
namespace game {

struct Preferences {
    float musicVolume = 0.8f;  // the option window's sliders, 0 to 1
    float effectVolume = 0.9f;
    bool muteInBackground = false;  // silence while another window has the focus
    bool pauseOnFocusLoss = true;   // a run pauses when the window loses focus
    bool reducedMotion = false;     // no camera shake and no camera punch
    bool reducedFlashing = false;   // no flashing edge: a steady cue in its place
};

// The option window changed one of them; `now` is the whole set as it stands.
struct PreferencesChanged {
    const Preferences& now;
};

}  // namespace game
