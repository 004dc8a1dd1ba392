#pragma once
// The player's device choices kept in settings.conf: the session's preferences start from the file
// (the command line over it), and what the player changes in the option window goes back to it. Only
// the preference keys are written, and of those only the ones the player changed, so a choice made on
// the command line for one session (--no-pause-on-focus-loss, --max-fps) never becomes the file's.
// A slider dragged tells many changes a second: they reach the disk at most every kWriteInterval, and
// flush(true) writes what is left (the end of a session, a page going to the background).
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "game/context/preferences.hpp"
#include "game/events/game_events.hpp"

namespace game {
struct RunContext;
}

namespace app {

class PreferenceStore {
  public:
    static constexpr std::chrono::milliseconds kWriteInterval{500};

    // `file` empty (no HOME): the choices last for the session alone. `say` hears a failed write.
    PreferenceStore(std::filesystem::path file, game::RunContext& context,
                    std::function<void(const std::string&)> say);
    // Writes the changes told since the last write, when kWriteInterval has passed since it (or now,
    // with `now`). True when nothing is left to write.
    bool flush(bool now = false);
    bool pending() const { return pending_; }

  private:
    std::filesystem::path file_;
    game::RunContext& context_;
    std::function<void(const std::string&)> say_;
    game::Subscription listening_;
    game::Preferences written_;  // as the session had them at launch or at the last write
    std::string lastError_;
    bool pending_ = false;
    std::chrono::steady_clock::time_point lastWrite_{};
};

}  // namespace app
