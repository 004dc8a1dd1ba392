#pragma once
// Touches as the game sees them in one frame. The platform (or a test, or the bot) injects pointer
// events; beginFrame() turns them into this frame's touch list with phases. Each finger changes phase
// at most once per frame, so a press and release injected together show as Began, then Ended.
// Physics steps run in some frames only, so the phases are also latched between steps: a physics step
// sees every phase the frames delivered since the previous step, in order (stepTouches()).
#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

#include "engine/math.hpp"

namespace ls {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Keys and game-controller buttons as the backend names them; what each means is the game's choice.
// A pushed stick arrives as a d-pad press.
enum class Key {
    Left,
    Right,
    Up,
    Down,
    A,
    D,
    P,
    Escape,
    Enter,
    Space,
    PadLeft,
    PadRight,
    PadA,
    PadB,
    PadStart
};

struct Touch {
    int fingerId = 0;
    Vec2 position;  // pixels, origin bottom-left like the game's screen space
    TouchPhase phase = TouchPhase::Began;
    Vec2 start;  // where the finger went down
};

// One touch as a physics step sees it: the phases it went through since the previous step, in order
// (Moved at most once between two other phases; Stationary never). It began at `start` when `phases`
// holds Began, and ended at `position` when it holds Ended or Canceled.
struct SteppedTouch {
    int fingerId = 0;
    Vec2 start;
    Vec2 position;
    std::vector<TouchPhase> phases;
    bool ended() const {
        return !phases.empty() &&
               (phases.back() == TouchPhase::Ended || phases.back() == TouchPhase::Canceled);
    }
};

// One thing handed to the input from outside, in the order it came: what a recording keeps and a
// replay hands back through Input::apply.
struct InputEvent {
    enum class Kind { Down, Move, Up, Cancel, Key, FocusLost, Scroll, ScreenSize, Dpi, SafeAreaTop };
    Kind kind = Kind::Down;
    int fingerId = 0;     // Down, Move, Up, Cancel
    Vec2 position;        // Down, Move, Up, Scroll; the pixels of ScreenSize
    float value = 0;      // Scroll lines; Dpi; the pixels of SafeAreaTop
    Key key = Key::Left;  // Key
};

class Input {
  public:
    // Injection (platform, tests, bot).
    void touchDown(int fingerId, Vec2 position);
    void touchMove(int fingerId, Vec2 position);
    void touchUp(int fingerId, Vec2 position);
    void touchCancel(int fingerId);
    void setDpi(float dpi);
    void setScreenSize(Vec2 pixels);
    // Pixels at the top of the screen that the UI keeps clear (a phone's notch or status bar); the 3D
    // view still fills them. Clamped to 0 .. half the screen's height when read.
    void setSafeAreaTop(float pixels);
    // The platform has lane keys (a desktop's arrows), so the screens name them beside the swipe.
    void setHasKeys(bool on) { hasKeys_ = on; }
    bool hasKeys() const { return hasKeys_; }
    // Scroll wheel, in lines, at a position; read by scroll views.
    void scroll(Vec2 position, float lines);
    // A key or controller button went down (auto-repeat is not a press).
    void keyDown(Key key);
    // The window lost the player's attention (another window took the focus).
    void focusLost();
    // Any of the above, as an observer saw it.
    void apply(const InputEvent& event);
    // Sees every injected event in order (a DPI, screen size or safe area only when it changes); empty:
    // none.
    void setEventObserver(std::function<void(const InputEvent&)> observer) {
        observer_ = std::move(observer);
    }

    // This frame.
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }
    // A primary pointer press (touch or left click) began this frame.
    bool primaryPressed() const { return primaryPressed_; }
    Vec2 primaryPressPosition() const { return primaryPressPosition_; }
    float dpi() const { return dpi_; }
    Vec2 screenSize() const { return screen_; }
    float safeAreaTop() const { return safeTop_ > 0 ? std::min(safeTop_, screen_.y * 0.5f) : 0.0f; }
    float scrollLines() const { return scrollLines_; }
    Vec2 scrollPosition() const { return scrollPosition_; }
    bool pendingEvents() const { return !events_.empty(); }
    bool keyPressed(Key key) const { return contains(keys_, key); }
    bool anyKeyPressed() const { return !keys_.empty(); }
    bool focusLostThisFrame() const { return focusLost_; }

    // Within a physics step: the touches of the frames since the previous step, oldest first; a touch
    // that began and ended between two steps is here once with both phases.
    const std::vector<SteppedTouch>& stepTouches() const { return stepTouches_; }
    // Within a physics step: the key went down since the previous step.
    bool keyPressedInStep(Key key) const { return contains(stepKeys_, key); }

    // The frame loop: the frame's events become its touches; phases arriving while `latch` is false
    // (the game's clock stands, no step will read them) are not kept for the next physics step.
    void beginFrame(bool latch = true);
    // The frame loop, before each physics step: hands the latched phases to that step.
    void beginPhysicsStep();

    static constexpr float kDefaultDpi = 96.0f;

  private:
    void latchPhases();
    void observe(const InputEvent& event) {
        if (observer_) observer_(event);
    }
    static bool contains(const std::vector<Key>& keys, Key key);

    enum class Kind { Down, Move, Up, Cancel };
    struct Event {
        int fingerId;
        Vec2 position;
        Kind kind;
    };
    std::deque<Event> events_;
    void deliverEvents();
    std::vector<Touch> touches_;
    std::vector<SteppedTouch> latched_, stepTouches_;
    std::vector<Key> pendingKeys_, keys_, latchedKeys_, stepKeys_;
    bool pendingFocusLost_ = false, focusLost_ = false;
    bool primaryPressed_ = false;
    Vec2 primaryPressPosition_;
    float dpi_ = kDefaultDpi;
    bool hasKeys_ = false;
    Vec2 screen_{1280, 720};
    float safeTop_ = 0;
    float scrollLines_ = 0, pendingScroll_ = 0;
    Vec2 scrollPosition_;
    std::function<void(const InputEvent&)> observer_;
};

}  // namespace ls
