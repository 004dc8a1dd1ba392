/*
 * Checks the desktop settings text in both directions: DesktopSettings::parse turns key = value
 * lines into settings and collects warnings, and merged lays settings over existing text while
 * keeping the lines it does not own. Most tests feed one into the other, so a value that is
 * written must be read back the same. The Keys argument of merged limits which group of keys is
 * rewritten, so that a choice made for one session does not leak into the file. Two tests go
 * through real files with write and load, or through the command line parser, which fills its own
 * PlayOptions and reports refusals by return code.
 */
#include "app/desktop_settings.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/play_options.hpp"
#include "game/context/preferences.hpp"

namespace {

using app::DesktopSettings;

TEST(DesktopSettings, ReadsKnownKeysAndReportsEachBadValueOnceKeepingTheDefault) {
    std::vector<std::string> warnings;
    const DesktopSettings s = DesktopSettings::parse(
        "# mine\n pauseOnFocusLoss = maybe\nmuteInBackground=on\nvolume = 11\nnonsense\nsafeAreaTop = 96\n"
        "safeAreaTop = 1001\nsafeAreaTop = -5\nsafeAreaTop = 12px\n",
        warnings, "s.conf");
    EXPECT_TRUE(s.preferences.pauseOnFocusLoss);  // the default
    EXPECT_TRUE(s.preferences.muteInBackground);
    EXPECT_EQ(s.safeAreaTop, 96);  // the bad ones after it keep it
    ASSERT_EQ(warnings.size(), 6u);
    EXPECT_EQ(warnings[0],
              "s.conf:2: pauseOnFocusLoss: invalid value 'maybe' (expected true or false), ignored");
    EXPECT_EQ(warnings[1], "s.conf:4: unknown key 'volume', ignored");  // kept when written, though
    EXPECT_EQ(warnings[2], "s.conf:5: malformed line (expected key = value), ignored");
    EXPECT_EQ(
        warnings[3],
        "s.conf:7: safeAreaTop: invalid value '1001' (expected a number of pixels from 0 to 1000), ignored");
}

TEST(DesktopSettings, WritingKeepsLinesTheGameDoesNotKnow) {
    // mkdtemp fills in the X's in place, so this must be a writable array and not a pointer to a
    // literal. Afterwards it holds the folder's real name, which the path and the final remove_all
    // use.
    char tmpl[] = "/tmp/lanesmash-settings-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path file = std::filesystem::path(tmpl) / "lanesmash" / "settings.conf";
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before write reads it.
    std::ofstream(file) << "# my notes\ntheme = dark\npauseOnFocusLoss = true\n";
    DesktopSettings s;
    s.preferences.pauseOnFocusLoss = false;
    std::string error;
    ASSERT_TRUE(s.write(file, error)) << error;
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    // The key already in the file is replaced where it stands; missing ones are appended in a
    // fixed order. The window's size and place are absent because this object never had them set,
    // while fullscreen is a plain choice and is written even when false.
    EXPECT_EQ(text.str(),
              "# my notes\ntheme = dark\npauseOnFocusLoss = false\nmuteInBackground = false\n"
              "reducedMotion = false\nreducedFlashing = false\nmusicVolume = 0.8\neffectVolume = 0.9\n"
              "safeAreaTop = 0\nmultisampling = auto\nmaxFps = 0\nfullscreen = false\n");
    std::vector<std::string> warnings;
    EXPECT_FALSE(DesktopSettings::load(file, warnings).preferences.pauseOnFocusLoss);
    EXPECT_EQ(warnings.size(), 1u);  // theme: not the game's, so reported, and still kept
    std::filesystem::remove_all(tmpl);
}

TEST(DesktopSettings, TheComfortOptionsAreReadAndWrittenBack) {
    std::vector<std::string> warnings;
    DesktopSettings s = DesktopSettings::parse("reducedMotion = true\nreducedFlashing = often\n", warnings);
    EXPECT_TRUE(s.preferences.reducedMotion);
    EXPECT_FALSE(s.preferences.reducedFlashing);  // the default, reported
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("reducedFlashing: invalid value 'often'"), std::string::npos);
    s.preferences.reducedFlashing = true;
    s.preferences.reducedMotion = false;
    warnings.clear();
    // The old text says true and the object says false, so reading back false shows that merged
    // replaced the line. Had the old line stayed and a second been added, the result would depend
    // on which one the parser prefers.
    const DesktopSettings back = DesktopSettings::parse(s.merged("reducedMotion = true\n"), warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_FALSE(back.preferences.reducedMotion);
    EXPECT_TRUE(back.preferences.reducedFlashing);
}

TEST(DesktopSettings, TheWindowsPlaceIsReadWithEachBadValueReportedAndIgnored) {
    std::vector<std::string> warnings;
    // Zero or negative positions can be real places, so a missing position cannot be marked by a
    // special number. The size and place are therefore optional values, and the checks further
    // down test whether they are set.
    DesktopSettings s = DesktopSettings::parse(
        "windowWidth = 1600\nwindowHeight = 900\nwindowX = -1200\nwindowY = 40\nfullscreen = yes\n",
        warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(s.windowWidth, 1600);
    EXPECT_EQ(s.windowHeight, 900);
    EXPECT_EQ(s.windowX, -1200);  // a display left of the first one
    EXPECT_EQ(s.windowY, 40);
    EXPECT_TRUE(s.fullscreen);

    // In each case one half of the size is good and the other is not: too large, not whole, too
    // small or not a number.
    struct Case {
        const char* text;
        const char* warning;
    } bad[] = {
        {"windowWidth = 99999\nwindowHeight = 900\n", "windowWidth: invalid value '99999'"},
        {"windowWidth = 1600\nwindowHeight = 9.5\n", "windowHeight: invalid value '9.5'"},
        {"windowWidth = 100\nwindowHeight = 900\n", "windowWidth: invalid value '100'"},
        {"windowWidth = wide\nwindowHeight = 900\n", "windowWidth: invalid value 'wide'"},
    };
    for (const Case& c : bad) {
        warnings.clear();
        // The whole object is assigned anew, so the 1600 by 900 read above cannot survive into a
        // case.
        s = DesktopSettings::parse(c.text, warnings);
        // Only the bad half is reported. The good half is dropped without a warning of its own,
        // though both end up unset.
        ASSERT_EQ(warnings.size(), 1u) << c.text;
        EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        // Half a size is no size: the window is made for the display instead.
        EXPECT_FALSE(s.windowWidth || s.windowHeight) << c.text;
    }
    warnings.clear();
    // The position follows the same rule as the size: a good windowX is worth nothing without its
    // windowY, and only 'far' is reported.
    s = DesktopSettings::parse("windowX = 10\nwindowY = far\n", warnings);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_FALSE(s.windowX || s.windowY);
}

TEST(DesktopSettings, TheEndOfASessionRewritesTheWindowsKeysAlone) {
    DesktopSettings s;
    s.preferences.pauseOnFocusLoss = false;  // a command line's choice this session: not for the file
    s.windowWidth = 1000;
    s.windowHeight = 600;
    s.windowX = 30;
    s.windowY = 20;
    s.fullscreen = true;
    const std::string before =
        "# mine\npauseOnFocusLoss = true\nwindowWidth = huge\ntheme = dark\nfullscreen = false\n";
    // With Keys::Window, pauseOnFocusLoss stays true in the text although the object holds false.
    // The unreadable 'huge' is still replaced in place, because a line is matched by its key and
    // not by its value; the three window keys that were missing go to the end.
    EXPECT_EQ(s.merged(before, DesktopSettings::Keys::Window),
              "# mine\npauseOnFocusLoss = true\nwindowWidth = 1000\ntheme = dark\nfullscreen = true\n"
              "windowHeight = 600\nwindowX = 30\nwindowY = 20\n");
    // A session that never was windowed knows no size: the remembered one stays.
    DesktopSettings full;
    full.fullscreen = true;
    EXPECT_EQ(full.merged("windowWidth = 1000\nwindowHeight = 600\n", DesktopSettings::Keys::Window),
              "windowWidth = 1000\nwindowHeight = 600\nfullscreen = true\n");
    // Keys under a [section] are not read: the window's go before it, where they are.
    std::vector<std::string> warnings;
    const std::string sectioned =
        s.merged("fullscreen = false\n[old]\nwindowX = 5\n", DesktopSettings::Keys::Window);
    EXPECT_EQ(sectioned,
              "fullscreen = true\nwindowWidth = 1000\nwindowHeight = 600\nwindowX = 30\nwindowY = 20\n"
              "[old]\nwindowX = 5\n");
    // Appending at the end would have put the new keys under [old], where the parser skips them.
    // Reading 30 and not 5 proves that the insertion point is right.
    EXPECT_EQ(DesktopSettings::parse(sectioned, warnings).windowX, 30);
}

// The writer and the reader agree on every line: a key the writer does not replace is one the reader
// does not take, so the value written is the value read back, whatever the file held before.
TEST(DesktopSettings, TheWindowsKeysReadBackAsWrittenOverAnyOldText) {
    using namespace std::string_literals;
    // Each text could make the writer and the reader disagree about which line holds a key or
    // where a section starts. The s suffix on the zero-byte case keeps the whole literal; a plain
    // C string would end at that byte.
    const std::string cases[] = {
        "windowX = 1\nwindowX : 5\n",  // ':' sets a key as '=' does
        "windowX:5\nfullscreen: false\n",
        "[]\nwindowX = 5\n",                               // a section with no name is a section
        "[a\0b]\nwindowX = 5\n"s,                          // a stray byte inside the brackets
        "[" + std::string(400, 's') + "]\nwindowX = 5\n",  // a header too long to parse
        "  [old] \nwindowX = 5\n",
        "; windowX = 5\n# windowY = 6\nwindowX ;= 7\n",  // comments and a cut key
    };
    DesktopSettings s;
    s.windowWidth = 1000;
    s.windowHeight = 600;
    s.windowX = 30;
    s.windowY = 20;
    s.fullscreen = true;
    for (const std::string& before : cases) {
        std::vector<std::string> warnings;
        // The warnings are collected but not checked here, since old keys left under a section are
        // still reported when the result is read.
        const DesktopSettings back =
            DesktopSettings::parse(s.merged(before, DesktopSettings::Keys::Window), warnings);
        EXPECT_EQ(back.windowX, 30) << before;
        EXPECT_EQ(back.windowY, 20) << before;
        EXPECT_EQ(back.windowWidth, 1000) << before;
        EXPECT_TRUE(back.fullscreen) << before;
    }
    // A key under a nameless section is reported and not read.
    std::vector<std::string> warnings;
    EXPECT_FALSE(DesktopSettings::parse("[]\nwindowX = 5\nwindowY = 6\n", warnings).windowX);
    // One warning for each of the two keys; the nameless header itself adds none.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("keys under a [section] are not used here; 'windowX' ignored"),
              std::string::npos)
        << warnings[0];
}

// The volumes are numbers from 0 to 1 (at most three decimals written); the option window's choices
// come back as the session's preferences, and writing them touches their keys alone.
TEST(DesktopSettings, ThePlayersChoicesGoThereAndBack) {
    struct Case {
        const char* line;
        float music;  // < 0: refused, the default kept
    } cases[] = {{"musicVolume = 0", 0},     {"musicVolume = 1", 1},    {"musicVolume = 0.35", 0.35f},
                 {"musicVolume = .5", 0.5f}, {"musicVolume = 1.5", -1}, {"musicVolume = -0.1", -1},
                 {"musicVolume = loud", -1}, {"musicVolume = nan", -1}};
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        const DesktopSettings s = DesktopSettings::parse(c.line, warnings);
        // A refused volume is compared with a freshly made Preferences and not with a number, so
        // changing the default does not break this test.
        EXPECT_FLOAT_EQ(s.preferences.musicVolume, c.music < 0 ? game::Preferences{}.musicVolume : c.music)
            << c.line;
        EXPECT_EQ(warnings.size(), c.music < 0 ? 1u : 0u) << c.line;
        if (c.music < 0) {
            EXPECT_NE(warnings[0].find("expected a number from 0 to 1"), std::string::npos);
        }
    }

    game::Preferences chosen;
    // More digits than the file keeps: it is written as 0.123, and the value read back is compared
    // with that and not with 0.123456.
    chosen.musicVolume = 0.123456f;
    chosen.effectVolume = 0;
    chosen.muteInBackground = true;
    chosen.pauseOnFocusLoss = false;
    chosen.reducedMotion = true;
    chosen.reducedFlashing = true;
    DesktopSettings s;
    s.maxFps = 30;  // a command line's, this session
    s.safeAreaTop = 40;
    s.preferences = chosen;
    // Keys::Preferences must leave maxFps = 0 alone although the object holds 30, and must not add
    // safeAreaTop although it holds 40. musicVolume is replaced in place and the other five
    // preferences are appended.
    const std::string written =
        s.merged("# mine\nmaxFps = 0\nmusicVolume = 0.5\n", DesktopSettings::Keys::Preferences);
    EXPECT_EQ(written,
              "# mine\nmaxFps = 0\nmusicVolume = 0.123\npauseOnFocusLoss = false\nmuteInBackground = true\n"
              "reducedMotion = true\nreducedFlashing = true\neffectVolume = 0\n");
    std::vector<std::string> warnings;
    const game::Preferences back = DesktopSettings::parse(written, warnings).preferences;
    EXPECT_TRUE(warnings.empty());
    EXPECT_NEAR(back.musicVolume, 0.123f, 1e-6);
    EXPECT_EQ(back.effectVolume, 0);
    EXPECT_TRUE(back.muteInBackground && !back.pauseOnFocusLoss && back.reducedMotion &&
                back.reducedFlashing);
    // A new player's file: the session's defaults.
    const game::Preferences fresh = DesktopSettings::parse("", warnings).preferences, defaults;
    EXPECT_EQ(fresh.musicVolume, defaults.musicVolume);
    EXPECT_EQ(fresh.effectVolume, defaults.effectVolume);
    EXPECT_EQ(fresh.pauseOnFocusLoss, defaults.pauseOnFocusLoss);
    EXPECT_EQ(fresh.muteInBackground, defaults.muteInBackground);
    // The end of a session writes the window's keys and none of these.
    EXPECT_EQ(s.merged("musicVolume = 0.5\n", DesktopSettings::Keys::Window),
              "musicVolume = 0.5\nfullscreen = false\n");
}

TEST(DesktopSettings, MultisamplingIsAutoOrACountOfSamples) {
    // The samples field is what the parse must yield, so a refused line expects the auto value
    // together with a warning.
    struct Case {
        const char* line;
        int samples;
        bool warned;
    };
    const Case cases[] = {
        {"multisampling = auto", DesktopSettings::kMultisamplingAuto, false},
        {"multisampling = off", 0, false},
        {"multisampling = 0", 0, false},
        {"multisampling = 4", 4, false},
        {"multisampling = 8", 8, false},
        {"multisampling = 3", DesktopSettings::kMultisamplingAuto, true},
        {"multisampling = 16", DesktopSettings::kMultisamplingAuto, true},
        {"multisampling = 4x", DesktopSettings::kMultisamplingAuto, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        const DesktopSettings s = DesktopSettings::parse(c.line, warnings);
        EXPECT_EQ(s.multisampling, c.samples) << c.line;
        EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u) << c.line;
        // What is written reads back as the same choice.
        std::vector<std::string> again;
        // Merging into an empty text writes out the choice afresh. A refused '3' has already
        // become auto, so it is written as a valid value and the second parse has nothing to
        // report.
        EXPECT_EQ(DesktopSettings::parse(s.merged(""), again).multisampling, s.multisampling) << c.line;
        EXPECT_TRUE(again.empty());
    }
    app::PlayOptions o;
    // parsePlayOptions returns 0 when the arguments are accepted and 2 for a usage error, with the
    // message on stderr.
    ASSERT_EQ(app::parsePlayOptions({"--msaa", "0"}, o), 0);
    EXPECT_EQ(o.multisampling, 0);
    ASSERT_EQ(app::parsePlayOptions({"--msaa", "auto"}, o), 0);
    EXPECT_EQ(o.multisampling, DesktopSettings::kMultisamplingAuto);
    app::PlayOptions bad;
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::parsePlayOptions({"--msaa", "5"}, bad), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("--msaa needs auto, 0, 2, 4 or 8"),
              std::string::npos);
}

TEST(DesktopSettings, MaxFpsIsZeroForNoCapOrARateFromTenToAThousand) {
    struct Case {
        const char* value;
        int fps;  // -1: refused (the file keeps the default, the command line is a usage error)
    };
    const Case cases[] = {{"0", 0},     {"10", 10},  {"60", 60},   {"1000", 1000}, {"9", -1},
                          {"1001", -1}, {"-30", -1}, {"30.5", -1}, {"fast", -1}};
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        const DesktopSettings s = DesktopSettings::parse(std::string("maxFps = ") + c.value, warnings);
        // The file and the command line share one range but differ on failure: a bad value such as
        // 9 leaves the file's setting at 0, while the same value as an argument gives return code
        // 2.
        EXPECT_EQ(s.maxFps, c.fps < 0 ? 0 : c.fps) << c.value;
        EXPECT_EQ(warnings.size(), c.fps < 0 ? 1u : 0u) << c.value;
        std::vector<std::string> again;
        EXPECT_EQ(DesktopSettings::parse(s.merged(""), again).maxFps, s.maxFps) << c.value;
        app::PlayOptions o;
        // Capturing starts on every pass, accepted values included, because each capture must be
        // ended by GetCapturedStderr before the next one may begin.
        testing::internal::CaptureStderr();
        EXPECT_EQ(app::parsePlayOptions({"--max-fps", c.value}, o), c.fps < 0 ? 2 : 0) << c.value;
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.fps < 0)
            EXPECT_NE(err.find("--max-fps needs 0 (no cap) or a whole number from 10 to 1000"),
                      std::string::npos);
        else
            EXPECT_EQ(o.maxFps, c.fps);
    }
}

TEST(DesktopSettings, TheCommandLineChoosesOverTheFile) {
    app::PlayOptions o;
    ASSERT_EQ(
        app::parsePlayOptions(
            {"--no-pause-on-focus-loss", "--mute-in-background", "--trace", "-", "--safe-area", "120"}, o),
        0);
    EXPECT_EQ(o.safeAreaTop, 120);
    for (const char* bad : {"-1", "1001", "12px", ""}) {
        app::PlayOptions refused;
        EXPECT_EQ(app::parsePlayOptions({"--safe-area", bad}, refused), 2) << bad;
    }
    // An unset optional does not equal false, so this passes only if the flag was really given and
    // stored.
    EXPECT_EQ(o.pauseOnFocusLoss, false);
    EXPECT_EQ(o.muteInBackground, true);
    // The lone dash is taken as the value of --trace and not as another option.
    EXPECT_EQ(o.trace, "-");
    app::PlayOptions none;
    ASSERT_EQ(app::parsePlayOptions({}, none), 0);
    // Unset differs from false: it means that the command line said nothing about this choice.
    EXPECT_FALSE(none.pauseOnFocusLoss.has_value());
    EXPECT_FALSE(none.fullscreen.has_value());  // the window as the last session left it
    EXPECT_FALSE(none.sizeGiven);
    app::PlayOptions sized;
    ASSERT_EQ(app::parsePlayOptions({"--size", "800x600", "--windowed"}, sized), 0);
    EXPECT_TRUE(sized.sizeGiven);
    EXPECT_EQ(sized.fullscreen, false);
}

}  // namespace
