#pragma once
// A particle emitter's state. The backend draws the billboards from these settings and the play
// clock, so the core keeps no per-particle state.
#include "engine/component.hpp"
#include "engine/math.hpp"

namespace ls {

class ParticleEffect : public Behaviour<ParticleEffect> {
  public:
    enum class Shape { Burst, Ring, Rising };
    Shape shape = Shape::Burst;
    Color color = Color::white();
    float rate = 30;        // particles per second while playing (loops), or the burst size
    float lifetime = 0.6f;  // seconds
    float speed = 4;        // world units per second
    float size = 0.25f;     // world units
    float radius = 0.5f;    // emitter radius
    bool looping = false;
    float duration = 0.5f;  // seconds of emission when not looping
    bool playOnAwake = false;

    void play();
    void stop();
    // Playing: emitting now (a one-shot stops emitting after `duration`).
    bool isPlaying() const;
    // Scaled time of the last play() and stop(), for drawing the particles still alive.
    double playTime() const { return playTime_; }
    double stopTime() const { return stopTime_; }
    bool everPlayed() const { return everPlayed_; }

    void awake() override {
        if (playOnAwake) play();
    }

  private:
    bool playing_ = false;
    bool everPlayed_ = false;
    double playTime_ = 0;
    double stopTime_ = 0;
};

}  // namespace ls
