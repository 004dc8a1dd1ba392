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
    // Every phase since the previous physics step, in order, so a touch that begins or ends in a frame
    // without a step still counts. Only the first touch is read; once it has ended, the next is first.
    for (const ls::SteppedTouch& touch : engine().input().stepTouches()) {
        for (const ls::TouchPhase phase : touch.phases) {
            if (phase == ls::TouchPhase::Began) {
                firstTouchTime = float(engine().time().time());
                firstTouchPos = touch.start;
                fingerId = float(touch.fingerId);
            } else if (phase == ls::TouchPhase::Ended || phase == ls::TouchPhase::Canceled) {
                fingerId = kNoFinger;
                // Measured from where this finger went down, seen or not: a swipe goes the way it went.
                const float dy = std::fabs(touch.position.y - touch.start.y);
                const float dx = touch.position.x - touch.start.x;
                if ((dy > swipeDistancePixels || std::fabs(dx) > swipeDistancePixels) && std::fabs(dx) > dy) {
                    const ls::Vec2 result = dx < 0 ? ls::Vec2{-1, 0} : ls::Vec2{1, 0};
                    char line[32];
                    std::snprintf(line, sizeof line, "(%.1f, %.1f)", double(result.x), double(result.y));
                    engine().log().write(line);
                    return result;
                }
            }
        }
        if (!touch.ended()) break;
    }
    return {0, 0};
}

}  // namespace game
