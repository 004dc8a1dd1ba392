/*
 * Moves the bar a share of the remaining gap each frame: at 0.02 s, 5 * 0.02, a tenth.
 */
#include "game/presentation/hp_bar_view.hpp"

#include "engine/engine.hpp"
#include "engine/ui/slider.hpp"
#include "game/run/charactor_stats.hpp"

namespace game {

void HpBarView::update() {
    if (!bar || !stats) return;
    const float ratio = float(stats->CurrentHp()) / float(stats->MaxHp());
    bar->setValue(ls::lerp(bar->value(), ratio, 5 * engine().time().deltaTime()));
}

}  // namespace game
