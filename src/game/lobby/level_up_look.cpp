#include "game/lobby/level_up_look.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/context/run_context.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/player_stat_data.hpp"

namespace game {

void LevelUpLook::start() {
    face_ = getComponent<ls::Image>();
    rect_ = getComponent<ls::RectTransform>();
    if (face_) normal_ = face_->color;
    if (rect_) rest_ = rect_->anchoredPosition;
}

bool LevelUpLook::affordable() const {
    const GameManager* gm = recordsOf(context);
    const PlayerStatData* stats = gm ? gm->playerStatInfo : nullptr;
    if (!stats) return true;
    return stats->Gold() >= stats->LvUpCost() && stats->CurLevel() < stats->MaxLevel();
}

void LevelUpLook::Pressed() {
    // Under reduced motion the greyed face and the refusal's sound say it alone.
    if (!affordable() && !(context && context->preferences.reducedMotion)) shakeLeft_ = kShakeSeconds;
}

void LevelUpLook::update() {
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
