/*
 * Keeps slider and toggle values and tells listeners only about real changes. The new value is
 * stored before the event runs, so a handler that reads the widget sees the current state.
 */
#include <algorithm>

#include "engine/engine.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_system.hpp"

namespace ls {

namespace {
float clampToRange(float v, float lo, float hi) {
    // std::clamp requires lo <= hi, so a reversed range such as 5 to 2 yields 5 instead.
    return lo <= hi ? std::clamp(v, lo, hi) : lo;
}
void notify(const UiEvent& event) {
    if (Engine::hasCurrent())
        event.invoke(Engine::current().ui().handlerObserver());
    else
        event.invoke();
}
}  // namespace

void Slider::setValue(float v) {
    v = clampToRange(v, minValue, maxValue);
    // Compared after clamping: with a maximum of 1, setting 3 on a slider already at 1 notifies
    // nobody.
    if (v == value_) return;
    value_ = v;
    notify(onValueChanged);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampToRange(v, minValue, maxValue);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    notify(onValueChanged);
}

}  // namespace ls
