/*
 * Keeps the mixer in step with the sources by mark and sweep. Each sync() stamps the voice of
 * every source it finds playing with the current frame number, then stops and erases voices whose
 * stamp is older. stopAll() empties the same map, so a later sync() starts whatever is still
 * playing again under new handles.
 */
#include "platform/audio_bridge.hpp"

#include <algorithm>

#include "engine/audio_listener.hpp"
#include "engine/audio_source.hpp"
#include "engine/engine.hpp"

namespace ls::platform {

void AudioBridge::sync(Engine& engine, double realSeconds) {
    mixer_.advanceSilent(realSeconds);
    ++frame_;
    bool listener = false;
    engine.forEachActive([&](GameObject& o) {
        if (!listener)
            if (auto* l = o.getComponent<AudioListener>(); l && l->enabled()) listener = true;
        for (AudioSource* src : o.getComponents<AudioSource>()) {
            if (!src->enabled() || !src->isPlaying() || !src->clip) continue;
            auto [it, fresh] = voices_.try_emplace(src->creationId());
            Voice& v = it->second;
            const float volume =
                volumeToGain(std::clamp(src->volume, 0.0f, 1.0f)) * (src->loop ? 1.0f : kEffectsBusGain);
            // A fresh entry takes the next handle, counted from 1 so that 0 can mean "no voice" in
            // handleOf(). A changed play count plays again on the handle the source already has.
            if (fresh || v.playCount != src->playCount()) {
                if (fresh) v.handle = nextHandle_++;
                v.playCount = src->playCount();
                mixer_.play(v.handle, src->clip, volume, src->loop);
            } else {
                mixer_.setVolume(v.handle, volume);
            }
            v.seenFrame = frame_;
        }
    });
    // Not seen playing this frame: stopped, ended, switched off, deactivated or destroyed.
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.seenFrame != frame_) {
            mixer_.stop(it->second.handle);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    listening_ = listener;
    mixer_.setMuted(!listener);
}

void AudioBridge::stopAll() {
    for (auto& [id, v] : voices_) mixer_.stop(v.handle);
    voices_.clear();
}

int AudioBridge::handleOf(std::uint64_t creationId) const {
    auto it = voices_.find(creationId);
    return it == voices_.end() ? 0 : it->second.handle;
}

}  // namespace ls::platform
