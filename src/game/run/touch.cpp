#include "game/run/touch.hpp"

#include <cmath>
#include <cstdio>

#include "engine/engine.hpp"

namespace game {

namespace {
constexpr float kNoFinger = float(std::numeric_limits<std::int32_t>::min());
}

void Touch::awake() {
    swipeDistancePixels = engine().input().dpi() * swipeDistanceInch;
}

bool Touch::Tap() const {
    const auto& touches = engine().input().touches();
    return !touches.empty() && touches.front().phase == ls::TouchPhase::Began;
}

ls::Vec2 Touch::Swipe() {
    ls::Vec2 result{0, 0};
    const auto& touches = engine().input().touches();
    if (touches.empty()) return result;
    const ls::Touch& touch = touches.front();
    if (touch.phase == ls::TouchPhase::Ended || touch.phase == ls::TouchPhase::Canceled) {
        const float dy = std::fabs(touch.position.y - firstTouchPos.y);
        const float dx = touch.position.x - firstTouchPos.x;
        if ((dy > swipeDistancePixels || std::fabs(dx) > swipeDistancePixels) && std::fabs(dx) > dy) {
            result = dx < 0 ? ls::Vec2{-1, 0} : ls::Vec2{1, 0};
            char line[32];
            std::snprintf(line, sizeof line, "(%.1f, %.1f)", double(result.x), double(result.y));
            engine().log().write(line);
        }
        fingerId = kNoFinger;
    } else if (touch.phase == ls::TouchPhase::Began) {
        firstTouchTime = float(engine().time().time());
        firstTouchPos = touch.position;
        fingerId = float(touch.fingerId);
    }
    return result;
}

}  // namespace game
