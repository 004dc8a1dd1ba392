#pragma once
// A horizontal slider from minValue to maxValue; dragging it or setting its value notifies.
#include <optional>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ui/ui_event.hpp"
#include "engine/ui/ui_role.hpp"

namespace ls {

class Slider : public Behaviour<Slider> {
  public:
    int uiRole() const override { return kUiSlider; }
    UiEvent onValueChanged;
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    // The colour of the fill up to the value; unset, the backend's accent.
    std::optional<Color> fillColor;

    float value() const { return value_; }
    // Notifies the handlers when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const {
        return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0;
    }
    bool dragging() const { return dragging_; }
    void remapReferences(ReferenceMap& map) override { onValueChanged.remapReferences(map); }

  private:
    friend class UiSystem;
    float value_ = 0;
    bool dragging_ = false;
};

}  // namespace ls
