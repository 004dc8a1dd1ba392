/*
 * Keeps the canvas registered with the UI system only while it is enabled.
 */
#include "engine/ui/canvas.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui_system.hpp"

namespace ls {

void Canvas::onEnable() {
    engine().ui().registerCanvas(*this);
}
void Canvas::onDisable() {
    engine().ui().unregisterCanvas(*this);
}

}  // namespace ls
