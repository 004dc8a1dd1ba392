#pragma once
// Every sound of the game, synthesised once at start from short recipes: three music loops and the
// one-shot effects.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio_clip.hpp"

namespace game {

class SoundBank {
  public:
    // The bank of the application, built on first use; later and concurrent callers share it (a
    // caller that comes while another thread builds it waits for that build). The window calls it
    // on a thread of its own at start, so the synthesis runs while the window and its GL resources
    // are made.
    static const SoundBank& get();
    // A fresh bank, synthesised from scratch (the benchmark and the tests build their own).
    static SoundBank build();
    // Headless tools that hear nothing (the sim) call this before the first get(): the bank's clips
    // keep their names and lengths, so every rule that times a sound is unchanged, but hold silence
    // and cost no synthesis.
    static void useSilentClips();
    static SoundBank buildSilent();

    // nullptr for a name the bank does not hold.
    ls::AudioClipPtr clip(std::string_view name) const;
    // Music first, then the effects, in a fixed order.
    std::vector<std::string> names() const;

  private:
    SoundBank() = default;

    std::vector<ls::AudioClipPtr> clips_;
};

}  // namespace game
