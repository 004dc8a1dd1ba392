#pragma once
// A finger on a timeline: it goes down, moves in a straight line and lifts at its own times, and
// each frame hands the engine's input what the finger did during that frame. Tests and the bot touch
// the screen this way, never in step with the physics clock.
#include "engine/input.hpp"
#include "engine/math.hpp"

namespace ls {

class Gesture {
  public:
    Gesture() = default;
    // Down at `from` `delay` seconds into the next frame, at `to` and up `seconds` later; a tap is a
    // gesture that does not travel.
    Gesture(int fingerId, Vec2 from, Vec2 to, double seconds, double delay = 0);

    // Before a frame of `dt` seconds: injects the finger's events of that frame.
    void advance(Input& input, double dt);
    bool done() const { return state_ == State::Lifted; }

  private:
    enum class State { Waiting, Down, Lifted };
    int finger_ = 0;
    Vec2 from_, to_;
    double seconds_ = 0, delay_ = 0, clock_ = 0;
    State state_ = State::Lifted;
};

}  // namespace ls
