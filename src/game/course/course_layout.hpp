#pragma once
// The four course lengths a stage can have ("Totalwalls" in the stage table) and what each one moves.
// The scene builder stands the templates where a 10-wall course needs them and makes one bonus stage
// per row, behind that row's finish line; the course generator grows and moves the placed copies by
// the row of the stage's wall count and picks that row's bonus stage.
#include <array>
#include <cstddef>

namespace game {

struct CourseLayout {
    int walls;
    int backgroundCopies;  // extra background segments, 55 units apart
    float floorScaleZ;     // added to the floor's z scale (one unit is 10 units of track)
    float finishOffset;    // how far the finish line and its virtual camera move back
};

inline constexpr std::array<CourseLayout, 4> kCourseLayouts{{
    {10, 3, 0, 0},
    {15, 5, 15, 76},
    {20, 7, 35, 201},
    {25, 9, 55, 316},
}};

// The row of `walls` (also the index of its bonus stage), or kCourseLayouts.size() when no course has
// that many walls.
constexpr std::size_t courseLayoutIndex(int walls) {
    std::size_t i = 0;
    while (i < kCourseLayouts.size() && kCourseLayouts[i].walls != walls) ++i;
    return i;
}

}  // namespace game
