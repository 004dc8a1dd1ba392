#pragma once
// The objects that live for the whole application, made by the lobby scene (and by tools that start
// elsewhere). Each is built inactive and activated once complete, so its components awaken together;
// later copies destroy themselves when they awaken.
namespace ls {
class GameObject;
class Scene;
}  // namespace ls

namespace game {

class GameEvents;

// GameManager with its four companions (PlayerStatData, MapStageData, PlayerData, MapData).
// `events`: the session's stream, which hears its saves.
ls::GameObject& createGameManagerObject(ls::Scene& scene, GameEvents* events = nullptr);
// SoundManager with its audio source and the three music clips.
ls::GameObject& createSoundManagerObject(ls::Scene& scene);
// AdManager (the ad service).
ls::GameObject& createAdServiceObject(ls::Scene& scene);

}  // namespace game
