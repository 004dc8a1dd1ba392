#pragma once
// The layout rectangle of a UI element, relative to its parent's rectangle (y up, like the screen's
// touch coordinates). anchorMin/anchorMax pick a region of the parent; sizeDelta adds to it; pivot is
// the point of the element placed at anchoredPosition.
#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ui/ui_role.hpp"

namespace ls {

class RectTransform : public Behaviour<RectTransform> {
  public:
    int uiRole() const override { return kUiRect; }
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Convenience for fixed anchors: the element's size is sizeDelta.
    Vec2 size() const { return sizeDelta; }
    void setSize(Vec2 s) { sizeDelta = s; }
    void setAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Stretch over the whole parent.
    void stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }

    // The rectangle in the parent rectangle's space for a parent of the given rect.
    Rect rectIn(const Rect& parent) const;

    // Filled by the UI system's layout (in frames with touches or the wheel, and whenever
    // UiSystem::layout() is called, as the backend does before drawing): the rectangle in canvas
    // units and in screen pixels (y up). Only meaningful for elements under an active canvas.
    Rect canvasRect() const { return canvasRect_; }
    Rect screenRect() const { return screenRect_; }

  private:
    friend class UiSystem;
    Rect canvasRect_{};
    Rect screenRect_{};
};

}  // namespace ls
