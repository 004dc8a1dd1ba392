#pragma once
// Decoded or synthesised sound: mono 16-bit samples, read back as floats in [-1, 1]. A run holds
// the whole bank of music and effects (some 45 s of sound), so a sample takes two bytes, not four.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ls {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<std::int16_t> pcm;  // full scale 32767
    // A clip that holds no samples but lasts this many frames (silence, for headless runs).
    std::size_t silentFrames = 0;

    static constexpr float kFullScale = 32767.0f;
    static std::int16_t toPcm(float v) {
        return std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * kFullScale));
    }
    float sample(std::size_t i) const { return float(pcm[i]) * (1.0f / kFullScale); }
    std::vector<float> toFloats() const {
        std::vector<float> out(pcm.size());
        for (std::size_t i = 0; i < pcm.size(); ++i) out[i] = sample(i);
        return out;
    }
    void setSamples(const std::vector<float>& samples) {
        pcm.resize(samples.size());
        std::transform(samples.begin(), samples.end(), pcm.begin(), toPcm);
    }

    std::size_t frames() const { return pcm.empty() ? silentFrames : pcm.size(); }
    float length() const { return sampleRate > 0 ? float(frames()) / float(sampleRate) : 0.0f; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace ls
