// The window's keys written over any settings.conf text: they read back as written, every other setting
// the player had reads back as before, and the file goes to disk whole through the atomic writer.
//
// Input: the file's text as it was before the write.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop_settings.hpp"
#include "engine/persistent_data.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view existing(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> warnings;
    const app::DesktopSettings before = app::DesktopSettings::parse(existing, warnings);
    app::DesktopSettings changed = before;
    changed.windowWidth = 320 + int(size % 1000);
    changed.windowHeight = 240 + int(size % 777);
    changed.windowX = -50 + int(size % 300);
    changed.windowY = int(size % 211);
    changed.fullscreen = size % 2 == 0;

    const std::string text = changed.merged(existing, app::DesktopSettings::Keys::Window);
    const app::DesktopSettings after = app::DesktopSettings::parse(text, warnings);
    fuzz::check(after.windowWidth == changed.windowWidth && after.windowHeight == changed.windowHeight &&
                    after.windowX == changed.windowX && after.windowY == changed.windowY &&
                    after.fullscreen == changed.fullscreen,
                "the window's keys do not read back as written");
    fuzz::check(after.preferences.pauseOnFocusLoss == before.preferences.pauseOnFocusLoss &&
                    after.preferences.muteInBackground == before.preferences.muteInBackground &&
                    after.safeAreaTop == before.safeAreaTop && after.multisampling == before.multisampling,
                "a setting the write did not touch changed");

    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("lanesmash-fuzz-settings-" + std::to_string(::getpid()));
    std::string error;
    fuzz::check(ls::PersistentData::writeAtomically(file, text, error), "the write failed: " + error);
    const auto back = ls::PersistentData::readFile(file, 1 << 20, error);
    fuzz::check(back && std::string_view(reinterpret_cast<const char*>(back->data()), back->size()) == text,
                "the file does not hold what was written");
    return 0;
}
