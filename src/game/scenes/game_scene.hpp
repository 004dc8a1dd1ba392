#pragma once
// The game scene ("GameScene", build index 2), built in code.
namespace ls {
class Scene;
}
namespace game {
class GameEvents;
// `events`: the session's stream, which the scene's rules tell and its views hear.
void buildGameScene(ls::Scene& scene, GameEvents& events);
}  // namespace game
