/*
 * Turns mouse and touch input into one stream of pointer events, with id 0 for the mouse and ids
 * from 1 for fingers. A finger's Down claims an id for its system id, and Up or Cancel frees it.
 */
#include "platform/pointer_tracker.hpp"

namespace ls::platform {

int PointerTracker::fingerFor(std::int64_t systemId, bool create) {
    auto it = fingers_.find(systemId);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = 1;
    // Finds the lowest free id. The scan restarts after each bump because the map isn't ordered by
    // id: with 1 and 3 held, the new finger gets 2.
    for (bool taken = true; taken;) {
        taken = false;
        for (auto& [k, v] : fingers_)
            if (v == id) {
                taken = true;
                ++id;
                break;
            }
    }
    fingers_[systemId] = id;
    return id;
}

void PointerTracker::cancelAll(std::vector<PointerEvent>& out) {
    if (mouseDown_) out.push_back({0, mouseX_, mouseY_, PointerKind::Cancel});
    mouseDown_ = false;
    for (auto& [system, id] : fingers_) {
        auto p = lastTouch_[id];
        out.push_back({id, p.first, p.second, PointerKind::Cancel});
    }
    // Later motion or lifts of these fingers find no id and are dropped until they go down again.
    fingers_.clear();
    lastTouch_.clear();
}

void PointerTracker::mouseButton(bool down, float x, float y, std::vector<PointerEvent>& out) {
    mouseX_ = x;
    mouseY_ = y;
    // Only a change of state makes an event, so a repeated press or a release after cancelAll just
    // updates the position.
    if (down && !mouseDown_) {
        mouseDown_ = true;
        out.push_back({0, mouseX_, mouseY_, PointerKind::Down});
    } else if (!down && mouseDown_) {
        mouseDown_ = false;
        out.push_back({0, mouseX_, mouseY_, PointerKind::Up});
    }
}

void PointerTracker::mouseMove(float x, float y, std::vector<PointerEvent>& out) {
    mouseInside_ = true;
    mouseX_ = x;
    mouseY_ = y;
    if (mouseDown_) out.push_back({0, mouseX_, mouseY_, PointerKind::Move});
}

void PointerTracker::touch(PointerKind kind, std::int64_t systemId, float x, float y,
                           std::vector<PointerEvent>& out) {
    mouseInside_ = false;  // a finger: nothing hovers
    const int id = fingerFor(systemId, kind == PointerKind::Down);
    if (id < 0) return;  // motion or lift of a finger we never saw go down
    out.push_back({id, x, y, kind});
    if (kind == PointerKind::Up || kind == PointerKind::Cancel) {
        fingers_.erase(systemId);
        lastTouch_.erase(id);
        return;
    }
    // Kept so that cancelAll can report where the finger last was.
    lastTouch_[id] = {x, y};
}

}  // namespace ls::platform
