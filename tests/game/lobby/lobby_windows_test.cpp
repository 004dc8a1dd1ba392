/*
 * Plays through the lobby by tapping its real buttons in a headless engine, then reads the result
 * from the window objects, the shared run context and the game manager's records. A tap on a
 * control goes into the preferences or the records, from there to listeners and sound, and must
 * still be there when a window or scene is opened again. Most tests run an extra frame after
 * opening a window before they read its controls. Two further tests walk the objects of three
 * scenes to check the buttons' handlers and colours, and the last one starts the application again
 * on a damaged save.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/context/run_context.hpp"
#include "game/lobby/lobby_ui.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/lobby/option_ui.hpp"
#include "game/sound/sound_manager.hpp"
#include "lobby_fixture.hpp"

namespace {

using game::Windows;

class LobbyWindows : public test::LobbyFixture {
  protected:
    // Gives false both when the lookup finds nothing and when the object is inactive in the
    // hierarchy, so callers need not tell the two apart.
    bool shown(const char* window) {
        ls::GameObject* o = engine().find(window);
        return o && o->activeInHierarchy();
    }
    // The lookup throws when the window is not found, so open the option window before calling
    // this.
    game::OptionUI& options() { return component<game::OptionUI>("OptionWindow"); }

    template <class T>
    int countOf() {
        int n = 0;
        // Counts objects, not components, and skips those already destroyed but still visited,
        // which would otherwise look like a second service after a scene change.
        engine().forEachObject([&](ls::GameObject& o) {
            if (!o.destroyed() && o.getComponent<T>()) ++n;
        });
        return n;
    }
};

TEST_F(LobbyWindows, OpensOnTheStartWindowAndWalksBetweenWindows) {
    EXPECT_EQ(sceneName(), "LobbyScene");
    EXPECT_TRUE(shown("StartWindow"));
    EXPECT_FALSE(shown("OptionWindow"));
    EXPECT_FALSE(shown("ExplainWindow"));

    press("HowToPlayButton");
    EXPECT_TRUE(shown("ExplainWindow"));
    EXPECT_FALSE(shown("StartWindow"));
    press("ExplainExitButton");
    EXPECT_TRUE(shown("StartWindow"));
    EXPECT_FALSE(shown("ExplainWindow"));

    press("OptionButton");
    EXPECT_TRUE(shown("OptionWindow"));
    EXPECT_FALSE(shown("StartWindow"));
    press("OptionExitButton");
    EXPECT_TRUE(shown("StartWindow"));
    EXPECT_FALSE(shown("OptionWindow"));

    // Reopening the window on show leaves it shown.
    auto& manager = component<game::LobbyUImanager>("Lobby");
    EXPECT_EQ(manager.Open(Windows::Start), manager.GetUI(Windows::Start));
    EXPECT_TRUE(shown("StartWindow"));
    EXPECT_EQ(manager.currentUIId, Windows::Start);
}

TEST_F(LobbyWindows, NewGameOptionWindowShowsDefaultsAndZeroRecords) {
    press("OptionButton");
    // The effect's object can be found only while the sound is playing, so it is checked straight
    // after the press, before further frames run.
    ASSERT_NE(effect("OptionBtn"), nullptr);
    // The click belongs to the window being left, so its clip is the start window's. The cast is
    // unchecked and relies on that window being a LobbyUI.
    EXPECT_EQ(
        effect("OptionBtn")->clip,
        static_cast<game::LobbyUI*>(component<game::LobbyUImanager>("Lobby").GetUI(Windows::Start))->clip);
    const game::Preferences defaults;
    EXPECT_FLOAT_EQ(effect("OptionBtn")->volume, defaults.effectVolume);
    step();
    auto& ui = options();
    ASSERT_TRUE(ui.musicSlider && ui.effectSlider && ui.tutorialToggle);
    EXPECT_EQ(ui.musicSlider->gameObject().name(), "MusicSlider");
    EXPECT_EQ(ui.effectSlider->gameObject().name(), "EffectSlider");
    EXPECT_FLOAT_EQ(ui.musicSlider->value(), defaults.musicVolume);
    EXPECT_FLOAT_EQ(ui.effectSlider->value(), defaults.effectVolume);
    EXPECT_EQ(ui.tutorialToggle->gameObject().name(), "TutorialToggle");
    EXPECT_TRUE(ui.tutorialToggle->isOn());
    // The switches are compared with literals, the volumes above with a default-built Preferences.
    // A new default for a switch therefore has to be changed here too.
    EXPECT_FALSE(ui.muteInBackgroundToggle->isOn());
    EXPECT_TRUE(ui.pauseOnFocusLossToggle->isOn());
    EXPECT_FALSE(ui.reducedMotionToggle->isOn());
    EXPECT_FALSE(ui.reducedFlashingToggle->isOn());
    ASSERT_EQ(ui.recordTexts.size(), 3u);
    EXPECT_EQ(ui.recordTexts[0]->text, "highest score: 0");
    EXPECT_EQ(ui.recordTexts[1]->text, "Clear Stage: 0");
    EXPECT_EQ(ui.recordTexts[2]->text, "Max combo: 0");

    // New results show the next frame the window is up.
    gm().highstScoreInfo = 1234;
    gm().clearStageInfo = 3;
    gm().maxComboInfo = 17;
    step();
    EXPECT_EQ(ui.recordTexts[0]->text, "highest score: 1234");
    EXPECT_EQ(ui.recordTexts[1]->text, "Clear Stage: 3");
    EXPECT_EQ(ui.recordTexts[2]->text, "Max combo: 17");
}

TEST_F(LobbyWindows, ControlsWriteTheSessionAndKeepTheirPlaces) {
    std::vector<game::Preferences> heard;
    // The returned subscription must stay in a variable, because the listener stops when it goes.
    // It is declared after the vector it fills, so it is destroyed first.
    auto listening = context().events.on<game::PreferencesChanged>(
        [&](const game::PreferencesChanged& e) { heard.push_back(e.now); });
    game::Preferences& prefs = context().preferences;
    press("OptionButton");
    step();
    auto& ui = options();
    tapSlider("MusicSlider", 0.4f);
    EXPECT_NEAR(prefs.musicVolume, 0.4f, 1e-3);
    ASSERT_NE(context().sound, nullptr);
    EXPECT_NEAR(context().sound->bgSound->volume, 0.4f, 1e-3) << "the music follows in the frame";
    EXPECT_FLOAT_EQ(prefs.effectVolume, game::Preferences{}.effectVolume);
    tapSlider("EffectSlider", 0.3f);
    EXPECT_NEAR(prefs.effectVolume, 0.3f, 1e-3);
    EXPECT_NEAR(prefs.musicVolume, 0.4f, 1e-3);
    // A tap takes two frames, finger down and finger up at the same spot, yet counts as one
    // change: two sliders, two events.
    ASSERT_EQ(heard.size(), 2u) << "each slider's change is told";
    EXPECT_NEAR(heard[1].effectVolume, 0.3f, 1e-3);
    EXPECT_NEAR(heard[1].musicVolume, 0.4f, 1e-3);
    press("TutorialToggle");
    EXPECT_FALSE(gm().tutorialOn);
    EXPECT_EQ(heard.size(), 2u) << "the tutorial switch is the save's, not the device's";

    // Each of the device's switches flips its own preference alone, and is told with the whole set.
    struct Row {
        const char* toggle;
        // A pointer to member lets one loop read the same switch from the live preferences, the
        // earlier copy and the event.
        bool game::Preferences::*field;
    } rows[] = {{"MuteInBackgroundToggle", &game::Preferences::muteInBackground},
                {"PauseOnFocusLossToggle", &game::Preferences::pauseOnFocusLoss},
                {"ReducedMotionToggle", &game::Preferences::reducedMotion},
                {"ReducedFlashingToggle", &game::Preferences::reducedFlashing}};
    for (const Row& r : rows) {
        // A copy, while prefs is a reference to the live set; with a reference here the comparison
        // could not show a change.
        const game::Preferences before = prefs;
        press(r.toggle);
        EXPECT_NE(prefs.*r.field, before.*r.field) << r.toggle;
        for (const Row& other : rows) {
            if (other.field != r.field) {
                EXPECT_EQ(prefs.*other.field, before.*other.field) << r.toggle;
            }
        }
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back().*r.field, prefs.*r.field) << r.toggle;
    }
    // Two slider changes plus four switches; the tutorial switch adds none.
    EXPECT_EQ(heard.size(), 6u);
    // One flip each from the defaults false, true, false, false gives true, false, true, true.
    EXPECT_TRUE(prefs.muteInBackground);
    EXPECT_FALSE(prefs.pauseOnFocusLoss);
    EXPECT_TRUE(prefs.reducedMotion && prefs.reducedFlashing);

    // Leaving the window and coming back shows the controls where they were left; the exit's click
    // already plays at the new effect volume.
    press("OptionExitButton");
    ASSERT_NE(effect("OptionExit"), nullptr);
    EXPECT_NEAR(effect("OptionExit")->volume, 0.3f, 1e-3);
    press("OptionButton");
    step();
    // The reference was taken before the window closed, so this also relies on closing to hide the
    // window and keep its controls.
    EXPECT_NEAR(ui.musicSlider->value(), 0.4f, 1e-3);
    EXPECT_NEAR(ui.effectSlider->value(), 0.3f, 1e-3);
    EXPECT_FALSE(ui.tutorialToggle->isOn());
    EXPECT_FALSE(ui.pauseOnFocusLossToggle->isOn());

    // The switch reaches the game scene through the stage select.
    press("OptionExitButton");
    press("StartButton");
    ASSERT_EQ(sceneName(), "StageSelectScene");
    step();
    press("StageStartButton");
    ASSERT_EQ(sceneName(), "GameScene");
    EXPECT_FALSE(gm().tutorialOn);
    EXPECT_NEAR(context().preferences.effectVolume, 0.3f, 1e-3);
}

TEST_F(LobbyWindows, ReturnToTheLobbyKeepsOnePersistentSetOfEachService) {
    game::GameManager* first = &gm();
    game::SoundManager* sound = context().sound;
    game::AdManager* ads = context().ads;
    // Set to a value no control has written, so that finding 0.6 after the round trip shows the
    // preferences were carried over.
    context().preferences.musicVolume = 0.6f;
    press("OptionButton");
    press("OptionExitButton");
    press("StartButton");
    ASSERT_EQ(sceneName(), "StageSelectScene");
    step();
    press("BackButton");
    ASSERT_EQ(sceneName(), "LobbyScene");
    step(2);

    // The same address alone would not reveal a second manager beside the first, hence the count
    // as well.
    EXPECT_EQ(&gm(), first);
    EXPECT_EQ(countOf<game::GameManager>(), 1);
    EXPECT_FLOAT_EQ(context().preferences.musicVolume, 0.6f);
    EXPECT_EQ(context().sound, sound);
    // The context may hold no sound manager. Then at most one may exist; if there was one at the
    // start, exactly one must remain. The ad manager follows the same rule.
    EXPECT_LE(countOf<game::SoundManager>(), 1);
    if (sound) {
        EXPECT_EQ(countOf<game::SoundManager>(), 1);
    }
    EXPECT_EQ(context().ads, ads);
    EXPECT_LE(countOf<game::AdManager>(), 1);
    if (ads) {
        EXPECT_EQ(countOf<game::AdManager>(), 1);
    }

    // Each visit starts again on the start window, with the controls read afresh.
    EXPECT_TRUE(shown("StartWindow"));
    EXPECT_FALSE(shown("OptionWindow"));
    press("OptionButton");
    step();
    EXPECT_FLOAT_EQ(options().musicSlider->value(), 0.6f);
}

}  // namespace

namespace {

// WCAG's relative luminance and contrast ratio (1 for the same colour, 21 for black on white).
float luminance(ls::Color c) {
    // Undoes the sRGB curve, which is linear near black and a power above that. Since the three
    // weights add up to 1, black gives 0 and white 1. Alpha is ignored.
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}
float contrast(ls::Color a, ls::Color b) {
    const float la = luminance(a), lb = luminance(b);
    // Lighter over darker, so the argument order does not matter, and the 0.05 keeps black from
    // dividing by zero: 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The rewarded ad grants nothing, so no button offers it, nor any other of the ad service's operations:
// not in the lobby, the stage select or the game scene, whose clear and game-over panels are built hidden.
TEST_F(LobbyWindows, NoButtonCallsTheAdServicesOperations) {
    auto check = [&](const char* where) {
        int buttons = 0;
        // Visits inactive objects too, which is how the panels that start hidden are covered.
        engine().forEachObject([&](ls::GameObject& o) {
            const auto* button = o.getComponent<ls::Button>();
            if (o.destroyed() || !button) return;
            ++buttons;
            // Searching backwards from position 0 can match only at the very start, so the result
            // is 0 exactly for names beginning with the prefix.
            for (const std::string& name : button->onClick.handlerNames())
                EXPECT_NE(name.rfind("AdManager.", 0), 0u) << where << ": " << o.name() << " calls " << name;
        });
        // Without a minimum, a scene where the walk met no buttons would pass.
        EXPECT_GT(buttons, 3) << where;
    };
    check("lobby");
    press("StartButton");
    step();
    check("stage select");
    press("StageStartButton");
    ASSERT_EQ(sceneName(), "GameScene");
    check("game scene");
}

TEST_F(LobbyWindows, EveryButtonsCaptionStandsOutFromItsFace) {
    auto check = [&](const char* where) {
        int captions = 0;
        engine().forEachObject([&](ls::GameObject& o) {
            const auto* face = o.getComponent<ls::Image>();
            if (o.destroyed() || !o.getComponent<ls::Button>() || !face) return;
            // Looks at direct children only; a text nested deeper is not counted as a caption.
            for (int i = 0; i < o.childCount(); ++i) {
                const auto* caption = o.child(i)->getComponent<ls::Text>();
                if (!caption || caption->text.empty()) continue;
                ++captions;
                // White on mid grey 0.5 gives about 4 and passes; white on light grey 0.8 gives
                // about 1.6 and fails. The face counts by its tint colour alone.
                EXPECT_GE(contrast(caption->color, face->color), 2.0f) << where << ": " << o.name();
            }
        });
        EXPECT_GT(captions, 3) << where;
    };
    check("lobby");
    press("StartButton");
    step();
    check("stage select");
    press("StageStartButton");
    ASSERT_EQ(sceneName(), "GameScene");
    check("game scene");
}

}  // namespace

namespace {

// A save the game could not use: the lobby says where it was kept until the player moves on.
TEST_F(LobbyWindows, TheLobbySaysWhereADamagedSaveWasKeptUntilThePlayerStarts) {
    EXPECT_FALSE(shown("SaveNoticeCard")) << "a first launch is silent";
    { std::ofstream(dataDir() / "Save.fun", std::ios::binary) << "not a save"; }
    // The temporary stream above has closed by now, so the new engine finds the bytes on disk in
    // the same folder.
    launch();
    ASSERT_TRUE(shown("SaveNoticeCard"));
    const std::string words = component<ls::Text>("SaveNotice").text;
    EXPECT_NE(words.find("could not be read"), std::string::npos) << words;
    // Only the fixed beginning of the kept file's name is compared; what follows the dash is left
    // open.
    EXPECT_NE(words.find("Save.fun.damaged-"), std::string::npos) << words;
    press("StartButton");
    step(3);
    press("BackButton");
    step(3);
    ASSERT_EQ(sceneName(), "LobbyScene");
    EXPECT_FALSE(shown("SaveNoticeCard")) << "told once";
}

}  // namespace
