#pragma once
// Animation parameters (floats and triggers) and a small clock the backend poses the character from:
// the cycle phase advances with a chosen float parameter, and the last trigger is kept with its time.
#include <map>
#include <string>
#include <string_view>

#include "engine/component.hpp"

namespace ls {

// The one-shot moves the backend can pose a figure in; the game maps its trigger names onto them.
// (Not to be confused with ls::Gesture, a finger's press, move and release.)
enum class BodyGesture { None, Strike, Stagger, Fall };

class Animator : public Behaviour<Animator> {
  public:
    void setFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    float getFloat(std::string_view name) const;
    void setTrigger(std::string_view name);
    // Consumes a trigger (true once per setTrigger).
    bool consumeTrigger(std::string_view name);
    int triggerCount(std::string_view name) const;

    const std::string& lastTrigger() const { return lastTrigger_; }
    // Which gesture each trigger shows; a trigger not listed shows none.
    std::map<std::string, BodyGesture, std::less<>> gestures;
    BodyGesture lastGesture() const {
        auto it = gestures.find(lastTrigger_);
        return it == gestures.end() ? BodyGesture::None : it->second;
    }
    // Seconds (scaled) since the last trigger.
    double lastTriggerAge() const;
    // Cycle position in cycles (e.g. strides), advanced by cycleParameter * cycleRate per second.
    double cyclePhase() const { return phase_; }
    std::string cycleParameter;
    float cycleRate = 0.15f;

    void update() override;

  private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> pending_;
    std::map<std::string, int, std::less<>> counts_;
    std::string lastTrigger_;
    double lastTriggerTime_ = 0;
    double phase_ = 0;
};

}  // namespace ls
