/*
 * Runs the sound manager inside a real engine with nearly empty scenes and checks which music each
 * scene plays and how sound effects live and die. The fixture's lobby scene creates the game
 * manager and sound manager objects, which are reached through the shared RunContext. Tests then
 * change scenes, run frames and read the audio sources' state. Preferences in the same context
 * supply the volumes.
 */
#include "game/sound/sound_manager.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "engine/audio_source.hpp"
#include "engine/engine.hpp"
#include "engine/persistent_data.hpp"
#include "game/context/run_context.hpp"
#include "game/progress/game_manager.hpp"
#include "game/scenes/persistent_objects.hpp"
#include "game/scenes/scene_contract.hpp"
#include "game/sound/sound_bank.hpp"
#include "support/temp_dir.hpp"

namespace {

using game::SoundManager;

// The three scenes by name (their content is not the sound manager's business) and one of another name.
struct SoundManagerSession : ::testing::Test {
    game::RunContext context;  // outlives the engine
    ls::Engine engine;
    std::filesystem::path dir = test::makeTempDir("lanesmash-sound");

    // The directory override comes before the lobby is loaded, so the managers created there
    // already see the temporary directory. It is process-wide state, which is why TearDown clears
    // it again.
    void SetUp() override {
        ls::PersistentData::setDirectoryOverride(dir);
        engine.log().setEchoToStderr(false);
        // This builder runs on each lobby load, so coming back to the lobby creates the managers a
        // second time. The first test relies on that.
        engine.registerScene(game::kLobbyScene, game::kLobbySceneName, [this](ls::Scene& s) {
            game::createGameManagerObject(s, &context);
            game::createSoundManagerObject(s, &context);
        });
        engine.registerScene(game::kStageSelectScene, game::kStageSelectSceneName, [](ls::Scene&) {});
        engine.registerScene(game::kGameScene, game::kGameSceneName, [](ls::Scene&) {});
        engine.registerScene(7, "CreditsScene", [](ls::Scene&) {});
        engine.loadSceneNow(game::kLobbyScene);
        engine.runFrame(1.0 / 60);
    }
    void TearDown() override {
        ls::PersistentData::setDirectoryOverride(std::nullopt);
        std::filesystem::remove_all(dir);
    }
    // Requests the scene and runs one frame, after which the tests expect the change to have taken
    // place.
    void load(int index) {
        engine.loadScene(index);
        engine.runFrame(1.0 / 60);
    }
    // Looked up through the context on each call, so it follows whatever manager and source are
    // current after a scene change.
    ls::AudioSource& music() { return *context.sound->bgSound; }
    const game::SoundBank& bank() { return game::SoundBank::get(); }
};

// One continuous session: each step starts from the music the step before left playing, so the
// order of the loads matters.
TEST_F(SoundManagerSession, EachSceneStartsItsMusicFromTheBeginning) {
    ASSERT_NE(context.sound, nullptr);
    EXPECT_EQ(music().clip, bank().clip("mainBgm"));
    EXPECT_TRUE(music().isPlaying());
    EXPECT_TRUE(music().loop);
    EXPECT_FLOAT_EQ(music().volume, game::Preferences{}.musicVolume);

    // The lobby and the stage select share a tune, so the clip alone cannot show a restart; the
    // play count can.
    auto plays = music().playCount();
    load(game::kStageSelectScene);
    EXPECT_EQ(music().clip, bank().clip("mainBgm"));
    EXPECT_GT(music().playCount(), plays);  // restarted, though the same tune

    load(game::kGameScene);
    EXPECT_EQ(music().clip, bank().clip("inGameBgm"));
    // Puts on a tune that no scene here starts by itself, so the load of scene 7 can tell music
    // that was kept from music that was started again.
    context.sound->BgSoundPlay(context.sound->finishBgm);
    EXPECT_EQ(music().clip, bank().clip("finishBgm"));
    EXPECT_TRUE(music().loop && music().isPlaying());

    plays = music().playCount();
    load(7);  // another scene keeps what plays
    EXPECT_EQ(music().clip, bank().clip("finishBgm"));
    EXPECT_EQ(music().playCount(), plays);

    SoundManager* first = context.sound;
    load(game::kLobbyScene);  // the lobby's new copy gives way to the first
    EXPECT_EQ(context.sound, first);
    // Counts live managers as well as checking the pointer, since a second copy could exist
    // without the context pointing to it.
    int managers = 0;
    engine.forEachActive([&](ls::GameObject& o) { managers += o.getComponent<SoundManager>() ? 1 : 0; });
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(music().clip, bank().clip("mainBgm"));

    // The music follows the preference while it plays: the new volume is expected one frame after
    // the change, with no new call to play.
    context.preferences.musicVolume = 0.5f;
    engine.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(music().volume, 0.5f);
}

// Unlike the music, an effect keeps the volume it started with: the preference goes to 0.9 after
// both calls, and both sources must still be at 0.3.
TEST_F(SoundManagerSession, EffectsTakeTheVolumeOfTheMomentAndGoWithTheirClip) {
    context.preferences.effectVolume = 0.3f;
    auto click = bank().clip("uiClick");
    auto fanfare = bank().clip("clearFanfare");
    // The click must be the shorter one, so that there is a moment when it has ended and the
    // fanfare still plays.
    ASSERT_LT(click->length(), fanfare->length());
    context.sound->SFXPlay("ExpUp", click);
    context.sound->SFXPlay("Clear", fanfare);
    context.preferences.effectVolume = 0.9f;

    // Each effect gets an object of its own, named after the first argument with "Sound" added.
    ls::GameObject* a = engine.find("ExpUpSound");
    ls::GameObject* b = engine.find("ClearSound");
    ASSERT_TRUE(a && b);
    auto& source = *a->getComponent<ls::AudioSource>();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.clip, click);
    EXPECT_FLOAT_EQ(source.volume, 0.3f);
    EXPECT_FLOAT_EQ(b->getComponent<ls::AudioSource>()->volume, 0.3f);

    // The cast drops the fraction of a frame and the two extra frames carry the run past the
    // clip's end: 0.12 s is 7.2 frames, so 9 are run.
    const int clickFrames = int(click->length() * 60) + 2;
    for (int i = 0; i < clickFrames; ++i) engine.runFrame(1.0 / 60);
    EXPECT_EQ(engine.find("ExpUpSound"), nullptr);
    EXPECT_NE(engine.find("ClearSound"), nullptr);

    load(game::kStageSelectScene);  // a scene load cuts it short
    EXPECT_EQ(engine.find("ClearSound"), nullptr);
}

}  // namespace
