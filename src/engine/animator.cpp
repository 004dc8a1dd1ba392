/*
 * Keeps named floats and triggers for posing a figure. Setting a trigger raises both a pending
 * count, which consumeTrigger uses up, and a running total that consuming leaves alone.
 */
#include "engine/animator.hpp"

#include "engine/engine.hpp"

namespace ls {

float Animator::getFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::setTrigger(std::string_view name) {
    ++pending_[std::string(name)];
    ++counts_[std::string(name)];
    lastTrigger_ = std::string(name);
    // With no current engine there is no clock to read, so the time is recorded as 0.
    lastTriggerTime_ = Engine::hasCurrent() ? Engine::current().time().time() : 0;
}

bool Animator::consumeTrigger(std::string_view name) {
    auto it = pending_.find(name);
    if (it == pending_.end() || it->second == 0) return false;
    // Pending triggers are counted, not flagged: two setTrigger calls allow two successful
    // consumes.
    --it->second;
    return true;
}

int Animator::triggerCount(std::string_view name) const {
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
}

double Animator::lastTriggerAge() const {
    // Before the first trigger, a huge age makes it read as long past.
    if (lastTrigger_.empty()) return 1e9;
    return engine().time().time() - lastTriggerTime_;
}

void Animator::update() {
    // A parameter of 4 at rate 0.15 over a 0.5 s frame adds 0.3 cycles; an unset parameter reads
    // as 0 and holds the phase still.
    phase_ += double(getFloat(cycleParameter)) * cycleRate * engine().time().deltaTime();
}

}  // namespace ls
