#pragma once
// The desktop's own settings: $XDG_CONFIG_HOME/lanesmash/settings.conf (default
// $HOME/.config/lanesmash/settings.conf), `key = value` lines with # comments. A bad value is
// reported once and the default kept; lines the game does not know are kept when the file is written.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/context/preferences.hpp"

namespace app {

struct DesktopSettings {
    // The player's choices the session holds (RunContext::preferences): the option window's volumes
    // (0 to 1; the mixer's curve makes them decibels) and switches.
    game::Preferences preferences;
    // Pixels at the top of the window the game's buttons and texts keep clear, as a phone's notch or
    // status bar needs; the 3D view and backdrops still fill them.
    int safeAreaTop = 0;
    static constexpr int kMaxSafeAreaTop = 1000;
    // Multisampled edges: kMultisamplingAuto (none on a software rasteriser, 4x on a GPU), or 0, 2, 4, 8.
    int multisampling = kMultisamplingAuto;
    static constexpr int kMultisamplingAuto = -1;
    // At most this many frames a second (0: no cap; the frames are never faster than the display's).
    int maxFps = 0;
    static constexpr int kMinMaxFps = 10, kMaxMaxFps = 1000;
    // The window as the last session left it: its windowed size and position (window coordinates;
    // unset until a session has ended windowed) and whether it was full screen.
    std::optional<int> windowWidth, windowHeight, windowX, windowY;
    bool fullscreen = false;

    // Which keys write() rewrites: every one, the window's alone (the end of a session), or the
    // player's choices that the option window changes (its volumes and switches). The last two never
    // turn a command line's choice such as --max-fps into the file's.
    enum class Keys { All, Window, Preferences };

    // Empty when neither XDG_CONFIG_HOME (absolute) nor HOME is set.
    static std::filesystem::path defaultPath();
    // "auto", "0", "2", "4" or "8" (also "off"); false for anything else.
    static bool parseMultisampling(std::string_view text, int& out);
    // "0" or a whole number from kMinMaxFps to kMaxMaxFps; false for anything else.
    static bool parseMaxFps(std::string_view text, int& out);
    // `warnings` gets one line per bad line; a missing file gives the defaults.
    static DesktopSettings parse(std::string_view text, std::vector<std::string>& warnings,
                                 std::string_view source = "settings.conf");
    static DesktopSettings load(const std::filesystem::path& file, std::vector<std::string>& warnings);
    // The file's text with these values: known keys rewritten in place (or added), every other line
    // kept as it was.
    // An unset value leaves its line as it was.
    std::string merged(std::string_view existing, Keys keys = Keys::All) const;
    // Writes merged() of the file's current text through a temporary file renamed over it, so a crash
    // leaves the old file or the new one; false (with `error`) when it cannot.
    bool write(const std::filesystem::path& file, std::string& error, Keys keys = Keys::All) const;
};

}  // namespace app
