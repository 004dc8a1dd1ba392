/*
 * Clamps values into the slider's range before storing them; only a real change notifies.
 */
#include "engine/ui/slider.hpp"

#include <algorithm>

namespace ls {

namespace {
float clampToRange(float v, float lo, float hi) {
    // std::clamp is undefined when lo exceeds hi, so an inverted range yields lo.
    return lo <= hi ? std::clamp(v, lo, hi) : lo;
}
}  // namespace

void Slider::setValue(float v) {
    v = clampToRange(v, minValue, maxValue);
    if (v == value_) return;
    value_ = v;
    onValueChanged.notify();
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampToRange(v, minValue, maxValue);
}

}  // namespace ls
