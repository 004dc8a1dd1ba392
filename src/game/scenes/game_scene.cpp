#include "game/scenes/game_scene.hpp"

#include "engine/scene.hpp"
#include "game/run/in_game_manager.hpp"

namespace game {

void buildGameScene(ls::Scene& scene) {
    GameSceneObjects objects;
    objects.manager = &scene.createObject("InGameManager").addComponent<InGameManager>();
    buildRunAndCourse(scene, objects);
    buildPresentation(scene, objects);
    InGameManager& m = *objects.manager;
    m.camera = objects.camera;
    m.player = objects.player;
    m.ui = objects.ui;
    m.objectManager = objects.objectManager;
    m.score = objects.score;
}

}  // namespace game
