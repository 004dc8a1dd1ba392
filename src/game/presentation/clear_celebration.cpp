#include "game/presentation/clear_celebration.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/input.hpp"
#include "engine/particle_effect.hpp"
#include "engine/ui/text.hpp"
#include "game/course/score.hpp"
#include "game/presentation/hit_feedback.hpp"
#include "game/run/in_game_manager.hpp"

namespace game {

int ClearCelebration::shownAfter(int coins, float seconds) {
    const float t = std::clamp(seconds / kCountSeconds, 0.0f, 1.0f);
    const float eased = 1 - (1 - t) * (1 - t) * (1 - t);  // fast first, settling on the total
    return t >= 1 ? coins : int(std::floor(float(coins) * eased));
}

void ClearCelebration::start() {
    elapsed_ = 0;
    if (coinText) coinAlpha_ = coinText->color.a;
    if (InGameManager* m = run; m && m->player && burst) {
        burst->transform().setPosition(m->player->transform().position() + ls::Vec3{0, 1.2f, 0});
        burst->play();
    }
    if (view) view->hold = -(view->transform().rotation() * ls::Vec3::up()) * kViewDrop;
}

void ClearCelebration::update() {
    // Real time: the clear panel counts whatever the time scale.
    bool press = false;
    for (const ls::Touch& t : engine().input().touches()) press = press || t.phase == ls::TouchPhase::Began;
    elapsed_ += engine().time().unscaledDeltaTime();
    if (press) elapsed_ = kCountSeconds;  // a press skips the count
    const Score* score = runScore(run);
    const int coins = score ? score->Coin() : 0;
    if (counting()) {
        if (counter) {
            counter->setEnabled(true);
            counter->text = std::to_string(shownAfter(coins, elapsed_));
        }
        if (coinText) coinText->color.a = 0;
    } else {
        if (counter) counter->setEnabled(false);
        if (coinText) coinText->color.a = coinAlpha_;
    }
    // The ending's camera still settles on its shot: follow its up as it turns.
    if (view) view->hold = -(view->transform().rotation() * ls::Vec3::up()) * kViewDrop;
}

}  // namespace game
