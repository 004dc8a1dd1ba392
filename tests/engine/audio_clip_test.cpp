#include "engine/audio_clip.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace ls {
namespace {

// Clips keep 16 bits a sample: each reads back within half a step of what was stored, and what lies
// outside full scale (a synthesiser's overshoot) is held at it instead of wrapping round.
TEST(AudioClip, SixteenBitSamplesReadBackWithinHalfAStepAndClampAtFullScale) {
    const std::vector<float> in = {0.0f, 0.5f, -0.5f, 0.123456f, -0.98765f, 1.0f, -1.0f, 1.7f, -3.0f};
    const std::vector<float> expected = {0.0f, 0.5f, -0.5f, 0.123456f, -0.98765f, 1.0f, -1.0f, 1.0f, -1.0f};
    AudioClip clip;
    clip.setSamples(in);
    ASSERT_EQ(clip.frames(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
        EXPECT_NEAR(clip.sample(i), expected[i], 0.5f / AudioClip::kFullScale + 1e-7f) << in[i];
    EXPECT_EQ(clip.toFloats().size(), in.size());
}

}  // namespace
}  // namespace ls
