#pragma once
// The game scene ("GameScene", build index 2), built in code.
namespace ls {
class Scene;
}

namespace game {

void buildGameScene(ls::Scene& scene);

}  // namespace game
