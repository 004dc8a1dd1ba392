/*
 * Checks how ad settings are put together from built-in defaults, the text of a settings file and
 * environment variables, where a later source overrides an earlier one and a refused value leaves
 * the earlier one standing. Loading returns the settings together with a list of warnings, so the
 * tests check both which value survived and how often something was reported. Most calls get a
 * fake environment as a lookup function. One test sets real variables instead, because the load
 * without arguments reads the process's own environment.
 */
#include "engine/ads/ad_settings.hpp"
#include "engine/persistent_data.hpp"

#include "engine/settings_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace ls::ads {
namespace {

// The map moves into the closure, so the returned lookup owns its data and outlives this call. A
// name not in the map gives nullopt, which is distinct from a variable set to an empty string; the
// path test relies on that difference.
AdSettings::Environment fakeEnv(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

// A substring match, so tests can pin the place or the key without fixing the whole wording.
bool anyWarningHas(const std::vector<std::string>& warnings, const std::string& text) {
    for (const auto& warning : warnings) {
        if (warning.find(text) != std::string::npos) return true;
    }
    return false;
}

class TempDir {
  public:
    // mkdtemp overwrites the X's in place, so it needs a writable string. The result it returns
    // points into that string and is copied into path before the string goes.
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lanesmash-ads-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    // A symlink inside the folder is removed itself, not followed, so a link to a device leaves
    // the device alone.
    ~TempDir() { std::filesystem::remove_all(path); }
    void write(const std::filesystem::path& relative, const std::string& text) const {
        std::filesystem::create_directories((path / relative).parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // text can be read as soon as write returns.
        std::ofstream(path / relative) << text;
    }
    std::filesystem::path path;
};

TEST(AdSettings, MissingFileGivesTheDefaultsWithoutWarnings) {
    AdSettingsLoad loaded = AdSettings::load("/nonexistent/lanesmash/ads.conf", fakeEnv({}));
    EXPECT_TRUE(loaded.warnings.empty());
    const AdSettings& s = loaded.settings;
    EXPECT_EQ(s.interstitialUnit, "lanesmash-house-interstitial");
    EXPECT_EQ(s.rewardedUnit, "lanesmash-house-rewarded");
    EXPECT_EQ(s.testDevice, "lanesmash-test-device");
    EXPECT_EQ(s.fill, AdSettings::Fill::House);
    EXPECT_EQ(s.latency, 1.5);
    EXPECT_EQ(s.closeEnabledAfter, 3);
    EXPECT_EQ(s.autoClose, 4);
    EXPECT_EQ(s.firstInterstitialAfter, 60);
    EXPECT_EQ(s.interstitialInterval, 60);
    EXPECT_EQ(s.rewardAmount, 10);
    EXPECT_EQ(s.rewardType, "coins");
}

TEST(AdSettings, FileLinesApplyAndBadLinesAreReportedWithTheirNumberAndIgnored) {
    const char* text =
        "# house ads for the desktop build\n"   // 1
        "\n"                                    // 2
        "latency = 0.5\n"                       // 3
        "  fill=none   # no ads on this box\n"  // 4
        "this line has no equals sign\n"        // 5
        "= 3\n"                                 // 6
        "auto_close = -2\n"                     // 7
        "close_enabled_after = 2s\n"            // 8
        "reward_type = gems\r\n"                // 9
        "colour = blue\n"                       // 10
        "fill = sometimes\n"                    // 11
        "interstitial_unit =\n"                 // 12
        "reward_amount = 25";                   // 13, no final newline
    AdSettingsLoad loaded = AdSettings::parse(text, fakeEnv({}));
    const AdSettings& s = loaded.settings;

    EXPECT_EQ(s.latency, 0.5);
    EXPECT_EQ(s.fill, AdSettings::Fill::None);
    EXPECT_EQ(s.rewardType, "gems");
    EXPECT_EQ(s.rewardAmount, 25);
    // Invalid values leave the defaults.
    EXPECT_EQ(s.autoClose, 4);
    // "2s" is refused as a whole, not read as the 2 it starts with.
    EXPECT_EQ(s.closeEnabledAfter, 3);
    EXPECT_EQ(s.interstitialUnit, "lanesmash-house-interstitial");

    ASSERT_EQ(loaded.warnings.size(), 7u);
    for (const char* line : {"ads.conf:5:", "ads.conf:6:", "ads.conf:7:", "ads.conf:8:", "ads.conf:10:",
                             "ads.conf:11:", "ads.conf:12:"}) {
        EXPECT_TRUE(anyWarningHas(loaded.warnings, line)) << line;
    }
    EXPECT_TRUE(anyWarningHas(loaded.warnings, "unknown key 'colour'"));
}

TEST(AdSettings, EnvironmentOverridesTheFileAndABadOverrideKeepsTheFileValue) {
    AdSettingsLoad loaded = AdSettings::parse("latency = 2\nreward_amount = 5\nauto_close = 1\n",
                                              fakeEnv({{"LANESMASH_AD_LATENCY", "0.25"},
                                                       {"LANESMASH_AD_FILL", "none"},
                                                       {"LANESMASH_AD_REWARDED_UNIT", "unit-7"},
                                                       {"LANESMASH_AD_REWARD_AMOUNT", "lots"},
                                                       {"LANESMASH_AD_AUTO_CLOSE", "nan"}}));
    EXPECT_EQ(loaded.settings.latency, 0.25);
    EXPECT_EQ(loaded.settings.fill, AdSettings::Fill::None);
    EXPECT_EQ(loaded.settings.rewardedUnit, "unit-7");
    // "lots" is not a number, so the value falls back to the file's 5 and not to the default 10.
    EXPECT_EQ(loaded.settings.rewardAmount, 5);
    // Common number parsers accept "nan", so it has to be refused explicitly; the file's 1 stays.
    EXPECT_EQ(loaded.settings.autoClose, 1);
    ASSERT_EQ(loaded.warnings.size(), 2u);
    EXPECT_TRUE(anyWarningHas(loaded.warnings, "LANESMASH_AD_REWARD_AMOUNT"));
    EXPECT_TRUE(anyWarningHas(loaded.warnings, "LANESMASH_AD_AUTO_CLOSE"));
}

TEST(AdSettings, TheFileIsFoundUnderXdgConfigHomeElseUnderHome) {
    EXPECT_EQ(AdSettings::defaultPath(fakeEnv({{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/p"}})),
              std::filesystem::path("/cfg/lanesmash/ads.conf"));
    // An XDG_CONFIG_HOME that is set but empty counts as unset.
    EXPECT_EQ(AdSettings::defaultPath(fakeEnv({{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/p"}})),
              std::filesystem::path("/home/p/.config/lanesmash/ads.conf"));
    // A relative XDG_CONFIG_HOME is ignored too, so the path never depends on the working
    // directory.
    EXPECT_EQ(AdSettings::defaultPath(fakeEnv({{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/p"}})),
              std::filesystem::path("/home/p/.config/lanesmash/ads.conf"));
    // Without HOME, the account's home (as the save's folder does).
    EXPECT_EQ(AdSettings::defaultPath(fakeEnv({})),
              PersistentData::accountHome() / ".config" / "lanesmash" / "ads.conf");

    TempDir dir;
    dir.write("lanesmash/ads.conf", "latency = 3\nbogus\n");
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv runs, since changing the variable may invalidate the pointer from
    // getenv. Afterwards previous only tells whether the variable was set.
    std::string saved = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
    ::setenv("LANESMASH_AD_REWARD_TYPE", "stars", 1);
    AdSettingsLoad loaded = AdSettings::load();
    ::unsetenv("LANESMASH_AD_REWARD_TYPE");
    // The environment is restored before any check, because a failed ASSERT returns early and
    // would leak the temporary folder's path into later tests.
    if (previous) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }

    EXPECT_EQ(loaded.settings.latency, 3);
    EXPECT_EQ(loaded.settings.rewardType, "stars");
    ASSERT_EQ(loaded.warnings.size(), 1u);
    EXPECT_TRUE(anyWarningHas(loaded.warnings, "ads.conf:2:"));
}

// Seconds outside 0..3600 and counts outside 0..1000 are refused, once each, and the default stays:
// 1e300 seconds would overflow the overlay's countdown, 1e308 would make an ad that never closes.
TEST(AdSettings, ValuesOutsideTheirRangeAreReportedAndKeepTheDefault) {
    AdSettingsLoad loaded = AdSettings::parse("auto_close = 1e300\nlatency = 3601\nreward_amount = 1001\n",
                                              fakeEnv({{"LANESMASH_AD_CLOSE_ENABLED_AFTER", "1e308"},
                                                       {"LANESMASH_AD_INTERSTITIAL_INTERVAL", "-1"},
                                                       {"LANESMASH_AD_FIRST_INTERSTITIAL_AFTER", "3600"}}));
    const AdSettings& s = loaded.settings;
    EXPECT_EQ(s.autoClose, 4);
    EXPECT_EQ(s.latency, 1.5);
    EXPECT_EQ(s.rewardAmount, 10);
    EXPECT_EQ(s.closeEnabledAfter, 3);
    EXPECT_EQ(s.interstitialInterval, 60);
    EXPECT_EQ(s.firstInterstitialAfter, 3600);  // the top of the range is allowed
    // Three refusals come from the file and two from the environment; the accepted 3600 adds none.
    ASSERT_EQ(loaded.warnings.size(), 5u);
    EXPECT_TRUE(anyWarningHas(loaded.warnings, "ads.conf:1: auto_close: invalid value '1e300'"));
    EXPECT_TRUE(anyWarningHas(loaded.warnings, "from 0 to 3600"));
    EXPECT_TRUE(anyWarningHas(loaded.warnings, "LANESMASH_AD_CLOSE_ENABLED_AFTER"));
}

TEST(AdSettings, WarningsCarryNoTerminalEscapesAndAFloodIsCut) {
    // A raw escape and a bell sit in the key here, and the environment value below carries another
    // escape, so both sources are covered.
    std::string text = "\x1b[31mred\x07 = 1\n";
    for (int i = 0; i < 100000; ++i) text += "junk line\n";
    AdSettingsLoad loaded = AdSettings::parse(text, fakeEnv({{"LANESMASH_AD_FILL", "\x1b[2J"}}));
    for (const auto& warning : loaded.warnings) EXPECT_EQ(warning.find('\x1b'), std::string::npos) << warning;
    // The doubled backslashes make this look for the visible characters \x1b, not for the escape
    // byte itself.
    EXPECT_TRUE(anyWarningHas(loaded.warnings, "unknown key '\\x1b[31mred\\x07'"));
    // About a hundred thousand bad lines may yield at most two entries beyond the cap, and one
    // warning has to say that there were more.
    EXPECT_LE(loaded.warnings.size(), SettingsFile::kMaxWarnings + 2);
    EXPECT_TRUE(anyWarningHas(loaded.warnings, "more warnings"));
}

// A settings file that is a FIFO, a device or too big is reported and never waited on nor read dry.
TEST(AdSettings, OnlyASmallRegularFileIsRead) {
    TempDir dir;
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // plain open would hang the test.
    ASSERT_EQ(::mkfifo((dir.path / "fifo.conf").c_str(), 0600), 0);
    // The file type must be judged through the link: its target never reaches an end of file.
    std::filesystem::create_symlink("/dev/zero", dir.path / "zero.conf");
    // One byte over the limit. The content is a single long comment, so its one warning can only
    // come from the size.
    dir.write("big.conf", std::string(SettingsFile::kMaxBytes + 1, '#'));
    for (const char* name : {"fifo.conf", "zero.conf", "big.conf"}) {
        AdSettingsLoad loaded = AdSettings::load(dir.path / name, fakeEnv({}));
        ASSERT_EQ(loaded.warnings.size(), 1u) << name;
        EXPECT_NE(
            loaded.warnings[0].find(name == std::string("big.conf") ? "too large" : "not a regular file"),
            std::string::npos)
            << loaded.warnings[0];
        EXPECT_EQ(loaded.settings.latency, 1.5);
    }
}

}  // namespace
}  // namespace ls::ads
