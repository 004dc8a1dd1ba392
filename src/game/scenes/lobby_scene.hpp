#pragma once
namespace ls {
class Scene;
}

namespace game {

struct RunContext;

// "LobbyScene" (build index 0): the persistent objects, the lobby music and the three windows.
void buildLobbyScene(ls::Scene& scene, RunContext& context);

}  // namespace game
