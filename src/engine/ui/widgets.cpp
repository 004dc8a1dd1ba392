#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"

#include <algorithm>

namespace ls {

void Slider::setValue(float v) {
    v = std::clamp(v, minValue, maxValue);
    if (v == value_) return;
    value_ = v;
    onValueChanged.invoke();
}

void Slider::setValueWithoutNotify(float v) { value_ = std::clamp(v, minValue, maxValue); }

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.invoke();
}

}  // namespace ls
