#include "engine/ui/ui_system.hpp"

namespace ls {

// Placeholder until the layout and event delivery land.
void UiSystem::processFrame() { layout(); }
void UiSystem::layout() {}
GameObject* UiSystem::hitTest(Vec2) const { return nullptr; }
Vec2 UiSystem::screenCenter(const GameObject&) const { return {}; }
bool UiSystem::reachable(const GameObject&) const { return false; }

}  // namespace ls
