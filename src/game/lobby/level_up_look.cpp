#include "game/lobby/level_up_look.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/context/run_context.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/sound/sound_manager.hpp"

namespace game {

void LevelUpLook::start() {
    face_ = getComponent<ls::Image>();
    rect_ = getComponent<ls::RectTransform>();
    if (face_) normal_ = face_->color;
    if (rect_) rest_ = rect_->anchoredPosition;
    for (std::size_t i = 0; i < stats.size(); ++i)
        if (stats[i]) {
            size_[i] = stats[i]->fontSize;
            colour_[i] = stats[i]->color;
        }
}

LevelUpLook::Numbers LevelUpLook::numbers() const {
    const GameManager* gm = recordsOf(context);
    const PlayerStatData* s = gm ? gm->playerStatInfo : nullptr;
    if (!s) return {};
    return {s->CurLevel(), s->MaxHp(), s->Power(), s->LvUpCost(), s->Gold()};
}

bool LevelUpLook::affordable() const {
    const GameManager* gm = recordsOf(context);
    const PlayerStatData* stats = gm ? gm->playerStatInfo : nullptr;
    if (!stats) return true;
    return stats->Gold() >= stats->LvUpCost() && stats->CurLevel() < stats->MaxLevel();
}

bool LevelUpLook::reducedMotion() const {
    return context && context->preferences.reducedMotion;
}

void LevelUpLook::Pressed() {
    // Under reduced motion the greyed face and the refusal's sound say it alone.
    if (!affordable() && !reducedMotion()) shakeLeft_ = kShakeSeconds;
    pressed_ = true;
    before_ = numbers();
}

// `bump` 0 (at rest) to 1 (the pop's height) on every label the last level changed.
void LevelUpLook::pop(float bump) {
    for (std::size_t i = 0; i < stats.size(); ++i) {
        if (!stats[i] || !popped_[i]) continue;
        // Under reduced motion the numbers flash without swelling.
        if (!reducedMotion()) stats[i]->fontSize = size_[i] * (1 + (kPopScale - 1) * bump);
        if (i < 3) stats[i]->color = ls::lerp(colour_[i], i == 0 ? levelGain : gain, bump);
    }
}

void LevelUpLook::update() {
    // The level-up ran after the press (in the same frame, before the updates): a level bought shows.
    if (pressed_) {
        pressed_ = false;
        const Numbers now = numbers();
        if (now[0] > before_[0]) {
            pop(0);  // a pop still under way starts again from rest
            for (std::size_t i = 0; i < now.size(); ++i) popped_[i] = now[i] != before_[i];
            popLeft_ = kPopSeconds;
            playSfx(context, "LevelUp", levelUpSound);
        }
    }
    if (popLeft_ > 0) {
        popLeft_ = std::max(0.0f, popLeft_ - engine().time().unscaledDeltaTime());
        // Quickly up, slowly back: the peak a fifth of the way in.
        const float t = 1 - popLeft_ / kPopSeconds;
        pop(t < 0.2f ? t / 0.2f : std::pow(1 - (t - 0.2f) / 0.8f, 2.0f));
    }

    if (face_) face_->color = affordable() ? normal_ : greyed;
    if (!rect_) return;
    if (shakeLeft_ > 0) {
        shakeLeft_ = std::max(0.0f, shakeLeft_ - engine().time().unscaledDeltaTime());
        // A head shake: a few swings left and right, dying away.
        const float k = shakeLeft_ / kShakeSeconds;
        const float t = kShakeSeconds - shakeLeft_;
        rect_->anchoredPosition = rest_ + ls::Vec2{kShakeWidth * k * std::sin(t * 55.0f), 0};
    } else {
        rect_->anchoredPosition = rest_;
    }
}

}  // namespace game
