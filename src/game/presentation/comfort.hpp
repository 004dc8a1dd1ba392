#pragma once
// The player's comfort options as the presentation reads them: the session's, or the defaults for a
// run built without a session (a test's).
#include "game/context/preferences.hpp"
#include "game/run/in_game_manager.hpp"

namespace game {

inline const Preferences& preferencesOf(const InGameManager* run) {
    static constexpr Preferences kDefaults{};
    return run && run->context ? run->context->preferences : kDefaults;
}

}  // namespace game
