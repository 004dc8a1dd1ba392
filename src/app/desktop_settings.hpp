#pragma once
// The desktop's own settings: $XDG_CONFIG_HOME/lanesmash/settings.conf (default
// $HOME/.config/lanesmash/settings.conf), `key = value` lines with # comments. A bad value is
// reported once and the default kept; lines the game does not know are kept when the file is written.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct DesktopSettings {
    bool pauseOnFocusLoss = true;   // a run pauses when the window loses focus
    bool muteInBackground = false;  // music and effects fall silent while the window has no focus
    // Pixels at the top of the window the game's buttons and texts keep clear, as a phone's notch or
    // status bar needs; the 3D view and backdrops still fill them.
    int safeAreaTop = 0;
    static constexpr int kMaxSafeAreaTop = 1000;

    // Empty when neither XDG_CONFIG_HOME (absolute) nor HOME is set.
    static std::filesystem::path defaultPath();
    // `warnings` gets one line per bad line; a missing file gives the defaults.
    static DesktopSettings parse(std::string_view text, std::vector<std::string>& warnings,
                                 std::string_view source = "settings.conf");
    static DesktopSettings load(const std::filesystem::path& file, std::vector<std::string>& warnings);
    // The file's text with these values: known keys rewritten in place (or added), every other line
    // kept as it was.
    std::string merged(std::string_view existing) const;
    // Writes merged() of the file's current text through a temporary file; false (with `error`) when
    // it cannot.
    bool write(const std::filesystem::path& file, std::string& error) const;
};

}  // namespace app
