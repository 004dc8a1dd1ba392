/*
 * Checks that AudioBridge gives a playing AudioSource a voice in the Mixer and takes it away
 * again, on simulated time. Each test changes the source or the listener, then calls frame(),
 * which runs the engine first so that the bridge syncs from the state of that frame. The clip
 * lasts one second, so the number of frames run decides whether a voice should have ended.
 */
#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include <memory>

#include "engine/audio_listener.hpp"
#include "engine/audio_source.hpp"
#include "engine/engine.hpp"
#include "platform/audio_bridge.hpp"

namespace ls::platform {
namespace {

// A mixer without a device: voices still start, end and loop on the bridge's clock.
struct BridgeFixture : ::testing::Test {
    // Members are built in this order: the bridge needs the mixer, and the references below come
    // from the engine, so both must stay above their users.
    Engine engine;
    Mixer mixer;
    AudioBridge bridge{mixer};
    GameObject& ears = engine.createObject("Ears");
    AudioListener& listener = ears.addComponent<AudioListener>();
    GameObject& speaker = engine.createObject("Speaker");
    AudioSource& source = speaker.addComponent<AudioSource>();

    BridgeFixture() {
        auto clip = std::make_shared<AudioClip>();
        clip->sampleRate = 1000;
        clip->setSamples(std::vector<float>(1000, 0.5f));  // one second
        source.clip = clip;
    }
    // One frame of `dt` seconds: the core, then the bridge.
    void frame(double dt) {
        engine.runFrame(dt);
        bridge.sync(engine, dt);
    }
    // Handle 0 means the source has no voice, so it is ruled out before the mixer is asked.
    bool voicePlaying() const {
        const int h = bridge.handleOf(source.creationId());
        return h != 0 && mixer.isPlaying(h);
    }
};

TEST_F(BridgeFixture, APlayingSourceHasAVoiceUntilItEnds) {
    frame(0.1);
    EXPECT_FALSE(voicePlaying());
    source.play();
    frame(0.1);
    EXPECT_TRUE(voicePlaying());
    // With the frame above this makes 1.3 s, past the end of the one-second clip.
    for (int i = 0; i < 12; ++i) frame(0.1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(bridge.voiceCount(), 0);
}

TEST_F(BridgeFixture, ANewPlayCountRestartsTheVoice) {
    source.play();
    frame(0.1);
    for (int i = 0; i < 7; ++i) frame(0.1);  // 0.8 s into the clip
    source.play();
    frame(0.1);
    for (int i = 0; i < 4; ++i) frame(0.1);  // 1.3 s after the first play: ended unless restarted
    EXPECT_TRUE(voicePlaying());
}

TEST_F(BridgeFixture, LoopingVoicesOutliveTheirClip) {
    source.loop = true;
    source.play();
    for (int i = 0; i < 30; ++i) frame(0.1);
    EXPECT_TRUE(voicePlaying());
}

TEST_F(BridgeFixture, StoppedSwitchedOffHiddenOrDestroyedSourcesFallSilent) {
    struct Case {
        const char* what;
        void (*act)(BridgeFixture&);
        void (*undo)(BridgeFixture&);
    };
    const Case cases[] = {
        {"stop", [](BridgeFixture& f) { f.source.stop(); }, [](BridgeFixture&) {}},
        {"disable", [](BridgeFixture& f) { f.source.setEnabled(false); },
         [](BridgeFixture& f) { f.source.setEnabled(true); }},
        {"deactivate", [](BridgeFixture& f) { f.speaker.setActive(false); },
         [](BridgeFixture& f) { f.speaker.setActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round needs a fresh play(), and undo has by then switched the source back on, so
        // the next case tests a single cause of silence.
        source.play();
        frame(0.05);
        ASSERT_TRUE(voicePlaying());
        c.act(*this);
        frame(0.05);
        EXPECT_EQ(bridge.voiceCount(), 0);
        c.undo(*this);
    }
    source.play();
    frame(0.05);
    ASSERT_EQ(bridge.voiceCount(), 1);
    // Fetched now because the source cannot be asked for its id once its object is destroyed.
    const int handle = bridge.handleOf(source.creationId());
    engine.destroy(speaker);
    frame(0.05);
    EXPECT_EQ(bridge.voiceCount(), 0);
    EXPECT_FALSE(mixer.isPlaying(handle));
}

TEST_F(BridgeFixture, NoEnabledListenerMutesTheMixer) {
    frame(0.05);
    EXPECT_FALSE(mixer.muted());
    listener.setEnabled(false);
    frame(0.05);
    EXPECT_TRUE(mixer.muted());
    // The listener is enabled again first, so the second mute can come only from the inactive
    // object.
    listener.setEnabled(true);
    ears.setActive(false);
    frame(0.05);
    EXPECT_TRUE(mixer.muted());
    ears.setActive(true);
    frame(0.05);
    EXPECT_FALSE(mixer.muted());
}

}  // namespace
}  // namespace ls::platform
#else
TEST(AudioBridge, NeedsThePlatformBackend) {
    GTEST_SKIP() << "built without LANESMASH_PLATFORM";
}
#endif
