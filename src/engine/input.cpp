#include "engine/input.hpp"

#include <algorithm>

namespace ls {

void Input::touchDown(int fingerId, Vec2 position) {
    events_.push_back({fingerId, position, Kind::Down});
}
void Input::touchMove(int fingerId, Vec2 position) {
    events_.push_back({fingerId, position, Kind::Move});
}
void Input::touchUp(int fingerId, Vec2 position) {
    events_.push_back({fingerId, position, Kind::Up});
}
void Input::touchCancel(int fingerId) {
    events_.push_back({fingerId, {}, Kind::Cancel});
}
void Input::scroll(Vec2 position, float lines) {
    pendingScroll_ += lines;
    scrollPosition_ = position;
}

void Input::beginFrame() {
    // Touches that ended last frame are gone; the rest rest unless an event moves them.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;
    primaryPressed_ = false;
    scrollLines_ = pendingScroll_;
    pendingScroll_ = 0;

    std::vector<int> changed;  // fingers whose phase changed this frame
    std::deque<Event> later;
    while (!events_.empty()) {
        Event e = events_.front();
        events_.pop_front();
        bool alreadyChanged = std::find(changed.begin(), changed.end(), e.fingerId) != changed.end();
        if (std::any_of(later.begin(), later.end(),
                        [&](const Event& l) { return l.fingerId == e.fingerId; })) {
            later.push_back(e);  // keep a finger's events in order
            continue;
        }
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == e.fingerId; });
        if (e.kind == Kind::Move) {
            if (it == touches_.end()) continue;
            it->position = e.position;
            if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
            continue;
        }
        if (alreadyChanged) {  // one phase change per finger per frame; the rest waits
            later.push_back(e);
            continue;
        }
        if (e.kind == Kind::Down) {
            if (it != touches_.end()) continue;
            touches_.push_back({e.fingerId, e.position, TouchPhase::Began});
            if (!primaryPressed_) {
                primaryPressed_ = true;
                primaryPressPosition_ = e.position;
            }
        } else {
            if (it == touches_.end()) continue;
            if (e.kind == Kind::Up) it->position = e.position;
            it->phase = e.kind == Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        }
        changed.push_back(e.fingerId);
    }
    events_ = std::move(later);
}

}  // namespace ls
