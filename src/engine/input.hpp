#pragma once
// Touches as the game sees them in one frame. The platform (or a test, or the bot) injects pointer
// events; beginFrame() turns them into this frame's touch list with phases. Each finger changes phase
// at most once per frame, so a press and release injected together show as Began, then Ended.
#include <deque>
#include <vector>

#include "engine/math.hpp"

namespace ls {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;  // pixels, origin bottom-left like the game's screen space
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // Injection (platform, tests, bot).
    void touchDown(int fingerId, Vec2 position);
    void touchMove(int fingerId, Vec2 position);
    void touchUp(int fingerId, Vec2 position);
    void touchCancel(int fingerId);
    void setDpi(float dpi) { dpi_ = dpi > 0 ? dpi : kDefaultDpi; }
    void setScreenSize(Vec2 pixels) { screen_ = pixels; }
    // Scroll wheel, in lines, at a position; read by scroll views.
    void scroll(Vec2 position, float lines);

    // This frame.
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }
    // A primary pointer press (touch or left click) began this frame.
    bool primaryPressed() const { return primaryPressed_; }
    Vec2 primaryPressPosition() const { return primaryPressPosition_; }
    float dpi() const { return dpi_; }
    Vec2 screenSize() const { return screen_; }
    float scrollLines() const { return scrollLines_; }
    Vec2 scrollPosition() const { return scrollPosition_; }
    bool pendingEvents() const { return !events_.empty(); }

    void beginFrame();

    static constexpr float kDefaultDpi = 96.0f;

  private:
    enum class Kind { Down, Move, Up, Cancel };
    struct Event {
        int fingerId;
        Vec2 position;
        Kind kind;
    };
    std::deque<Event> events_;
    std::vector<Touch> touches_;
    bool primaryPressed_ = false;
    Vec2 primaryPressPosition_;
    float dpi_ = kDefaultDpi;
    Vec2 screen_{1280, 720};
    float scrollLines_ = 0, pendingScroll_ = 0;
    Vec2 scrollPosition_;
};

}  // namespace ls
