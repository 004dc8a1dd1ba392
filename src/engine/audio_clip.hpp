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

    float length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace ls
