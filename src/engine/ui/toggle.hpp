#pragma once
// An on/off switch; a click flips it and notifies.
#include "engine/component.hpp"
#include "engine/ui/ui_event.hpp"
#include "engine/ui/ui_role.hpp"

namespace ls {

class Toggle : public Behaviour<Toggle> {
  public:
    int uiRole() const override { return kUiToggle; }
    UiEvent onValueChanged;
    bool interactable = true;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }
    void remapReferences(ReferenceMap& map) override { onValueChanged.remapReferences(map); }

  private:
    bool isOn_ = false;
};

}  // namespace ls
