#include "game/sound/synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using namespace game::synth;

TEST(SynthTest, PhraseReadsPitchesChordsRestsAndLengths) {
    const std::vector<Note> notes = phrase("C4:.5 D#4 r:2 A3+Eb5:1~ B4", 4.0);
    ASSERT_EQ(notes.size(), 5u);
    // A length carries over to the tokens after it; a rest only moves time on.
    EXPECT_DOUBLE_EQ(notes[0].beat, 4.0);
    EXPECT_FLOAT_EQ(notes[0].pitch, 60.0f);
    EXPECT_DOUBLE_EQ(notes[1].beat, 4.5);
    EXPECT_DOUBLE_EQ(notes[1].beats, 0.5);
    EXPECT_FLOAT_EQ(notes[1].pitch, 63.0f);
    EXPECT_DOUBLE_EQ(notes[2].beat, 7.0);
    EXPECT_DOUBLE_EQ(notes[3].beat, 7.0);
    EXPECT_FLOAT_EQ(notes[2].pitch, 57.0f);
    EXPECT_FLOAT_EQ(notes[3].pitch, 75.0f);
    EXPECT_TRUE(notes[2].tied && notes[3].tied);
    EXPECT_FALSE(notes[4].tied);
    EXPECT_DOUBLE_EQ(notes[4].beat, 8.0);
    EXPECT_DOUBLE_EQ(notes[4].beats, 1.0);

    // Every letter, and the sharps and flats across an octave's edge, at its MIDI pitch.
    const std::vector<Note> scale = phrase("A4 B4 C4 D4 E4 F4 G4 B#3 Cb4 Bb3 G#9 C0");
    const float midi[] = {69, 71, 60, 62, 64, 65, 67, 60, 59, 58, 128, 12};
    ASSERT_EQ(scale.size(), std::size(midi));
    for (std::size_t i = 0; i < scale.size(); ++i) EXPECT_FLOAT_EQ(scale[i].pitch, midi[i]) << i;
}

TEST(SynthTest, EachWaveSoundsAtItsPitchWithItsLevel) {
    struct Case {
        Wave wave;
        double rms;  // of the ideal shape at full scale
    };
    for (const Case c : {Case{Wave::Sine, 0.7071}, Case{Wave::Triangle, 0.5774}, Case{Wave::Saw, 0.5774},
                         Case{Wave::Square, 1.0}}) {
        SCOPED_TRACE(int(c.wave));
        Oscillator osc(c.wave);
        double sum = 0, mean = 0;
        int rises = 0;
        float last = osc.next(441.0);
        for (int i = 1; i < kSampleRate; ++i) {
            const float v = osc.next(441.0);
            sum += double(v) * v;
            mean += v;
            if (last < 0 && v >= 0) ++rises;
            last = v;
        }
        EXPECT_NEAR(std::sqrt(sum / kSampleRate), c.rms, 0.04);
        EXPECT_NEAR(mean / kSampleRate, 0.0, 0.01) << "no offset";
        EXPECT_NEAR(rises, 441, 2) << "one cycle per period";
    }
}

// The envelope filled a block at a time is the envelope taken a frame at a time, into a buffer that
// held anything before: through the attack, a decay that settles on the sustain level mid-block (where
// a block stops decaying what is a millionth from it), the held sustain and the release.
TEST(SynthTest, AnEnvelopeFilledInBlocksIsTheOneTakenFrameByFrame) {
    const Envelope envelopes[] = {
        {0.005f, 0.2f, 0.7f, 0.1f}, {0.001f, 0.002f, 0.4f, 0.05f}, {0.0f, 0.0f, 1.0f, 0.0f}};
    for (const Envelope& env : envelopes) {
        for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{256}, std::size_t{100000}}) {
            EnvelopeRun stepped(env, 22050), filled(env, 22050);
            const std::size_t n = stepped.frames();
            std::vector<float> want(n), got(n, -1.0f);
            for (float& v : want) v = stepped.next();
            for (std::size_t at = 0; at < n; at += block)
                filled.fill(got.data() + at, std::min(block, n - at));
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_NEAR(got[i], want[i], 1e-5f)
                    << "frame " << i << " of blocks of " << block << ", sustain " << env.sustain;
        }
    }
}

TEST(SynthTest, PhraseRejectsMalformedTokens) {
    for (const char* bad : {"H4", "C", "C4:", "C4:x", "C4:-1", "C#", "C4+"})
        EXPECT_THROW(phrase(bad), std::invalid_argument) << bad;
}

TEST(SynthTest, LoopingSequencerWrapsTheTailOntoTheStart) {
    // One bar at 60 bpm; a note in the last beat rings on past the end of the bar.
    Instrument inst;
    inst.env = {0.005f, 0.1f, 0.8f, 0.3f};
    inst.legato = 1.0f;
    const std::vector<Note> late = phrase("A4:1", 3.0);
    Sequencer loop(60.0, 4.0, true), once(60.0, 4.0, false), longer(60.0, 8.0, false);
    loop.play(inst, late);
    once.play(inst, late);
    longer.play(inst, late);
    const std::size_t bar = loop.frames();
    // The loop's start carries exactly what a longer clip would hold after the bar; the one-shot
    // clip cuts the tail off instead of wrapping it.
    float wrappedPeak = 0.0f;
    for (std::size_t i = 0; i < bar / 2; ++i) {
        ASSERT_FLOAT_EQ(loop.samples()[i], longer.samples()[bar + i]) << i;
        ASSERT_EQ(once.samples()[i], 0.0f) << i;
        wrappedPeak = std::max(wrappedPeak, std::abs(loop.samples()[i]));
    }
    EXPECT_GT(wrappedPeak, 0.1f);
    EXPECT_FLOAT_EQ(loop.samples()[bar - 1], longer.samples()[bar - 1]);
}

}  // namespace
