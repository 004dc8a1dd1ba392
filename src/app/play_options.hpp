#pragma once
// Options of the windowed game, and the entry point the desktop backend provides.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct PlayOptions {
    // --fullscreen or --windowed; unset: as the last session left the window.
    std::optional<bool> fullscreen;
    // --size; without it the last session's size, and on the first launch one made for the display.
    int width = 1280;
    int height = 720;
    bool sizeGiven = false;
    std::optional<std::string> dataDir;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    bool autoplay = false;
    std::optional<std::string> screenshot;
    int frames = 0;
    bool frameStats = false;
    int autoplayStage = 1;
    std::optional<std::string> gl;  // "desktop" or "es3" from --gl; else LANESMASH_GL, else desktop
    // Command-line choices over settings.conf (unset: the file decides).
    std::optional<bool> pauseOnFocusLoss, muteInBackground;
    std::optional<int> safeAreaTop;     // --safe-area PIXELS
    std::optional<int> multisampling;   // --msaa: DesktopSettings::multisampling's values
    std::optional<int> maxFps;          // --max-fps: DesktopSettings::maxFps's values
    std::optional<std::string> trace;   // JSON lines of what the game did, as `sim --trace` writes
    bool verbose = false;               // the debug log on stderr too
    std::optional<std::string> record;  // the replay file of the session
};

// The graphics APIs the window can ask for: OpenGL 3.3 core ("desktop") or OpenGL ES 3.0 ("es3").
bool isGlChoice(const std::string& name);

// Returns 0 or the usage-error exit code (2), having printed the message.
int parsePlayOptions(const std::vector<std::string>& args, PlayOptions& options);

// The windowed game; the executable sets the backend's entry point at start.
using PlayHandler = std::function<int(const PlayOptions&)>;
void setPlayHandler(PlayHandler handler);
int play(const PlayOptions& options);

// `lanesmash replay FILE --window`: the same, for the window's replay handler.
struct ReplayOptions;
using ReplayWindowHandler = std::function<int(const ReplayOptions&)>;
void setReplayWindowHandler(ReplayWindowHandler handler);
int replayInWindow(const ReplayOptions& options);

}  // namespace app
