#pragma once
// Decoded or synthesised sound: mono float samples in [-1, 1].
#include <memory>
#include <string>
#include <vector>

namespace ls {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    // A clip that holds no samples but lasts this many frames (silence, for headless runs).
    std::size_t silentFrames = 0;

    std::size_t frames() const { return samples.empty() ? silentFrames : samples.size(); }
    float length() const { return sampleRate > 0 ? float(frames()) / float(sampleRate) : 0.0f; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace ls
