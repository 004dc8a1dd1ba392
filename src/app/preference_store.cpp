#include "app/preference_store.hpp"

#include <utility>
#include <vector>

#include "app/desktop_settings.hpp"
#include "game/context/run_context.hpp"

namespace app {

PreferenceStore::PreferenceStore(std::filesystem::path file, game::RunContext& context,
                                 std::function<void(const std::string&)> say)
    : file_(std::move(file)), context_(context), say_(std::move(say)), written_(context.preferences) {
    listening_ = context.events.on<game::PreferencesChanged>(
        [this](const game::PreferencesChanged&) { pending_ = true; });
}

bool PreferenceStore::flush(bool now) {
    if (!pending_) return true;
    const auto time = std::chrono::steady_clock::now();
    if (!now && time - lastWrite_ < kWriteInterval) return false;
    pending_ = false;
    lastWrite_ = time;
    const game::Preferences& p = context_.preferences;
    if (file_.empty()) {
        written_ = p;
        return true;
    }
    // Over the file as it is now (the player may have edited it): the changed choices alone.
    std::vector<std::string> ignored;  // reported at the launch already
    DesktopSettings settings = DesktopSettings::load(file_, ignored);
    game::Preferences& kept = settings.preferences;
    auto take = [&](auto field) {
        if (p.*field != written_.*field) kept.*field = p.*field;
    };
    take(&game::Preferences::musicVolume);
    take(&game::Preferences::effectVolume);
    take(&game::Preferences::muteInBackground);
    take(&game::Preferences::pauseOnFocusLoss);
    take(&game::Preferences::reducedMotion);
    take(&game::Preferences::reducedFlashing);
    std::string error;
    if (!settings.write(file_, error, DesktopSettings::Keys::Preferences)) {
        // Tried again with the next change; said once for each new reason.
        if (say_ && error != lastError_) say_(error);
        lastError_ = error;
        return false;
    }
    written_ = p;
    lastError_.clear();
    return true;
}

}  // namespace app
