#pragma once
// Root of a UI tree. Screen-space canvases cover the screen and scale with it (referenceResolution,
// matched between width and height); world-space canvases sit in the 3D scene (labels on walls and
// above the player), their RectTransform measured in world units scaled by the object's transform.
#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ui/ui_role.hpp"

namespace ls {

class Canvas : public Behaviour<Canvas> {
  public:
    int uiRole() const override { return kUiCanvas; }
    enum class RenderMode { ScreenSpace, WorldSpace };
    RenderMode renderMode = RenderMode::ScreenSpace;
    // Portrait phone layout; a landscape window shows the same layout scaled by `match`.
    Vec2 referenceResolution{720, 1280};
    // How the canvas scales with the screen: blending the width and height ratios by
    // `matchWidthOrHeight`, or expanding (the smaller ratio: the canvas is at least the reference
    // resolution both ways, so a screen taller or wider than the reference gives its extra room to
    // the anchors, never crops the layout).
    enum class ScreenMatch { WidthOrHeight, Expand };
    ScreenMatch screenMatch = ScreenMatch::WidthOrHeight;
    // 0 matches the width, 1 the height, in between blends the two (logarithmically).
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;
    // World space only: drawn over the 3D view (after it, so nothing in the scene hides or shows
    // through it) at the size a screen canvas with the same reference gives its units, hung from the
    // point `overlayLift` world units above the object (the rectangle's pivot sits there). A label
    // that follows something in the world but is read as part of the HUD.
    bool overlay = false;
    float overlayLift = 0;

    // Canvas units to pixels; set by the UI system each frame.
    float scaleFactor() const { return scaleFactor_; }

    // The UI system lays out only the canvases that are enabled and active.
    void onEnable() override;
    void onDisable() override;

  private:
    friend class UiSystem;
    float scaleFactor_ = 1;
};

}  // namespace ls
