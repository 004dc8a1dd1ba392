#pragma once
// Plays the engine's audio state on the mixer. Every AudioSource of the active objects that is
// playing has one voice, keyed by the component (its creation id) and restarted whenever its
// playCount changes; the volume follows every frame; sources that stop, end, are switched off or
// whose objects are destroyed lose their voice. While no enabled AudioListener exists in the
// active objects the mixer is muted.
#include <cstdint>
#include <unordered_map>

#include "platform/mixer.hpp"

namespace ls {
class Engine;
}

namespace ls::platform {

class AudioBridge {
  public:
    explicit AudioBridge(Mixer& mixer) : mixer_(mixer) {}

    // Once a frame, after Engine::runFrame; `realSeconds` moves the silent mixer's clock.
    void sync(Engine& engine, double realSeconds);
    // Stops every voice the bridge started (shutting down).
    void stopAll();

    int voiceCount() const { return int(voices_.size()); }
    // The mixer handle of a source (by creation id), or 0 when it has none.
    int handleOf(std::uint64_t creationId) const;
    bool listening() const { return listening_; }

  private:
    struct Voice {
        int handle = 0;
        std::uint64_t playCount = 0;
        std::uint64_t seenFrame = 0;
    };
    Mixer& mixer_;
    std::unordered_map<std::uint64_t, Voice> voices_;
    std::uint64_t frame_ = 0;
    int nextHandle_ = 1;
    bool listening_ = false;
};

}  // namespace ls::platform
