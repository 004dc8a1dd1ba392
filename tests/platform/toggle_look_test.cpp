// A switch tells on from off by more than its colour: a mark, a ring when off and a bar when on, each
// in the room the knob leaves, so the knob never hides it.
#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include "platform/ui_painter.hpp"

namespace {

using ls::platform::PxRect;
using ls::platform::toggleParts;

bool inside(const PxRect& inner, const PxRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

TEST(ToggleLook, OffShowsARingAndOnABarWhereTheKnobIsNot) {
    for (const PxRect track : {PxRect{100, 40, 56, 30}, PxRect{0, 0, 120, 64}, PxRect{10, 10, 24, 12}}) {
        for (const float on : {0.0f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "track " << track.w << "x" << track.h << ", on " << on);
            const auto parts = toggleParts(track, on);
            EXPECT_EQ(parts.ring, on == 0);
            EXPECT_TRUE(inside(parts.mark, track));
            EXPECT_TRUE(parts.mark.w > 0 && parts.mark.h >= track.h * 0.3f) << "big enough to see";
            EXPECT_EQ(intersect(parts.mark, parts.knob).w, 0) << "the knob leaves it clear";
            // The mark sits on the side away from the knob.
            EXPECT_EQ(parts.mark.x > parts.knob.x, on == 0);
        }
    }
}

}  // namespace
#else
TEST(ToggleLook, SkippedWithoutBackend) {
    GTEST_SKIP() << "built without the window backend";
}
#endif
