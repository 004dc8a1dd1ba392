#include "game/scenes/game_scene.hpp"

#include "engine/game_object.hpp"
#include "engine/scene.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/context/run_context.hpp"
#include "game/course/object_manager.hpp"
#include "game/course/player_collision.hpp"
#include "game/course/score.hpp"
#include "game/presentation/camera_move.hpp"
#include "game/presentation/clear_celebration.hpp"
#include "game/presentation/clear_ui.hpp"
#include "game/presentation/hit_feedback.hpp"
#include "game/presentation/in_game_ui_manager.hpp"
#include "game/presentation/ingame_ui.hpp"
#include "game/presentation/puase_ui.hpp"
#include "game/run/charactor_stats.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/run/player_control.hpp"
#include "game/run/player_effect.hpp"
#include "game/scenes/game_scene_presentation.hpp"
#include "game/scenes/game_scene_run_and_course.hpp"
#include "game/scenes/hand_over.hpp"
#include "game/sound/player_sounds.hpp"

namespace game {

namespace {

// The views hear the rules in this order, which is the order the rules once called them in: the panels
// take each state; a broken block flashes the combo, then sounds, then sparks; the finish aura lights
// before the camera rig follows the finish.
void listen(InGameManager& manager, GameEvents& events) {
    auto& ui = *manager.ui->getComponent<InGameUImanager>();
    ui.listen(events);
    ui.ingameUI->getComponent<IngameUI>()->listen(events);
    manager.player->getComponent<PlayerSounds>()->listen(events);
    manager.player->getComponent<PlayerEffect>()->listen(events);
    manager.camera->getComponent<CameraMove>()->listen(events);
}

}  // namespace

// The order is relied on. The state machine's object comes first: it is the first root, so its awake
// (which sets the first state and tells the participants) runs before any other. The run and course
// half comes before the presentation half, which wires the cut-scenes to the virtual cameras that the
// first half made and returns. The views subscribe before anything awakens.
void buildGameScene(ls::Scene& scene, RunContext& context) {
    auto& manager = scene.createObject("InGameManager").addComponent<InGameManager>();
    manager.context = &context;
    manager.events = &context.events;
    manager.clearGate = context.ads;
    const RunAndCourse built = buildRunAndCourse(scene, manager);
    buildPresentation(scene, manager, built);
    // Every part that acts on the run or tells it something is handed its state machine.
    handOver(scene, &PlayerControl::run, &manager);
    handOver(scene, &PlayerCollision::run, &manager);
    handOver(scene, &ObjectManager::run, &manager);
    handOver(scene, &CameraMove::run, &manager);
    handOver(scene, &FinishClearance::run, &manager);
    handOver(scene, &InGameUImanager::run, &manager);
    handOver(scene, &IngameUI::run, &manager);
    handOver(scene, &HitFeedback::run, &manager);
    handOver(scene, &ClearCelebration::run, &manager);
    handOver(scene, &ClearUI::run, &manager);
    handOver(scene, &PuaseUI::run, &manager);
    handOver(scene, &CharactorStats::run, &manager);
    handOver(scene, &Score::run, &manager);
    handOver(scene, &PlayerSounds::context, &context);
    listen(manager, context.events);
}

}  // namespace game
