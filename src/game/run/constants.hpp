#pragma once

namespace game {

// Movement speeds, units per second.
struct Constants {
    static constexpr float playerRunSpeed = 10;
    static constexpr float playerWalkSpeed = 3;
    static constexpr float playerBackSpeed = 2;
};

}  // namespace game
