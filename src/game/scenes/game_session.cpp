/*
 * Starts a game session on an engine, either straight in the game scene or through the lobby. Both
 * ways reset the ad network and seed the random stream, then register the three scene builders,
 * since a scene is loaded by its build index. The direct start also makes the persistent objects
 * itself and writes the options into their records before it loads the game scene.
 */
#include "game/scenes/game_session.hpp"

#include "engine/ads/ad_network.hpp"
#include "engine/engine.hpp"
#include "game/context/run_context.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/scenes/game_scene.hpp"
#include "game/scenes/lobby_scene.hpp"
#include "game/scenes/persistent_objects.hpp"
#include "game/scenes/scene_contract.hpp"
#include "game/scenes/stage_select_scene.hpp"

namespace game {

void registerScenes(ls::Engine& engine, RunContext& context) {
    engine.registerScene(kLobbyScene, kLobbySceneName,
                         [&context](ls::Scene& s) { buildLobbyScene(s, context); });
    engine.registerScene(kStageSelectScene, kStageSelectSceneName,
                         [&context](ls::Scene& s) { buildStageSelectScene(s, context); });
    engine.registerScene(kGameScene, kGameSceneName,
                         [&context](ls::Scene& s) { buildGameScene(s, context); });
}

void bootIntoGameScene(ls::Engine& engine, RunContext& context, const SessionOptions& options) {
    // A launch begins a fresh ad session: its clock starts with this engine's time.
    if (options.ads)
        ls::ads::AdNetwork::reset(*options.ads, options.adWarnings);
    else
        ls::ads::AdNetwork::reset();
    engine.random().setSeed(options.seed);
    registerScenes(engine, context);
    ls::Scene& boot = *engine.activeScene();
    createGameManagerObject(boot, &context);
    createSoundManagerObject(boot, &context);
    createAdServiceObject(boot, &context);
    engine.runFrame(0);  // the records read their rows before their first frame

    // The records are dereferenced unchecked, so the game manager must have entered the session by
    // the end of the frame above.
    GameManager& gm = *context.records;
    PlayerStatData& player = *gm.playerStatInfo;
    MapStageData& stage = *gm.mapStageInfo;
    if (options.level) {
        player.SetCurLevel(*options.level);
        player.Init();
    }
    // Set after Init, so the requested gold is the last write to it here.
    if (options.gold) player.SetGold(*options.gold);
    if (options.tutorial) gm.tutorialOn = *options.tutorial;
    // Raises the limit but never lowers it: stage 5 with a limit of 3 makes the limit 5, while a
    // limit of 8 stays.
    if (stage.LimitStageLv() < options.stage) stage.SetLimitStageLv(options.stage);
    stage.SetStageLv(options.stage);

    engine.loadScene(kGameScene);
    // This zero-length frame carries out the requested load before the caller goes on.
    engine.runFrame(0);
}

void bootIntoLobby(ls::Engine& engine, RunContext& context, std::uint64_t seed,
                   const std::optional<ls::ads::AdSettingsLoad>& ads) {
    if (ads)
        ls::ads::AdNetwork::reset(ads->settings, ads->warnings);
    else
        ls::ads::AdNetwork::reset();
    engine.random().setSeed(seed);
    registerScenes(engine, context);
    engine.loadSceneNow(kLobbyScene);
}

}  // namespace game
