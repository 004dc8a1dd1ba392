/*
 * Declares two engine behaviours for sound: a manager reached through one static pointer, holding
 * three music clips and the calls that play effects and start or stop music, and a smaller one
 * that holds the lobby's own source.
 */
#pragma once
// Music per scene and one-shot effect sounds; lives for the whole application.
#include <string>
#include <string_view>

#include "engine/audio_clip.hpp"
#include "engine/component.hpp"

namespace ls {
class AudioSource;
class GameObject;
class Scene;
}  // namespace ls

namespace game {

class SoundManager : public ls::Behaviour<SoundManager> {
  public:
    // Hands back the shared pointer as it stands and creates nothing, so it is useful only while a
    // manager exists.
    static SoundManager* Instance() { return instance; }

    ls::AudioSource* bgSound = nullptr;
    ls::AudioClipPtr mainBgm;
    ls::AudioClipPtr inGameBgm;
    ls::AudioClipPtr finishBgm;
    ls::GameObject* curBgm = nullptr;
    int curScene = -1;

    void awake() override;
    void update() override;
    void onDestroy() override;
    void SFXPlay(std::string_view sfxName, const ls::AudioClipPtr& clip);
    void BgSoundPlay(const ls::AudioClipPtr& clip);
    void BgSoundStop();
    void OnSceneLoaded(ls::Scene& scene);

  private:
    static SoundManager* instance;
    int subscription_ = 0;
};

class LobbySound : public ls::Behaviour<LobbySound> {
  public:
    ls::AudioSource* lobbyBgm = nullptr;
    void start() override;
    void update() override;
};

}  // namespace game
