#pragma once
// The run and course half of the game scene.
#include <array>

namespace ls {
class GameObject;
class Scene;
}  // namespace ls

namespace game {

class InGameManager;

// The virtual cameras the finish cut-scenes cut between: three that follow the player (the camera rig
// places them) and the finish line's own (the course generator moves it with the line).
struct FinishCameras {
    std::array<ls::GameObject*, 3> followers{};
    ls::GameObject* finish = nullptr;
};

// Player, touch reader, stat panel, score, course generator with its templates, tagged helpers and the
// finish's virtual cameras; sets the manager's `player`, `objectManager` and `score`.
FinishCameras buildRunAndCourse(ls::Scene& scene, InGameManager& manager);

}  // namespace game
