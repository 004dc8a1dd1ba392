#pragma once
// Music per scene and one-shot effect sounds; lives for the whole application.
#include <string>
#include <string_view>

#include "engine/audio_clip.hpp"
#include "engine/component.hpp"

namespace ls {
class AudioSource;
class Scene;
}  // namespace ls

namespace game {

struct RunContext;

class SoundManager : public ls::Behaviour<SoundManager> {
  public:
    RunContext* context = nullptr;  // the session it enters when it awakens, handed over when made
    ls::AudioSource* bgSound = nullptr;
    ls::AudioClipPtr mainBgm;
    ls::AudioClipPtr inGameBgm;
    ls::AudioClipPtr finishBgm;

    void awake() override;
    void update() override;
    void onDestroy() override;
    void SFXPlay(std::string_view sfxName, const ls::AudioClipPtr& clip);
    void BgSoundPlay(const ls::AudioClipPtr& clip);
    void OnSceneLoaded(ls::Scene& scene);

  private:
    int subscription_ = 0;
};

// Plays an effect sound through the session's sound manager; none (a test's lone component) is silence.
void playSfx(const RunContext* context, std::string_view sfxName, const ls::AudioClipPtr& clip);

class LobbySound : public ls::Behaviour<LobbySound> {
  public:
    RunContext* context = nullptr;  // the session (its preferences: the volumes), handed over by the builder
    ls::AudioSource* lobbyBgm = nullptr;
    void start() override;
    void update() override;
};

}  // namespace game
