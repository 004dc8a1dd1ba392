#pragma once
// The run and course half of the game scene.
#include <array>

namespace ls {
class GameObject;
class Scene;
class Text;
}  // namespace ls

namespace game {

class InGameManager;

// The virtual cameras the finish cut-scenes cut between: three that follow the player (the camera rig
// places them) and the finish line's own (the course generator moves it with the line).
struct FinishCameras {
    std::array<ls::GameObject*, 3> followers{};
    ls::GameObject* finish = nullptr;
};

// The stat card over the runner: the HUD writes its texts, the camera rig places it.
struct StatPanel {
    ls::GameObject* panel = nullptr;
    ls::Text* hp = nullptr;
    ls::Text* atk = nullptr;
};

// What the presentation half is handed by the run half.
struct RunAndCourse {
    FinishCameras cameras;
    StatPanel stat;
};

// Player, touch reader, stat panel, score, course generator with its templates, tagged helpers and the
// finish's virtual cameras; sets the manager's `player`, `objectManager` and `score`.
RunAndCourse buildRunAndCourse(ls::Scene& scene, InGameManager& manager);

}  // namespace game
