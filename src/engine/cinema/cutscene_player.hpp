#pragma once
// A cut-scene: a list of shots, each holding one virtual camera for a while after blending into it.
// Playing hands each shot's camera to the cinema brain as an override; at the end the override is
// released and the end notification runs (bound when the scene is built). Time is scaled game time,
// so a paused game holds the shot.
#include <vector>

#include "engine/component.hpp"
#include "engine/ui/ui_event.hpp"

namespace ls {

class CinemaBrain;
class VirtualCamera;

struct CutsceneShot {
    VirtualCamera* camera = nullptr;
    float duration = 1;  // seconds the shot lasts, its blend included
    float blend = 0.5f;  // seconds to ease from the previous camera into this one
};

class CutscenePlayer : public Behaviour<CutscenePlayer> {
  public:
    // Plays whenever the object becomes active (scene load included).
    bool playOnAwake = true;
    std::vector<CutsceneShot> shots;
    // The brain to drive; when empty the first one in the scene is used.
    CinemaBrain* brain = nullptr;
    UiEvent onFinished;

    // From the beginning, unless it is already playing (then it plays on).
    void play();
    // Ends at once, without the end notification.
    void stop();
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }
    float duration() const;
    // The shot on at the current time (-1 when not playing).
    int currentShot() const { return playing_ ? shot_ : -1; }

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void remapReferences(ReferenceMap& map) override;

  private:
    CinemaBrain* resolveBrain();
    void enterShot(int index);
    void release();

    bool playing_ = false;
    float time_ = 0;
    int shot_ = -1;
};

}  // namespace ls
