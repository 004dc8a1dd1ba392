#pragma once
// The hit points of one block of a wall.
#include "engine/component.hpp"

namespace game {

class WallStats : public ls::Behaviour<WallStats> {
  public:
    int wallHp = 10;

    int WallHp() const { return wallHp; }
    void SetWallHp(int v) { wallHp = v; }
};

}  // namespace game
