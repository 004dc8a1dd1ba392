#pragma once
// Which pointer is which, for every backend: the left mouse button is finger 0, so the game plays with
// a mouse as with one finger; real touches are fingers 1..n (the lowest free number, reused once
// lifted), whatever ids the system gives them. Mouse events a system makes up from touches are never
// passed here, so one touch never counts twice. Positions are drawable pixels, origin top-left.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace ls::platform {

enum class PointerKind { Down, Move, Up, Cancel };

struct PointerEvent {
    int fingerId = 0;
    float x = 0, y = 0;
    PointerKind kind = PointerKind::Down;
};

class PointerTracker {
  public:
    void mouseButton(bool down, float x, float y, std::vector<PointerEvent>& out);
    void mouseMove(float x, float y, std::vector<PointerEvent>& out);
    void mouseLeft() { mouseInside_ = false; }
    // A system's touch point, by the system's own id.
    void touch(PointerKind kind, std::int64_t systemId, float x, float y, std::vector<PointerEvent>& out);
    // Every pointer that is down lets go (the window lost the focus, the app left the screen).
    void cancelAll(std::vector<PointerEvent>& out);

    float mouseX() const { return mouseX_; }
    float mouseY() const { return mouseY_; }
    bool mouseDown() const { return mouseDown_; }
    // A mouse has moved over the window and not left it since (a touch screen never sets it).
    bool mouseInside() const { return mouseInside_; }
    int activeTouches() const { return int(fingers_.size()); }

  private:
    int fingerFor(std::int64_t systemId, bool create);

    float mouseX_ = 0, mouseY_ = 0;
    bool mouseDown_ = false;
    bool mouseInside_ = false;
    std::map<std::int64_t, int> fingers_;  // system id -> our id
    std::map<int, std::pair<float, float>> lastTouch_;
};

}  // namespace ls::platform
