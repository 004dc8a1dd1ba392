#pragma once
// Lays out every canvas for the current screen, turns this frame's touches into clicks, slider drags,
// toggle flips and scrolling, and delivers them (frame step 4). The backend reads the same layout
// to draw.
#include <functional>
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace ls {

class Button;
class Canvas;
class Engine;
class GameObject;
class RectTransform;

class UiSystem {
public:
    explicit UiSystem(Engine& engine) : engine_(&engine) {}

    void processFrame();
    // Layout only (the backend may call it after a resize before drawing).
    void layout();

    // Hears the name of every handler a UI notification runs (for traces).
    void setHandlerObserver(std::function<void(const std::string&)> observer) { observer_ = std::move(observer); }
    const std::function<void(const std::string&)>& handlerObserver() const { return observer_; }

    // The interactable element (button, toggle or slider) that a press at `pixel` would hit, if any.
    GameObject* hitTest(Vec2 pixel) const;
    // Centre of an element on screen, in pixels (y up): where a finger would press it.
    Vec2 screenCenter(const GameObject& element) const;
    // Whether an element is on screen and can take a press there (active, inside its scroll view).
    bool reachable(const GameObject& element) const;

private:
    Engine* engine_;
    std::function<void(const std::string&)> observer_;
};

}  // namespace ls
