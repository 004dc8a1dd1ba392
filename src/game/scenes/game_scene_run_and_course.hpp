#pragma once
// The run and course half of the game scene.
namespace ls {
class Scene;
}

namespace game {

class InGameManager;

// Player, touch reader, stat panel, score, course generator with its templates, tagged helpers; sets
// the manager's `player`, `objectManager` and `score`.
void buildRunAndCourse(ls::Scene& scene, InGameManager& manager);

}  // namespace game
