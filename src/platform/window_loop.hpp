#pragma once
// The windowed frame loop: SDL events become the engine's touches (y flipped to the core's
// bottom-left origin), key and controller presses and focus losses, the engine runs a frame, its render step
// draws the scene, the screen UI and any full-screen ad, the audio bridge follows the audio state, and the
// frame is shown. For screenshots the clock steps a fixed 1/60 s per frame so the pictures are reproducible.
// A phone's life cycle: leaving the screen (or running short of memory, or ending) pauses a run as a lost
// focus does, whatever the desktop setting; in the background the sound device stops and nothing is
// drawn; back in front the sound plays on and the run waits in its pause window; an ending app stops
// after one more frame.
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ls {
class Engine;
}

namespace ls::platform {

class Window;
struct PreparedFonts;

struct LoopOptions {
    std::optional<std::string> screenshot;  // PNG written after the last frame
    int frames = 0;                         // stop after this many frames (0: until the window closes)
    bool frameStats = false;                // print frame-time statistics at exit (adds a glFinish per frame)
    bool fixedStep = false;                 // 1/60 s per frame instead of the real frame time
    int framesAfterFinish = 30;             // frames still shown once `finished` says so (screenshots)
    // What a lost focus does, unless LoopHooks asks the game each time.
    bool pauseOnFocusLoss = true;   // tell the game when the window loses focus (a run pauses)
    bool muteInBackground = false;  // silence while another window has the focus
    int safeAreaTop = 0;            // drawable pixels at the top the UI keeps clear (a notch)
    // Paced frames (FramePacer): never faster than the display shows them, even where the swap does
    // not wait for it, at most maxFps a second (0: no cap of its own), and the screens named in
    // idleScenes at lower rates while they are calm (FramePacer::Calm: the same screen canvases as the
    // two frames before and no input since; still when the 3D view is the same too), woken at once by
    // input.
    bool pace = false;
    int maxFps = 0;
    std::vector<std::string> idleScenes;
    // False for a replay: the window's pointer, keys, focus and size never reach the engine, whose
    // input the hooks feed alone.
    bool playerInput = true;
};

struct LoopHooks {
    // The engine's time step for a frame that took `realDt` seconds (a replay's recorded step); by
    // default the real time (or 1/60 s with fixedStep).
    std::function<double(double realDt)> step;
    std::function<void(double dt)> beforeFrame;  // before each Engine::runFrame (the autoplay bot)
    std::function<void()> afterFrame;            // after each Engine::runFrame
    std::function<bool()> finished;              // with a screenshot: stop early once true
    // The app leaves the screen or is ending (a phone may end it without a word once it is in the
    // background): whatever must reach the disk goes there now.
    std::function<void()> leavingScreen;
    std::function<void()> adCloseRequested;  // the player closed a full-screen ad
    // The player's choices as they stand now (the game's option window changes them): asked at each
    // lost focus, and every frame for the mute, so a change applies at once. By default LoopOptions'.
    std::function<bool()> pauseOnFocusLoss;
    std::function<bool()> muteInBackground;
};

struct FrameTimes {
    double median = 0, p99 = 0, max = 0;
    std::size_t count = 0;
};

class WindowLoop {
  public:
    WindowLoop(Window& window, Engine& engine);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // GL resources and fonts. The audio device is opened by run() once the first frame is shown (a
    // missing device is one log line, not an error); until then the sound keeps its time silently.
    bool init(std::string& error);
    // The same with the fonts prepared on another thread (PreparedFonts::make), taken when needed.
    bool init(std::string& error, std::future<PreparedFonts> fonts);
    // Runs until the window closes or the frame budget is spent; returns the exit code.
    int run(const LoopOptions& options, const LoopHooks& hooks);

    // Median (upper), 99th percentile (nearest rank) and maximum of frame times in ms.
    static FrameTimes summarize(std::vector<double> ms);
    // "frame ms: median M p99 P max X"
    static std::string statsLine(const FrameTimes& t, const std::string& prefix = "frame ms");

    // Opens the audio device now (run() does after the first frame); nothing when it is open.
    void openAudio();

    // The app is in the background (no drawing, the sound device stopped).
    bool inBackground() const;
    bool soundPaused() const;
    bool soundDeviceOpen() const;
    // 0 while muted in the background, else 1.
    float soundMasterVolume() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ls::platform
