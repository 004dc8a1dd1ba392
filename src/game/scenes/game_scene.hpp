#pragma once
// The game scene ("GameScene", build index 2), built in code. Its two halves are built by the run and
// course content and by the presentation content; the state machine's object comes first.
namespace ls {
class GameObject;
class Scene;
}  // namespace ls

namespace game {

class InGameManager;

// The main objects of the game scene, filled in by the builders as they make them.
struct GameSceneObjects {
    InGameManager* manager = nullptr;
    ls::GameObject* camera = nullptr;
    ls::GameObject* player = nullptr;
    ls::GameObject* ui = nullptr;
    ls::GameObject* objectManager = nullptr;
    ls::GameObject* score = nullptr;
};

void buildGameScene(ls::Scene& scene);

// Player, touch reader, stat panel, score, course generator with its templates, tagged helpers.
void buildRunAndCourse(ls::Scene& scene, GameSceneObjects& objects);
// Camera rig with the cut-scenes and virtual cameras, the canvas with every panel, the UI manager.
void buildPresentation(ls::Scene& scene, GameSceneObjects& objects);

}  // namespace game
