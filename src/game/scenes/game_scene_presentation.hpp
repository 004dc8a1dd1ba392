#pragma once
// The presentation half of the game scene.
#include "game/scenes/game_scene_run_and_course.hpp"

namespace ls {
class Scene;
}

namespace game {

class InGameManager;

// Camera rig with the cut-scenes and virtual cameras, the canvas with every panel, the UI manager; sets
// the manager's `camera` and `ui`. Runs after buildRunAndCourse, whose virtual cameras and stat card it
// uses.
void buildPresentation(ls::Scene& scene, InGameManager& manager, const RunAndCourse& built);

}  // namespace game
