#pragma once
// A clipped viewport (this object's rectangle) over a taller content object, scrolled vertically by
// dragging or the wheel. Only content inside the viewport is drawn or hit.
#include "engine/component.hpp"
#include "engine/reference_map.hpp"
#include "engine/ui/ui_role.hpp"

namespace ls {

class GameObject;

class ScrollView : public Behaviour<ScrollView> {
  public:
    int uiRole() const override { return kUiScroll; }
    GameObject* content = nullptr;
    // Canvas units per wheel line.
    float wheelStep = 60;

    // How far the content is scrolled down from its top, in canvas units (0 = top).
    float scrollOffset() const { return offset_; }
    void setScrollOffset(float offset) { offset_ = offset < 0 ? 0 : offset; }
    // Height of the content below the viewport's top (computed by the UI system from the children).
    float contentHeight() const { return contentHeight_; }
    void remapReferences(ReferenceMap& map) override { map.remap(content); }

  private:
    friend class UiSystem;
    float offset_ = 0;
    float contentHeight_ = 0;
};

}  // namespace ls
