/*
 * Makes the game manager, sound manager and ad service objects in the same steps: create, switch
 * off, add and fill the components, switch on. The components awaken at the last step, so a field
 * they need at that moment has to be set before it. With a null context the objects are still
 * made, but without a session.
 */
#include "game/scenes/persistent_objects.hpp"

#include "engine/audio_source.hpp"
#include "engine/engine.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/context/run_context.hpp"
#include "game/controls/control_keys.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_data.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/sound/sound_bank.hpp"
#include "game/sound/sound_manager.hpp"

namespace game {

ls::GameObject& createGameManagerObject(ls::Scene& scene, RunContext* context) {
    auto& o = scene.createObject("GameManager");
    o.setActive(false);
    // The tables are read first so the records find them; the game manager applies the save file.
    o.addComponent<PlayerData>();
    o.addComponent<MapData>();
    o.addComponent<PlayerStatData>();
    o.addComponent<MapStageData>();
    auto& records = o.addComponent<GameManager>();
    records.context = context;
    // The events are part of the context, so their address may be taken only when there is one.
    records.events = context ? &context->events : nullptr;
    o.addComponent<ControlKeys>();
    o.setActive(true);
    return o;
}

ls::GameObject& createSoundManagerObject(ls::Scene& scene, RunContext* context) {
    auto& o = scene.createObject("SoundManager");
    o.setActive(false);
    auto& music = o.addComponent<ls::AudioSource>();
    music.loop = true;
    auto& manager = o.addComponent<SoundManager>();
    manager.context = context;
    const SoundBank& bank = SoundBank::get();
    // Looked up while the object is still off, so the manager awakens with its three clips in
    // place.
    manager.mainBgm = bank.clip("mainBgm");
    manager.inGameBgm = bank.clip("inGameBgm");
    manager.finishBgm = bank.clip("finishBgm");
    o.setActive(true);
    return o;
}

ls::GameObject& createAdServiceObject(ls::Scene& scene, RunContext* context) {
    auto& o = scene.createObject("AdService");
    o.setActive(false);  // awakens once it holds the session
    o.addComponent<AdManager>().context = context;
    o.setActive(true);
    return o;
}

}  // namespace game
