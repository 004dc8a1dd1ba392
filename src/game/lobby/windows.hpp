#pragma once
// Lobby window numbers; they index LobbyUImanager::UIs.
#include <cstdint>

namespace game {

enum class Windows : std::int32_t {
    None = -1,  // no window; never passed to an operation
    Start = 0,
    Option = 1,
    Explain = 2,
};

}  // namespace game
