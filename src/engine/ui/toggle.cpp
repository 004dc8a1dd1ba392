/*
 * Stores the new state before notifying, so handlers already read it.
 */
#include "engine/ui/toggle.hpp"

namespace ls {

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.notify();
}

}  // namespace ls
