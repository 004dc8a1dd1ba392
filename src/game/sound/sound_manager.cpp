/*
 * Keeps one music source per context alive across scene loads and gives each effect sound a
 * short-lived object of its own. The first manager to awaken enters itself in the shared context,
 * where playSfx finds it, and scene-loaded events then choose the music. Music volume follows the
 * preferences on every update, while an effect takes its volume once, as it starts.
 */
#include "game/sound/sound_manager.hpp"

#include <string>

#include "engine/audio_source.hpp"
#include "engine/engine.hpp"
#include "game/context/run_context.hpp"
#include "game/scenes/scene_contract.hpp"

namespace game {

// A second manager in the same context destroys its object and returns before subscribing, so
// subscription_ stays 0 and onDestroy skips its cleanup.
void SoundManager::awake() {
    if (context && context->sound && context->sound != this) {
        engine().destroy(gameObject());
        return;
    }
    if (context) context->sound = this;
    engine().dontDestroyOnLoad(gameObject());
    subscription_ = engine().addSceneLoadedObserver([this](ls::Scene& scene) { OnSceneLoaded(scene); });
    bgSound = getComponent<ls::AudioSource>();
}

void SoundManager::onDestroy() {
    if (subscription_ == 0) return;  // a second copy, gone at its awake
    // The observer captures this, so it must not outlive the component.
    engine().removeSceneLoadedObserver(subscription_);
    if (context && context->sound == this) context->sound = nullptr;
}

void SoundManager::update() {
    if (bgSound && context) bgSound->volume = context->preferences.musicVolume;
}

// A scene outside the three named ones leaves the current music as it is.
void SoundManager::OnSceneLoaded(ls::Scene& scene) {
    ls::AudioClipPtr clip;
    if (scene.name() == kGameSceneName)
        clip = inGameBgm;
    else if (scene.name() == kStageSelectSceneName || scene.name() == kLobbySceneName)
        clip = mainBgm;
    else
        return;
    BgSoundPlay(clip);
}

void SoundManager::BgSoundPlay(const ls::AudioClipPtr& clip) {
    if (!bgSound) return;
    bgSound->clip = clip;
    bgSound->loop = true;
    bgSound->play();
}

void SoundManager::SFXPlay(std::string_view sfxName, const ls::AudioClipPtr& clip) {
    // A child-less root of the active scene: a scene load cuts the sound short with the scene.
    ls::GameObject& o = engine().createObject(std::string(sfxName) + "Sound");
    auto& source = o.addComponent<ls::AudioSource>();
    source.clip = clip;
    if (context) source.volume = context->preferences.effectVolume;
    source.play();
    // Without a clip there is nothing to wait for; the object must not linger for good.
    engine().destroy(o, clip ? double(clip->length()) : 0.0);
}

void playSfx(const RunContext* context, std::string_view sfxName, const ls::AudioClipPtr& clip) {
    if (context && context->sound) context->sound->SFXPlay(sfxName, clip);
}

void LobbySound::start() {
    lobbyBgm = getComponent<ls::AudioSource>();
}

void LobbySound::update() {
    // lobbyBgm stays null if start finds no AudioSource on the object.
    if (lobbyBgm && context) lobbyBgm->volume = context->preferences.musicVolume;
}

}  // namespace game
