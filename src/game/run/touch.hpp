#pragma once
// Touch gestures: a tap and a horizontal swipe longer than 0.3 inch (converted with the screen's DPI).
#include <cstdint>
#include <limits>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace game {

class Touch : public ls::Behaviour<Touch> {
  public:
    float swipeDistanceInch = 0.3f;
    float swipeDistancePixels = 0;
    float fingerId = float(std::numeric_limits<std::int32_t>::min());

    void awake() override;
    bool Tap() const;
    // Within a physics step: the swipe the touches (or a lane key) made since the previous step.
    // (-1, 0) left, (1, 0) right, (0, 0) none.
    ls::Vec2 Swipe();
};

}  // namespace game
