#pragma once
namespace ls {
class Scene;
}

namespace game {

struct RunContext;

// "StageSelectScene" (build index 1): the stage select screen with the stage list.
void buildStageSelectScene(ls::Scene& scene, RunContext& context);

}  // namespace game
