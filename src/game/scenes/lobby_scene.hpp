#pragma once
namespace ls {
class Scene;
}

namespace game {

class GameEvents;

// "LobbyScene" (build index 0): the persistent objects, the lobby music and the three windows.
void buildLobbyScene(ls::Scene& scene, GameEvents& events);
// "StageSelectScene" (build index 1): the stage select screen with the stage list.
void buildStageSelectScene(ls::Scene& scene);

}  // namespace game
