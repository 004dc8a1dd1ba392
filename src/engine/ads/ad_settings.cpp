/*
 * Builds the ad settings from a config file and then from environment variables, which win over
 * the file. One table of keys, each with a setter bound to a field, serves both sources, so a new
 * setting needs one entry there. load() finds and reads the file, parse() applies the text and the
 * variables, and problems are collected as warnings beside the settings.
 */
#include "engine/ads/ad_settings.hpp"

#include <cctype>
#include <cstdlib>

#include "engine/persistent_data.hpp"
#include "engine/settings_file.hpp"

namespace ls::ads {
namespace {

// Seconds and counts beyond these are typing mistakes; taken as they stand they overflow the overlay's
// countdown or make an ad that never closes.
constexpr double kMaxSeconds = 3600;
constexpr double kMaxCount = 1000;

// Refuses empty text and leaves out untouched, so the earlier value stands.
bool parseText(std::string_view text, std::string& out) {
    if (text.empty()) return false;
    out = std::string(text);
    return true;
}

// The setters keep references into s, so s must stay in place for as long as the keys are used.
std::vector<SettingsFile::Key> keysOf(AdSettings& s) {
    auto seconds = [](double& target) {
        return [&target](std::string_view v) { return SettingsFile::number(v, 0, kMaxSeconds, target); };
    };
    constexpr const char* kSeconds = "a number of seconds from 0 to 3600";
    return {
        {"interstitial_unit", "a non-empty id",
         [&s](std::string_view v) { return parseText(v, s.interstitialUnit); }},
        {"rewarded_unit", "a non-empty id",
         [&s](std::string_view v) { return parseText(v, s.rewardedUnit); }},
        {"test_device", "a non-empty id", [&s](std::string_view v) { return parseText(v, s.testDevice); }},
        {"fill", "house or none",
         [&s](std::string_view v) {
             // The match is exact and case-sensitive: "House" is refused and fill keeps its value.
             if (v != "house" && v != "none") return false;
             s.fill = v == "house" ? AdSettings::Fill::House : AdSettings::Fill::None;
             return true;
         }},
        {"latency", kSeconds, seconds(s.latency)},
        {"close_enabled_after", kSeconds, seconds(s.closeEnabledAfter)},
        {"auto_close", kSeconds, seconds(s.autoClose)},
        {"first_interstitial_after", kSeconds, seconds(s.firstInterstitialAfter)},
        {"interstitial_interval", kSeconds, seconds(s.interstitialInterval)},
        {"reward_amount", "a number from 0 to 1000",
         [&s](std::string_view v) { return SettingsFile::number(v, 0, kMaxCount, s.rewardAmount); }},
        {"reward_type", "a non-empty name", [&s](std::string_view v) { return parseText(v, s.rewardType); }},
    };
}

// The key "latency" becomes LANESMASH_AD_LATENCY.
std::string envName(std::string_view key) {
    std::string name = "LANESMASH_AD_";
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char c : key) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Returns a view into the caller's text, which must outlive it. Text of blanks alone becomes
// empty.
std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

}  // namespace

AdSettings::Environment AdSettings::processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        // An unset variable gives nullopt, while one set to nothing gives an empty string;
        // defaultPath and parse see the difference.
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

// With XDG_CONFIG_HOME=/cfg the result is /cfg/lanesmash/ads.conf; with the relative value cfg the
// search goes on to HOME. The path is empty when no home is found.
std::filesystem::path AdSettings::defaultPath(const Environment& env) {
    // The XDG rules: an empty or relative XDG_CONFIG_HOME counts as unset.
    if (auto xdg = env("XDG_CONFIG_HOME");
        xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute()) {
        return std::filesystem::path(*xdg) / "lanesmash" / "ads.conf";
    }
    if (auto home = env("HOME"); home && !home->empty()) {
        return std::filesystem::path(*home) / ".config" / "lanesmash" / "ads.conf";
    }
    // Without HOME the account's own home holds the settings, as it holds the save.
    if (const auto home = PersistentData::accountHome(); !home.empty())
        return home / ".config" / "lanesmash" / "ads.conf";
    return {};
}

AdSettingsLoad AdSettings::load() {
    Environment env = processEnvironment();
    return load(defaultPath(env), env);
}

AdSettingsLoad AdSettings::load(const std::filesystem::path& file, const Environment& env) {
    std::vector<std::string> readWarnings;
    std::string text = SettingsFile::read(file, readWarnings);
    // Without a path, warnings still need a source to name, so the bare file name stands in.
    AdSettingsLoad result = parse(text, env, file.empty() ? std::string("ads.conf") : file.string());
    // Reading came first, so its warnings go ahead of those from parsing.
    result.warnings.insert(result.warnings.begin(), readWarnings.begin(), readWarnings.end());
    return result;
}

AdSettingsLoad AdSettings::parse(std::string_view text, const Environment& env, std::string_view source) {
    AdSettingsLoad result;
    // The keys write straight into result.settings, so result must not be moved before the last
    // key is applied.
    const std::vector<SettingsFile::Key> keys = keysOf(result.settings);
    SettingsFile::parse(text, keys, source, result.warnings);
    // A caller may pass an empty function to ignore the environment; calling it would throw.
    if (env) {
        for (const SettingsFile::Key& key : keys) {
            std::string variable = envName(key.name);
            std::optional<std::string> value = env(variable);
            std::string warning;
            // Runs after the file, so fill = none there and LANESMASH_AD_FILL=house here end as
            // House. A refused value adds a warning prefixed with the variable's name, and the
            // loop goes on.
            if (value && !SettingsFile::apply(key, trim(*value), warning))
                result.warnings.push_back(variable + ": " + warning);
        }
    }
    return result;
}

}  // namespace ls::ads
