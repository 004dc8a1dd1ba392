/*
 * Injected touches, keys, scroll and focus loss wait until beginFrame() publishes them as one
 * frame's state, and beginPhysicsStep() hands on what gathered between steps. Touches move from
 * events_ to touches_ to latched_ to stepTouches_; keys go from pendingKeys_ through keys_ and
 * latchedKeys_ to stepKeys_. Screen size, DPI and safe area skip these stages and take effect at
 * once. The observer hears of an event before the state changes, and apply() feeds one back
 * through the same injectors, so a replay takes the path of live input. Nothing here locks, so
 * calls from different threads must not overlap.
 */
#include "engine/input.hpp"

#include <algorithm>

namespace ls {

void Input::touchDown(int fingerId, Vec2 position) {
    observe({InputEvent::Kind::Down, fingerId, position, 0, Key::Left});
    events_.push_back({fingerId, position, Kind::Down});
}
void Input::touchMove(int fingerId, Vec2 position) {
    observe({InputEvent::Kind::Move, fingerId, position, 0, Key::Left});
    events_.push_back({fingerId, position, Kind::Move});
}
void Input::touchUp(int fingerId, Vec2 position) {
    observe({InputEvent::Kind::Up, fingerId, position, 0, Key::Left});
    events_.push_back({fingerId, position, Kind::Up});
}
void Input::touchCancel(int fingerId) {
    observe({InputEvent::Kind::Cancel, fingerId, {}, 0, Key::Left});
    events_.push_back({fingerId, {}, Kind::Cancel});
}
// Lines add up until the next frame but the last position wins: 1 line, then 2 elsewhere, read as
// 3 lines at the second place.
void Input::scroll(Vec2 position, float lines) {
    observe({InputEvent::Kind::Scroll, 0, position, lines, Key::Left});
    pendingScroll_ += lines;
    scrollPosition_ = position;
}
// The corrected value is what is compared and observed, so setDpi(0) at the default of 96 reports
// nothing.
void Input::setDpi(float dpi) {
    const float value = dpi > 0 ? dpi : kDefaultDpi;
    if (value == dpi_) return;
    observe({InputEvent::Kind::Dpi, 0, {}, value, Key::Left});
    dpi_ = value;
}
void Input::setScreenSize(Vec2 pixels) {
    if (pixels == screen_) return;
    observe({InputEvent::Kind::ScreenSize, 0, pixels, 0, Key::Left});
    screen_ = pixels;
}
// Stored unclamped, so it does not matter whether this or setScreenSize() comes first.
void Input::setSafeAreaTop(float pixels) {
    if (pixels == safeTop_) return;
    observe({InputEvent::Kind::SafeAreaTop, 0, {}, pixels, Key::Left});
    safeTop_ = pixels;
}
void Input::keyDown(Key key) {
    observe({InputEvent::Kind::Key, 0, {}, 0, key});
    pendingKeys_.push_back(key);
}
void Input::focusLost() {
    observe({InputEvent::Kind::FocusLost, 0, {}, 0, Key::Left});
    pendingFocusLost_ = true;
}

void Input::apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::Down:
            touchDown(e.fingerId, e.position);
            break;
        case K::Move:
            touchMove(e.fingerId, e.position);
            break;
        case K::Up:
            touchUp(e.fingerId, e.position);
            break;
        case K::Cancel:
            touchCancel(e.fingerId);
            break;
        case K::Key:
            keyDown(e.key);
            break;
        case K::FocusLost:
            focusLost();
            break;
        case K::Scroll:
            scroll(e.position, e.value);
            break;
        case K::ScreenSize:
            setScreenSize(e.position);
            break;
        case K::Dpi:
            setDpi(e.value);
            break;
        case K::SafeAreaTop:
            setSafeAreaTop(e.value);
            break;
    }
}

// The first step of a frame takes everything, so a second step in that frame sees no touches or
// keys and a press acts once.
void Input::beginPhysicsStep() {
    stepTouches_ = std::move(latched_);
    latched_.clear();
    stepKeys_ = std::move(latchedKeys_);
    latchedKeys_.clear();
}

bool Input::contains(const std::vector<Key>& keys, Key key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void Input::beginFrame(bool latch) {
    // Touches that ended last frame are gone; the rest rest unless an event moves them.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // deliverEvents() relies on this reset: only a Stationary touch may become Moved, and a Began
    // left standing would read as a new press.
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;
    primaryPressed_ = false;
    keys_ = std::move(pendingKeys_);
    pendingKeys_.clear();
    focusLost_ = pendingFocusLost_;
    pendingFocusLost_ = false;
    scrollLines_ = pendingScroll_;
    pendingScroll_ = 0;

    if (!events_.empty()) deliverEvents();
    if (latch) {
        latchPhases();
        latchedKeys_.insert(latchedKeys_.end(), keys_.begin(), keys_.end());
    } else {
        // Also drops what earlier frames latched, so a press from before a pause cannot reach the
        // first step after it.
        latched_.clear();
        latchedKeys_.clear();
    }
}

// Turns the queued pointer events into this frame's touches; what must wait for the next frame stays
// queued.
void Input::deliverEvents() {
    std::vector<int> changed;  // fingers whose phase changed this frame
    std::deque<Event> later;
    // Down, Up, Down and Move of one finger injected together take three frames: Began, then
    // Ended, then Began at the moved position, with `start` still at the press.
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
            // A move in the frame of the press updates the position but leaves Began, so the press
            // is not hidden. Moves do not count as the frame's phase change, so an Up can still
            // follow.
            if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
            continue;
        }
        if (alreadyChanged) {  // one phase change per finger per frame; the rest waits
            later.push_back(e);
            continue;
        }
        if (e.kind == Kind::Down) {
            // A repeated Down is dropped without marking the finger as changed, so its Up can
            // still land this frame.
            if (it != touches_.end()) continue;
            touches_.push_back({e.fingerId, e.position, TouchPhase::Began, e.position});
            if (!primaryPressed_) {
                primaryPressed_ = true;
                primaryPressPosition_ = e.position;
            }
        } else {
            if (it == touches_.end()) continue;
            // A cancel carries no position, so the touch stays where it last was.
            if (e.kind == Kind::Up) it->position = e.position;
            it->phase = e.kind == Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        }
        changed.push_back(e.fingerId);
    }
    events_ = std::move(later);
}

void Input::latchPhases() {
    for (const Touch& t : touches_) {
        // The touch's entry: the last one of its finger, unless that touch has ended (a new touch).
        auto it = std::find_if(latched_.rbegin(), latched_.rend(),
                               [&](const SteppedTouch& s) { return s.fingerId == t.fingerId; });
        // Stationary touches get an entry too, so a step sees a held finger, with `phases` empty.
        if (it == latched_.rend() || it->ended()) {
            latched_.push_back({t.fingerId, t.start, t.position, {}});
            // push_back() may have moved the entries, so the iterator is taken anew.
            it = latched_.rbegin();
        }
        it->position = t.position;
        if (t.phase == TouchPhase::Stationary) continue;
        if (t.phase == TouchPhase::Moved && !it->phases.empty() && it->phases.back() == TouchPhase::Moved)
            continue;
        it->phases.push_back(t.phase);
    }
}

}  // namespace ls
