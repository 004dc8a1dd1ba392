#pragma once
// A clickable element: press on it and release on it. Looks pressed while held.
#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ui/ui_event.hpp"
#include "engine/ui/ui_role.hpp"

namespace ls {

class Button : public Behaviour<Button> {
  public:
    int uiRole() const override { return kUiButton; }
    UiEvent onClick;
    bool interactable = true;

    bool pressed() const { return pressed_; }
    void remapReferences(ReferenceMap& map) override { onClick.remapReferences(map); }

  private:
    friend class UiSystem;
    bool pressed_ = false;
};

}  // namespace ls
