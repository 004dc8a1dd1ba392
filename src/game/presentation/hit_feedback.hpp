#pragma once
// What a player sees of a hit that costs hit points: the camera shakes for a moment, the screen's
// edges flash red and the damage rises from the player as "−N"; and while the player is big the view
// pulls back so the walls ahead stay in sight. It only watches the player's hit points and size and
// nudges the drawn view (Camera::viewOffset), never the rig's placement: no rule reads any of it.
// The player's comfort options, read every frame: with reduced motion the view never shakes and the
// damage fades where it appears instead of rising; with reduced flashing the edges never flash, and a
// thin red frame comes up gently and stays while the damage shows.
#include "engine/component.hpp"
#include "engine/math.hpp"

namespace ls {
class Camera;
class Image;
class Text;
class Transform;
}  // namespace ls

namespace game {

class InGameManager;

class CharactorStats;
class PlayerControl;

class HitFeedback : public ls::Behaviour<HitFeedback> {
  public:
    InGameManager* run = nullptr;  // the scene's state machine, handed over when the scene is built
    static constexpr float kShakeSeconds = 0.35f;
    static constexpr float kShakeAmplitude = 0.25f;  // world units at the start, decaying to 0
    static constexpr float kFlashSeconds = 0.5f;
    static constexpr float kFlashAlpha = 0.7f;
    static constexpr float kLabelSeconds = 1.0f;
    static constexpr float kLabelRise = 1.8f;  // world units over the label's life
    // The steady frame of reduced flashing: its depth (canvas units), opacity and gentle ramps.
    static constexpr float kFrameDepth = 14;
    static constexpr float kFrameAlpha = 0.8f;
    static constexpr float kFrameInSeconds = 0.25f;
    static constexpr float kFrameOutSeconds = 0.35f;
    // The big view's extra distance: up and back along the rig's 30° look, so the giant sits lower
    // in the picture and the track ahead shows over its head.
    static constexpr ls::Vec3 kBigPullBack{0, 3.5f, -4.5f};

    ls::Camera* lens = nullptr;
    ls::Image* edgeFlash = nullptr;
    ls::Image* hurtFrame = nullptr;        // the steady cue in the flash's place
    ls::Transform* damageLabel = nullptr;  // a world-space canvas, moved with the player
    ls::Text* damageText = nullptr;
    // A further nudge of the view that another part of the presentation holds (the clear panel's).
    ls::Vec3 hold{};

    void start() override;
    void update() override;

    // The damage of the last hit shown, 0 before any.
    int lastDamage() const { return lastDamage_; }
    ls::Vec3 shakeOffset() const;
    float flashAlpha() const;
    float frameAlpha() const;
    bool labelShown() const;

  private:
    void hit(int damage);

    CharactorStats* stats_ = nullptr;
    PlayerControl* control_ = nullptr;
    ls::Transform* player_ = nullptr;
    int lastHp_ = 0;
    int lastDamage_ = 0;
    float sinceHit_ = 1e9f;
    ls::Vec3 bigPull_{};
};

}  // namespace game
