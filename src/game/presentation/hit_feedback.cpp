/*
 * Watches the player's hit points and turns each drop between two frames into timed feedback. A
 * drop restarts one clock, sinceHit_, and the shake, the flash, the steady frame and the damage
 * label are all worked out from it. update therefore compares hit points first, advances the clock
 * next and only then writes the results to the screen. The pull-back for a big player eases
 * separately and joins the shake in the lens offset.
 */
#include "game/presentation/hit_feedback.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/presentation/comfort.hpp"
#include "game/run/charactor_stats.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/run/player_control.hpp"

namespace game {

namespace {

constexpr const char* kMinus = "\xE2\x88\x92";  // U+2212, the typographic minus
constexpr ls::Color kDamageRed{1, 0.27f, 0.22f, 1};

}  // namespace

void HitFeedback::start() {
    if (run && run->player) {
        ls::GameObject& player = *run->player;
        player_ = &player.transform();
        stats_ = player.getComponent<CharactorStats>();
        control_ = player.getComponent<PlayerControl>();
    }
    if (!lens) lens = getComponent<ls::Camera>();
    if (stats_) lastHp_ = stats_->CurrentHp();
    if (damageText) damageText->setEnabled(false);
    if (edgeFlash) edgeFlash->color.a = 0;
    if (hurtFrame) hurtFrame->color.a = 0;
}

void HitFeedback::hit(int damage) {
    lastDamage_ = damage;
    sinceHit_ = 0;
    if (damageText) {
        damageText->text = kMinus + std::to_string(damage);
        damageText->setEnabled(true);
    }
}

ls::Vec3 HitFeedback::shakeOffset() const {
    if (sinceHit_ >= kShakeSeconds || preferencesOf(run).reducedMotion) return {};
    // A decaying jitter at roughly 9 and 12 Hz: reads as a jolt, not a wobble.
    const float t = sinceHit_;
    const float a = kShakeAmplitude * (1 - t / kShakeSeconds);
    return {a * std::sin(t * 57.0f), a * 0.7f * std::sin(t * 75.0f + 1.3f), 0};
}

float HitFeedback::flashAlpha() const {
    if (sinceHit_ >= kFlashSeconds || preferencesOf(run).reducedFlashing) return 0;
    // Squared so the flash drops quickly at first: halfway, at 0.25 s, k is 0.5 and the alpha 0.7
    // * 0.25 = 0.175.
    const float k = 1 - sinceHit_ / kFlashSeconds;
    return kFlashAlpha * k * k;
}

float HitFeedback::frameAlpha() const {
    if (!preferencesOf(run).reducedFlashing || sinceHit_ >= kLabelSeconds + kFrameOutSeconds) return 0;
    const float in = std::min(1.0f, sinceHit_ / kFrameInSeconds);
    // Stays above 1 until the label's second is over, so the clamp holds the frame steady; at
    // 1.175 s it is 0.5.
    const float out = std::min(1.0f, (kLabelSeconds + kFrameOutSeconds - sinceHit_) / kFrameOutSeconds);
    return kFrameAlpha * std::min(in, out);
}

bool HitFeedback::labelShown() const {
    return damageText && damageText->enabled();
}

void HitFeedback::update() {
    // Scaled time: a pause holds the jolt where it is, as it holds the run.
    const float dt = engine().time().deltaTime();
    if (stats_) {
        const int hp = stats_->CurrentHp();
        // Only a knock-back (or the hit that ends the run) lowers the hit points.
        if (hp < lastHp_) hit(lastHp_ - hp);
        // Stored after a heal too, so the next loss counts from the healed value: 50, 70, 60 shows
        // 10.
        lastHp_ = hp;
    }
    // The clock starts at 1e9, past every effect's window, so nothing shows before the first hit.
    if (sinceHit_ < 1e8f) sinceHit_ += dt;

    if (edgeFlash) edgeFlash->color.a = flashAlpha();
    if (hurtFrame) hurtFrame->color.a = frameAlpha();
    if (damageText && damageText->enabled()) {
        if (sinceHit_ >= kLabelSeconds) {
            damageText->setEnabled(false);
        } else if (damageLabel && player_) {
            const float k = sinceHit_ / kLabelSeconds;
            const float size = std::max(1.0f, std::fabs(player_->lossyScale().y));
            // Eases out: halfway through its life the label has already risen 1.8 * 0.75 = 1.35
            // units.
            const float rise = preferencesOf(run).reducedMotion ? 0 : kLabelRise * (1 - (1 - k) * (1 - k));
            damageLabel->setPosition(player_->position() + ls::Vec3{1.1f * size, 2.3f * size + rise, 0});
            // Full for the first half, then fading out.
            damageText->color = kDamageRed;
            damageText->color.a = k < 0.5f ? 1 : std::max(0.0f, 1 - (k - 0.5f) * 2);
        }
    }

    const bool big = control_ && control_->isBigger;
    const ls::Vec3 goal = big ? kBigPullBack : ls::Vec3{};
    // The cap at 1 keeps a long frame from overshooting: 0.5 s would otherwise step 1.5 times the
    // gap.
    bigPull_ = bigPull_ + (goal - bigPull_) * std::min(1.0f, 3.0f * dt);
    if ((goal - bigPull_).sqrLength() < 2.5e-3f) bigPull_ = goal;  // 5 cm: arrive, not creep forever
    // Assigned whole each frame, so offsets don't pile up; another nudge has to go through hold or
    // it is overwritten here.
    if (lens) lens->viewOffset = shakeOffset() + bigPull_ + hold;
}

}  // namespace game
