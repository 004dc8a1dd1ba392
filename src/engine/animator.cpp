#include "engine/animator.hpp"

#include "engine/engine.hpp"

namespace ls {

float Animator::getFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::setFloat(std::string_view name, float value) {
    // Set every frame by the runner: its own entry is written in place, without a new key string.
    if (cycleEntry_.entry && cycleEntry_.entry->first == name) {
        cycleEntry_.entry->second = value;
        return;
    }
    if (auto it = floats_.find(name); it != floats_.end())
        it->second = value;
    else
        floats_.emplace(std::string(name), value);
}

void Animator::setTrigger(std::string_view name) {
    ++pending_[std::string(name)];
    ++counts_[std::string(name)];
    lastTrigger_ = std::string(name);
    lastTriggerTime_ = Engine::hasCurrent() ? Engine::current().time().time() : 0;
}

bool Animator::consumeTrigger(std::string_view name) {
    auto it = pending_.find(name);
    if (it == pending_.end() || it->second == 0) return false;
    --it->second;
    return true;
}

int Animator::triggerCount(std::string_view name) const {
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
}

double Animator::lastTriggerAge() const {
    if (lastTrigger_.empty()) return 1e9;
    return engine().time().time() - lastTriggerTime_;
}

float Animator::cycleValue() {
    // Same as getFloat(cycleParameter), without the map search every frame.
    if (!cycleEntry_.entry || cycleEntry_.entry->first != cycleParameter) {
        auto it = floats_.find(cycleParameter);
        if (it == floats_.end()) {
            cycleEntry_.entry = nullptr;
            return 0.0f;
        }
        cycleEntry_.entry = &*it;
    }
    return cycleEntry_.entry->second;
}

void Animator::update() {
    phase_ += double(cycleValue()) * cycleRate * engine().time().deltaTime();
}

}  // namespace ls
