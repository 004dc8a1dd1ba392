#include "game/scenes/game_scene.hpp"

#include "engine/game_object.hpp"
#include "engine/scene.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/events/game_events.hpp"
#include "game/presentation/camera_move.hpp"
#include "game/presentation/in_game_ui_manager.hpp"
#include "game/presentation/ingame_ui.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/scenes/game_scene_presentation.hpp"
#include "game/scenes/game_scene_run_and_course.hpp"
#include "game/sound/player_sounds.hpp"

namespace game {

namespace {

// The views hear the rules in this order, which is the order the rules once called them in: the panels
// take each state; a broken block flashes the combo, then sounds; the camera rig follows the finish.
void listen(InGameManager& manager, GameEvents& events) {
    auto& ui = *manager.ui->getComponent<InGameUImanager>();
    ui.listen(events);
    ui.ingameUI->getComponent<IngameUI>()->listen(events);
    manager.player->getComponent<PlayerSounds>()->listen(events);
    manager.camera->getComponent<CameraMove>()->listen(events);
}

}  // namespace

// The order is relied on. The state machine's object comes first: it is the first root, so its awake
// (which sets the first state and tells the participants) runs before any other. The run and course
// half comes before the presentation half, which wires the cut-scenes to the virtual cameras ("VirCam",
// "VirCam1") that the first half made. The views subscribe before anything awakens.
void buildGameScene(ls::Scene& scene, GameEvents& events) {
    auto& manager = scene.createObject("InGameManager").addComponent<InGameManager>();
    manager.events = &events;
    manager.clearGate = AdManager::Instance();
    buildRunAndCourse(scene, manager);
    buildPresentation(scene, manager);
    listen(manager, events);
}

}  // namespace game
