/*
 * Checks how the desktop settings are read from text, written back to a file and given on the
 * command line. Parsing collects warnings and carries on, so a bad line costs only itself, while a
 * bad command-line value is refused with code 2. Writing merges the game's keys into the file that
 * is already there, and loading that file again closes the loop.
 */
#include "app/desktop_settings.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/play_options.hpp"

namespace {

using app::DesktopSettings;

TEST(DesktopSettings, ReadsKnownKeysAndReportsEachBadValueOnceKeepingTheDefault) {
    std::vector<std::string> warnings;
    const DesktopSettings s = DesktopSettings::parse(
        "# mine\n pauseOnFocusLoss = maybe\nmuteInBackground=on\nvolume = 11\nnonsense\nsafeAreaTop = 96\n"
        "safeAreaTop = 1001\nsafeAreaTop = -5\nsafeAreaTop = 12px\n",
        warnings, "s.conf");
    EXPECT_TRUE(s.pauseOnFocusLoss);  // the default
    EXPECT_TRUE(s.muteInBackground);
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
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/lanesmash-settings-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path file = std::filesystem::path(tmpl) / "lanesmash" / "settings.conf";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "# my notes\ntheme = dark\npauseOnFocusLoss = true\n";
    DesktopSettings s;
    s.pauseOnFocusLoss = false;
    std::string error;
    ASSERT_TRUE(s.write(file, error)) << error;
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    // A known key is changed on its own line, keys the file lacked are appended at the end, and
    // the comment and the unknown theme line stay where they were.
    EXPECT_EQ(
        text.str(),
        "# my notes\ntheme = dark\npauseOnFocusLoss = false\nmuteInBackground = false\nsafeAreaTop = 0\n");
    std::vector<std::string> warnings;
    EXPECT_FALSE(DesktopSettings::load(file, warnings).pauseOnFocusLoss);
    EXPECT_EQ(warnings.size(), 1u);  // theme: not the game's, so reported, and still kept
    std::filesystem::remove_all(tmpl);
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
    // An optional equals false only when it holds a value, so this also proves that the flag was
    // recorded.
    EXPECT_EQ(o.pauseOnFocusLoss, false);
    EXPECT_EQ(o.muteInBackground, true);
    EXPECT_EQ(o.trace, "-");
    app::PlayOptions none;
    ASSERT_EQ(app::parsePlayOptions({}, none), 0);
    // Unset is distinct from false: with no flag given, the value from the settings file can still
    // apply.
    EXPECT_FALSE(none.pauseOnFocusLoss.has_value());
}

}  // namespace
