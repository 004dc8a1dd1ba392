/*
 * Turns the text of the settings file into a DesktopSettings and back. One table, kSettings,
 * drives both directions: parse() hands its names and readers to ls::SettingsFile, and merged()
 * asks its writers for the values and works them into the existing text. load() is parse() on a
 * file's text; write() is merged() on the file's current text followed by an atomic replacement. A
 * value that is unset or outside the requested group travels as an empty optional, which merged()
 * takes to mean that the line stays. A new key needs a field in the struct and one row in the
 * table.
 */
#include "app/desktop_settings.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>
#include <type_traits>
#include <utility>

#include "engine/ads/ad_settings.hpp"
#include "engine/persistent_data.hpp"
#include "engine/settings_file.hpp"

namespace app {

namespace {

// One key of the file: how its value is read and written (unset: the line is left as it is).
struct Setting {
    const char* name;
    // The accepted values in words, handed to ls::SettingsFile beside the name. It is written by
    // hand, so a bound changed in a parser has to be changed here as well.
    const char* expected;
    // merged() writes a row when this equals the requested group or when Keys::All is requested. A
    // row marked All is therefore left alone by a write for Window or Preferences.
    DesktopSettings::Keys group;
    // False for a value it does not accept, and then the field keeps what it had: the parsers
    // below store nothing unless they accept the text.
    bool (*parse)(DesktopSettings&, std::string_view);
    std::optional<std::string> (*format)(const DesktopSettings&);
};

bool parseBool(std::string_view v, bool& out) {
    if (v == "true" || v == "on" || v == "yes" || v == "1") {
        out = true;
    } else if (v == "false" || v == "off" || v == "no" || v == "0") {
        out = false;
    } else {
        return false;
    }
    return true;
}

// Reads through a double and keeps whole numbers: 60.5 is refused because int(60.5) is 60. The
// range test stands before the cast, since casting a double that does not fit an int is undefined.
bool parseInt(std::string_view v, int min, int max, std::optional<int>& out) {
    double d = 0;
    if (!ls::SettingsFile::number(v, min, max, d) || d != double(int(d))) return false;
    out = int(d);
    return true;
}

// A volume from 0 to 1, written with at most three decimals.
bool parseVolume(std::string_view v, float& out) {
    double d = 0;
    if (!ls::SettingsFile::number(v, 0, 1, d)) return false;
    out = float(d);
    return true;
}

std::string formatVolume(float volume) {
    char text[32];
    // Clamped before rounding, so 1.5 is written as 1. 0.12345 becomes 123.45, rounds to 123 and
    // is written as 0.123.
    const float rounded = std::round(std::clamp(volume, 0.0f, 1.0f) * 1000.0f) / 1000.0f;
    // to_chars ignores the locale, so the decimal sign stays a dot on a system that writes a
    // comma.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, rounded);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

template <float game::Preferences::*Field>
constexpr Setting volumeSetting(const char* name) {
    // The field is a template argument, not a captured value: lambdas without captures convert to
    // the plain function pointers that Setting holds.
    return {name, "a number from 0 to 1", DesktopSettings::Keys::Preferences,
            [](DesktopSettings& s, std::string_view v) { return parseVolume(v, s.preferences.*Field); },
            [](const DesktopSettings& s) {
                return std::optional<std::string>(formatVolume(s.preferences.*Field));
            }};
}

bool parseSafeArea(std::string_view v, int& out) {
    // parseInt() fills an optional; the plain int is set once that has succeeded, so a bad value
    // leaves the old one.
    std::optional<int> n;
    if (!parseInt(v, 0, DesktopSettings::kMaxSafeAreaTop, n)) return false;
    out = *n;
    return true;
}

// Where a switch lives: in the settings themselves, or among the player's choices.
template <class Owner>
auto& ownerOf(auto& settings) {
    // A writer passes the settings as const and a parser as mutable; the auto& result carries that
    // on, so one function serves both.
    if constexpr (std::is_same_v<Owner, game::Preferences>) {
        return settings.preferences;
    } else {
        return settings;
    }
}

template <class Owner, bool Owner::*Field>
constexpr Setting boolSetting(const char* name, DesktopSettings::Keys group) {
    return {name, "true or false", group,
            [](DesktopSettings& s, std::string_view v) { return parseBool(v, ownerOf<Owner>(s).*Field); },
            [](const DesktopSettings& s) {
                return std::optional<std::string>(ownerOf<Owner>(s).*Field ? "true" : "false");
            }};
}

// The size's bounds are the command line's (--size); a position may lie left of or above the first
// display, where another one is.
template <std::optional<int> DesktopSettings::*Field, int Min, int Max>
constexpr Setting intSetting(const char* name, const char* expected) {
    return {name, expected, DesktopSettings::Keys::Window,
            [](DesktopSettings& s, std::string_view v) { return parseInt(v, Min, Max, s.*Field); },
            [](const DesktopSettings& s) {
                // An unset field gives no text rather than a 0, so merged() leaves the file's line
                // for it alone.
                return s.*Field ? std::optional<std::string>(std::to_string(*(s.*Field))) : std::nullopt;
            }};
}

// The order here is the order in which merged() adds keys that the file lacks. The names are the
// keys of the file: after a rename an existing line counts as unknown and its value is no longer
// read.
const Setting kSettings[] = {
    boolSetting<game::Preferences, &game::Preferences::pauseOnFocusLoss>("pauseOnFocusLoss",
                                                                         DesktopSettings::Keys::Preferences),
    boolSetting<game::Preferences, &game::Preferences::muteInBackground>("muteInBackground",
                                                                         DesktopSettings::Keys::Preferences),
    boolSetting<game::Preferences, &game::Preferences::reducedMotion>("reducedMotion",
                                                                      DesktopSettings::Keys::Preferences),
    boolSetting<game::Preferences, &game::Preferences::reducedFlashing>("reducedFlashing",
                                                                        DesktopSettings::Keys::Preferences),
    volumeSetting<&game::Preferences::musicVolume>("musicVolume"),
    volumeSetting<&game::Preferences::effectVolume>("effectVolume"),
    {"safeAreaTop", "a number of pixels from 0 to 1000", DesktopSettings::Keys::All,
     [](DesktopSettings& s, std::string_view v) { return parseSafeArea(v, s.safeAreaTop); },
     [](const DesktopSettings& s) { return std::optional<std::string>(std::to_string(s.safeAreaTop)); }},
    {"multisampling", "auto, 0, 2, 4 or 8", DesktopSettings::Keys::All,
     [](DesktopSettings& s, std::string_view v) {
         // The same parser serves --msaa, so the file and the command line take the same words.
         return DesktopSettings::parseMultisampling(v, s.multisampling);
     },
     [](const DesktopSettings& s) {
         return std::optional<std::string>(s.multisampling == DesktopSettings::kMultisamplingAuto
                                               ? std::string("auto")
                                               : std::to_string(s.multisampling));
     }},
    {"maxFps", "0 (no cap) or a whole number from 10 to 1000", DesktopSettings::Keys::All,
     [](DesktopSettings& s, std::string_view v) { return DesktopSettings::parseMaxFps(v, s.maxFps); },
     [](const DesktopSettings& s) { return std::optional<std::string>(std::to_string(s.maxFps)); }},
    intSetting<&DesktopSettings::windowWidth, 160, 16384>("windowWidth", "a whole number from 160 to 16384"),
    intSetting<&DesktopSettings::windowHeight, 160, 16384>("windowHeight",
                                                           "a whole number from 160 to 16384"),
    intSetting<&DesktopSettings::windowX, -65536, 65536>("windowX", "a whole number from -65536 to 65536"),
    intSetting<&DesktopSettings::windowY, -65536, 65536>("windowY", "a whole number from -65536 to 65536"),
    boolSetting<DesktopSettings, &DesktopSettings::fullscreen>("fullscreen", DesktopSettings::Keys::Window),
};

}  // namespace

// Both "off" and "0" store 0, so a file that says off gets 0 back from the table's writer.
bool DesktopSettings::parseMultisampling(std::string_view text, int& out) {
    if (text == "auto") {
        out = kMultisamplingAuto;
    } else if (text == "off" || text == "0") {
        out = 0;
    } else if (text == "2" || text == "4" || text == "8") {
        // One digit, so its distance from '0' is the number: '8' - '0' is 8.
        out = text[0] - '0';
    } else {
        return false;
    }
    return true;
}

// parseInt() lets 0 to 1000 through, then 1 to 9 are refused: 0 and 10 pass, 5 does not. As in the
// other parsers, out changes on success alone.
bool DesktopSettings::parseMaxFps(std::string_view text, int& out) {
    std::optional<int> n;
    if (!parseInt(text, 0, kMaxMaxFps, n) || (*n != 0 && *n < kMinMaxFps)) return false;
    out = *n;
    return true;
}

std::filesystem::path DesktopSettings::defaultPath() {
    // The same folder as the ad settings, by the same XDG rules.
    const auto ads = ls::ads::AdSettings::defaultPath(ls::ads::AdSettings::processEnvironment());
    // An empty path stays empty: joining the name to it would give a relative settings.conf in the
    // working folder.
    return ads.empty() ? ads : ads.parent_path() / "settings.conf";
}

DesktopSettings DesktopSettings::parse(std::string_view text, std::vector<std::string>& warnings,
                                       std::string_view source) {
    // Starts from the struct's defaults; a key that is absent or refused leaves its default in
    // place.
    DesktopSettings s;
    std::vector<ls::SettingsFile::Key> keys;
    // The readers refer to s and to the table's row, so keys must not be used after s is gone; the
    // table itself is static.
    for (const Setting& setting : kSettings)
        keys.push_back({setting.name, setting.expected,
                        [&s, &setting](std::string_view v) { return setting.parse(s, v); }});
    ls::SettingsFile::parse(text, keys, source, warnings);
    // A size needs both halves and a position both coordinates; half of one is not used.
    if (s.windowWidth.has_value() != s.windowHeight.has_value())
        s.windowWidth = s.windowHeight = std::nullopt;
    // With windowX = 40 and no windowY, both end up unset.
    if (s.windowX.has_value() != s.windowY.has_value()) s.windowX = s.windowY = std::nullopt;
    return s;
}

DesktopSettings DesktopSettings::load(const std::filesystem::path& file, std::vector<std::string>& warnings) {
    // defaultPath() gives an empty path when there is no folder to use; here that means the
    // defaults, without a warning.
    if (file.empty()) return {};
    return parse(ls::SettingsFile::read(file, warnings), warnings, file.string());
}

std::string DesktopSettings::merged(std::string_view existing, Keys keys) const {
    std::istringstream lines{std::string(existing)};
    std::string out, line;
    // Marks the rows already in the output, so that a key is neither repeated nor added again at
    // the end.
    bool written[std::size(kSettings)] = {};
    // Empty for a row outside the requested group and for an unset value; the code below treats
    // the two alike.
    std::optional<std::string> values[std::size(kSettings)];
    for (std::size_t i = 0; i < std::size(kSettings); ++i)
        if (keys == Keys::All || kSettings[i].group == keys) values[i] = kSettings[i].format(*this);
    // Needs values[i] to be set; both callers test it first.
    auto entry = [&values](std::size_t i) {
        return std::string(kSettings[i].name) + " = " + *values[i] + "\n";
    };
    // Adds the rows that have a value but no line yet, and marks them. If a section header has
    // already caused a call, the one at the end of the text therefore adds nothing.
    auto missing = [&] {
        std::string added;
        for (std::size_t i = 0; i < std::size(kSettings); ++i)
            if (values[i] && !written[i]) added += entry(i), written[i] = true;
        return added;
    };
    // The game reads no key under a [section] header (a hand-edited file may have one): lines from there
    // on are kept as they are, and keys still to write go before it, where they are read.
    bool inSection = false;
    while (std::getline(lines, line)) {
        if (!inSection && ls::SettingsFile::opensSection(line)) {
            inSection = true;
            out += missing();
        }
        // Under a section the key is empty and matches no row, so the line is copied through.
        const std::string_view key = inSection ? std::string_view() : ls::SettingsFile::keyOf(line);
        bool replaced = false;
        for (std::size_t i = 0; i < std::size(kSettings); ++i)
            if (key == kSettings[i].name && values[i]) {
                // Set for a repeat too, which drops the later copy: with maxFps at 120, the lines
                // maxFps = 60 and maxFps = 30 become the one line maxFps = 120.
                replaced = true;
                if (!written[i]) out += entry(i);  // a repeated key once
                written[i] = true;
            }
        // getline() took the line end off, so it is put back; a last line that had none gains one.
        if (!replaced) out += line + "\n";
    }
    return out + missing();
}

// The current text is read at the time of the write, so edits made to other lines since load()
// survive.
bool DesktopSettings::write(const std::filesystem::path& file, std::string& error, Keys keys) const {
    std::vector<std::string> problems;
    const std::string existing = ls::SettingsFile::read(file, problems);
    if (!problems.empty()) {  // a file that cannot be read is not overwritten
        error = problems.front();
        return false;
    }
    std::error_code ec;
    // The folder may not exist yet. The outcome is not examined here; the write below decides what
    // is returned.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Through a fresh temporary name, never a fixed one: nothing planted next to the file can redirect
    // or stall the write.
    if (!ls::PersistentData::writeAtomically(file, merged(existing, keys), error)) return false;
    return true;
}

}  // namespace app
