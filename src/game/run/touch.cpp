#include "game/run/touch.hpp"

#include <cmath>
#include <cstdio>

#include "engine/engine.hpp"
#include "game/controls/control_keys.hpp"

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

namespace {
ls::Vec2 recognised(ls::Engine& engine, float x) {
    char line[32];
    std::snprintf(line, sizeof line, "(%.1f, %.1f)", double(x), 0.0);
    engine.log().write(line);
    return {x, 0};
}
}  // namespace

ls::Vec2 Touch::Swipe() {
    // Every phase since the previous physics step, in order, so a touch that begins or ends in a frame
    // without a step still counts. Only the first touch is read; once it has ended, the next is first.
    for (const ls::SteppedTouch& touch : engine().input().stepTouches()) {
        for (const ls::TouchPhase phase : touch.phases) {
            if (phase == ls::TouchPhase::Began) {
                fingerId = float(touch.fingerId);
            } else if (phase == ls::TouchPhase::Ended || phase == ls::TouchPhase::Canceled) {
                fingerId = kNoFinger;
                // Measured from where this finger went down, seen or not: a swipe goes the way it went.
                const float dy = std::fabs(touch.position.y - touch.start.y);
                const float dx = touch.position.x - touch.start.x;
                if ((dy > swipeDistancePixels || std::fabs(dx) > swipeDistancePixels) && std::fabs(dx) > dy)
                    return recognised(engine(), dx < 0 ? -1.0f : 1.0f);
            }
        }
        if (!touch.ended()) break;
    }
    // A lane key is a swipe in its direction.
    if (const int key = laneKeyPressed(engine().input()); key != 0) return recognised(engine(), float(key));
    return {0, 0};
}

}  // namespace game
