#pragma once
// The game scene ("GameScene", build index 2), built in code.
namespace ls {
class Scene;
}
namespace game {
struct RunContext;
// `context`: the session, handed to the scene's parts.
void buildGameScene(ls::Scene& scene, RunContext& context);
}  // namespace game
