#pragma once
// SDL events to neutral pointer events, keys and controller buttons (ls::Key) and focus changes. Which
// pointer is which (the mouse is finger 0, touches 1..n) is the PointerTracker's, shared with the web
// backend. Positions are drawable pixels (HiDPI-scaled), origin top-left. Mouse events that SDL makes
// up from touches are dropped so one touch never counts twice.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/input.hpp"
#include "platform/pointer_tracker.hpp"

namespace ls::platform {

class InputTranslator {
  public:
    // Stops SDL from turning touches into mouse events and back; call before SDL_Init.
    static void configureHints();
    // SDL_GetDisplayDPI, or 96 when SDL cannot tell or says 0.
    static float displayDpi(int displayIndex);
    static float sanitizeDpi(float dpi) { return dpi > 1.0f && dpi < 2000.0f ? dpi : 96.0f; }

    // Window size in SDL's window coordinates and the GL drawable size in pixels.
    void setSizes(int windowW, int windowH, int drawableW, int drawableH);

    struct Result {
        bool quit = false;
        bool toggleFullscreen = false;
        bool resized = false;
        float wheelLines = 0;    // vertical scroll, lines, positive up
        std::optional<Key> key;  // a key or controller button went down (auto-repeat is no press)
        bool focusLost = false, focusGained = false;
        // The phone's app life cycle: the app leaves the screen (will or did enter the background),
        // is back (did enter the foreground), the system runs short of memory, or the app is ending.
        bool background = false, foreground = false, lowMemory = false, terminating = false;
    };
    // Appends this event's pointer events to `out`. Controllers plugged in are opened here and closed
    // when unplugged.
    Result translate(const SDL_Event& e, std::vector<PointerEvent>& out);
    ~InputTranslator();

    // Last mouse position in drawable pixels (hover looks for buttons).
    float mouseX() const { return pointers_.mouseX(); }
    float mouseY() const { return pointers_.mouseY(); }
    bool mouseDown() const { return pointers_.mouseDown(); }
    // A mouse has moved over the window and not left it since (a touch screen never sets it).
    bool mouseInside() const { return pointers_.mouseInside(); }
    int activeTouches() const { return pointers_.activeTouches(); }
    int openControllers() const { return int(controllers_.size()); }

    // The stick's dead zone and where it counts as pushed, of SDL's axis range (32767). A push is one
    // press; the stick must come back inside the dead zone before the next one counts.
    static constexpr int kStickDeadZone = 8000, kStickPush = 20000;

  private:
    float scaleX_ = 1, scaleY_ = 1;
    int drawableW_ = 1280, drawableH_ = 720;
    PointerTracker pointers_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    std::map<SDL_JoystickID, int> stickSide_;  // -1, 0, +1: where each left stick is pushed
};

}  // namespace ls::platform
