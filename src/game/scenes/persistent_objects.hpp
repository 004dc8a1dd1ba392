#pragma once
// The objects that live for the whole application, made by the lobby scene (and by tools that start
// elsewhere). Each is built inactive and activated once complete, so its components awaken together;
// later copies destroy themselves when they awaken.
namespace ls {
class GameObject;
class Scene;
}  // namespace ls

namespace game {

struct RunContext;

// GameManager with its four companions (PlayerStatData, MapStageData, PlayerData, MapData).
// `context`: the session each object enters when it awakens (none: a test's lone object).
ls::GameObject& createGameManagerObject(ls::Scene& scene, RunContext* context = nullptr);
// SoundManager with its audio source and the three music clips.
ls::GameObject& createSoundManagerObject(ls::Scene& scene, RunContext* context = nullptr);
// AdManager (the ad service).
ls::GameObject& createAdServiceObject(ls::Scene& scene, RunContext* context = nullptr);

}  // namespace game
