// The player's choices through the real option window into settings.conf and back at the next launch;
// a command line's choice stays the session's.
#include "app/preference_store.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "app/desktop_settings.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "game/lobby/lobby_fixture.hpp"
#include "game/lobby/option_ui.hpp"
#include "support/temp_dir.hpp"

namespace {

using app::DesktopSettings;
using app::PreferenceStore;

std::string textOf(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

class PreferenceFile : public test::LobbyFixture {
  protected:
    // A launch as the window makes it: the file's choices, the command line's over them.
    void launchWith(bool pauseOnFocusLossFromCommandLine = true) {
        std::vector<std::string> warnings;  // the player's own keys are said at a launch
        context().preferences = DesktopSettings::load(file, warnings).preferences;
        if (!pauseOnFocusLossFromCommandLine) context().preferences.pauseOnFocusLoss = false;
        launch();
        store.emplace(file, context(), [this](const std::string& e) { said.push_back(e); });
    }
    game::OptionUI& openOptions() {
        press("OptionButton");
        step();
        return component<game::OptionUI>("OptionWindow");
    }

    test::TempDir dir{"lanesmash-preferences"};
    std::filesystem::path file = dir.path() / "lanesmash" / "settings.conf";
    std::optional<PreferenceStore> store;
    std::vector<std::string> said;
};

TEST_F(PreferenceFile, TheOptionWindowsChoicesComeBackAtTheNextLaunch) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "# mine\nmaxFps = 30\ntheme = dark\n";
    launchWith(false);  // --no-pause-on-focus-loss, this session only
    game::OptionUI& ui = openOptions();
    EXPECT_FALSE(ui.pauseOnFocusLossToggle->isOn()) << "the window shows the session's choice";
    tapSlider("MusicSlider", 0.25f);
    tapSlider("EffectSlider", 0.6f);
    for (const char* name : {"MuteInBackgroundToggle", "ReducedMotionToggle", "ReducedFlashingToggle"})
        press(name);
    EXPECT_TRUE(store->pending());
    ASSERT_TRUE(store->flush(true));
    EXPECT_FALSE(store->pending());
    const float music = context().preferences.musicVolume, effects = context().preferences.effectVolume;
    EXPECT_NEAR(music, 0.25f, 0.02f);

    // The player's lines and the other keys stay; the command line's choice is not the file's.
    const std::string text = textOf(file);
    EXPECT_EQ(text.rfind("# mine\nmaxFps = 30\ntheme = dark\n", 0), 0u) << text;
    EXPECT_NE(text.find("pauseOnFocusLoss = true\n"), std::string::npos) << text;
    EXPECT_NE(text.find("muteInBackground = true\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("windowWidth"), std::string::npos) << text;
    EXPECT_EQ(text.find("safeAreaTop"), std::string::npos) << text;

    // The next launch, as a new process: the choices from the file, in the window.
    store.reset();
    context().preferences = game::Preferences{};
    launchWith();
    const game::Preferences& p = context().preferences;
    EXPECT_NEAR(p.musicVolume, music, 1e-3);
    EXPECT_NEAR(p.effectVolume, effects, 1e-3);
    EXPECT_TRUE(p.muteInBackground && p.pauseOnFocusLoss && p.reducedMotion && p.reducedFlashing);
    game::OptionUI& again = openOptions();
    EXPECT_NEAR(again.musicSlider->value(), music, 1e-3);
    EXPECT_NEAR(again.effectSlider->value(), effects, 1e-3);
    EXPECT_TRUE(again.muteInBackgroundToggle->isOn());
    EXPECT_TRUE(again.pauseOnFocusLossToggle->isOn());
    EXPECT_TRUE(again.reducedMotionToggle->isOn());
    EXPECT_TRUE(again.reducedFlashingToggle->isOn());
    // Turned off, it stays off.
    press("PauseOnFocusLossToggle");
    ASSERT_TRUE(store->flush(true));
    std::vector<std::string> warnings;
    EXPECT_FALSE(DesktopSettings::load(file, warnings).preferences.pauseOnFocusLoss);
    EXPECT_TRUE(said.empty());
}

// A dragged slider reaches the disk at most twice a second; what is left goes with flush(true).
TEST_F(PreferenceFile, ADraggedSliderIsWrittenNowAndThenAndLastAtTheEnd) {
    launchWith();
    openOptions();
    tapSlider("MusicSlider", 0.3f);
    ASSERT_TRUE(store->flush());  // the first change goes at once
    tapSlider("MusicSlider", 0.7f);
    EXPECT_FALSE(store->flush()) << "within the interval: not yet";
    std::vector<std::string> warnings;
    EXPECT_NEAR(DesktopSettings::load(file, warnings).preferences.musicVolume, 0.3f, 0.02f);
    std::this_thread::sleep_for(PreferenceStore::kWriteInterval);
    EXPECT_TRUE(store->flush());
    EXPECT_NEAR(DesktopSettings::load(file, warnings).preferences.musicVolume, 0.7f, 0.02f);
    EXPECT_TRUE(store->flush()) << "nothing left";
}

// A settings file the game cannot read (here a folder in its place) is never overwritten: the player
// hears why, once.
TEST_F(PreferenceFile, AFileThatCannotBeReadIsLeftAsItIs) {
    std::filesystem::create_directories(file / "mine");
    launchWith();
    openOptions();
    tapSlider("MusicSlider", 0.2f);
    EXPECT_FALSE(store->flush(true));
    tapSlider("MusicSlider", 0.9f);
    EXPECT_FALSE(store->flush(true));
    EXPECT_EQ(said.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(file / "mine"));
    EXPECT_NEAR(context().preferences.musicVolume, 0.9f, 0.02f) << "the session keeps the choice";
}

}  // namespace
