/*
 * Plays a one-finger drag into the input over time: wait, touch down, move in a straight line,
 * lift.
 */
#include "engine/gesture.hpp"

#include <algorithm>

namespace ls {

Gesture::Gesture(int fingerId, Vec2 from, Vec2 to, double seconds, double delay)
    : finger_(fingerId),
      from_(from),
      to_(to),
      seconds_(std::max(seconds, 0.0)),
      delay_(std::max(delay, 0.0)),
      state_(State::Waiting) {}

void Gesture::advance(Input& input, double dt) {
    if (done()) return;
    clock_ += std::max(dt, 0.0);
    if (state_ == State::Waiting) {
        if (clock_ < delay_) return;
        input.touchDown(finger_, from_);
        state_ = State::Down;
    }
    // Time past the delay counts at once: with delay 0.1, seconds 0.4 and clock 0.2, the finger
    // lands and moves a quarter of the way in one call.
    const double held = clock_ - delay_;
    if (held >= seconds_) {
        input.touchUp(finger_, to_);
        state_ = State::Lifted;
        return;
    }
    const float k = seconds_ > 0 ? float(held / seconds_) : 1.0f;
    input.touchMove(finger_, from_ + (to_ - from_) * k);
}

}  // namespace ls
