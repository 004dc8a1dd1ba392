#include "game/scenes/game_scene.hpp"

#include "engine/scene.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/scenes/game_scene_presentation.hpp"
#include "game/scenes/game_scene_run_and_course.hpp"

namespace game {

// The order is relied on. The state machine's object comes first: it is the first root, so its awake
// (which sets the first state and tells the participants) runs before any other. The run and course
// half comes before the presentation half, which wires the cut-scenes to the virtual cameras ("VirCam",
// "VirCam1") that the first half made.
void buildGameScene(ls::Scene& scene) {
    auto& manager = scene.createObject("InGameManager").addComponent<InGameManager>();
    buildRunAndCourse(scene, manager);
    buildPresentation(scene, manager);
}

}  // namespace game
