#include "engine/ads/ad_settings.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ls::ads {
namespace {

struct Key {
    const char* name;
    const char* expected;
    // False when the value is invalid; the setting is then left as it was.
    bool (*apply)(AdSettings&, std::string_view);
};

bool parseNumber(std::string_view text, double& out) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    if (!std::isfinite(value) || value < 0) return false;
    out = value;
    return true;
}

bool parseText(std::string_view text, std::string& out) {
    if (text.empty()) return false;
    out = std::string(text);
    return true;
}

const Key kKeys[] = {
    {"interstitial_unit", "a non-empty id",
     [](AdSettings& s, std::string_view v) { return parseText(v, s.interstitialUnit); }},
    {"rewarded_unit", "a non-empty id",
     [](AdSettings& s, std::string_view v) { return parseText(v, s.rewardedUnit); }},
    {"test_device", "a non-empty id",
     [](AdSettings& s, std::string_view v) { return parseText(v, s.testDevice); }},
    {"fill", "house or none",
     [](AdSettings& s, std::string_view v) {
         if (v == "house") {
             s.fill = AdSettings::Fill::House;
         } else if (v == "none") {
             s.fill = AdSettings::Fill::None;
         } else {
             return false;
         }
         return true;
     }},
    {"latency", "a non-negative number of seconds",
     [](AdSettings& s, std::string_view v) { return parseNumber(v, s.latency); }},
    {"close_enabled_after", "a non-negative number of seconds",
     [](AdSettings& s, std::string_view v) { return parseNumber(v, s.closeEnabledAfter); }},
    {"auto_close", "a non-negative number of seconds",
     [](AdSettings& s, std::string_view v) { return parseNumber(v, s.autoClose); }},
    {"first_interstitial_after", "a non-negative number of seconds",
     [](AdSettings& s, std::string_view v) { return parseNumber(v, s.firstInterstitialAfter); }},
    {"interstitial_interval", "a non-negative number of seconds",
     [](AdSettings& s, std::string_view v) { return parseNumber(v, s.interstitialInterval); }},
    {"reward_amount", "a non-negative number",
     [](AdSettings& s, std::string_view v) { return parseNumber(v, s.rewardAmount); }},
    {"reward_type", "a non-empty name",
     [](AdSettings& s, std::string_view v) { return parseText(v, s.rewardType); }},
};

const Key* findKey(std::string_view name) {
    for (const Key& key : kKeys) {
        if (name == key.name) return &key;
    }
    return nullptr;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::string envName(std::string_view key) {
    std::string name = "LANESMASH_AD_";
    for (char c : key) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

AdSettings::Environment AdSettings::processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

std::filesystem::path AdSettings::defaultPath(const Environment& env) {
    // The XDG rules: an empty or relative XDG_CONFIG_HOME counts as unset.
    if (auto xdg = env("XDG_CONFIG_HOME");
        xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute()) {
        return std::filesystem::path(*xdg) / "lanesmash" / "ads.conf";
    }
    if (auto home = env("HOME"); home && !home->empty()) {
        return std::filesystem::path(*home) / ".config" / "lanesmash" / "ads.conf";
    }
    return {};
}

AdSettingsLoad AdSettings::load() {
    Environment env = processEnvironment();
    return load(defaultPath(env), env);
}

AdSettingsLoad AdSettings::load(const std::filesystem::path& file, const Environment& env) {
    std::string text;
    std::vector<std::string> readWarnings;
    std::error_code error;
    if (!file.empty() && std::filesystem::exists(file, error)) {
        std::ifstream in(file, std::ios::binary);
        if (in && !std::filesystem::is_directory(file, error)) {
            std::ostringstream content;
            content << in.rdbuf();
            text = content.str();
        } else {
            readWarnings.push_back(file.string() + ": cannot be read, using defaults");
        }
    }
    AdSettingsLoad result = parse(text, env, file.empty() ? std::string("ads.conf") : file.string());
    result.warnings.insert(result.warnings.begin(), readWarnings.begin(), readWarnings.end());
    return result;
}

AdSettingsLoad AdSettings::parse(std::string_view text, const Environment& env, std::string_view source) {
    AdSettingsLoad result;
    auto warn = [&](int line, const std::string& message) {
        result.warnings.push_back(std::string(source) + ":" + std::to_string(line) + ": " + message);
    };

    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        // Ids and names never hold '#', so a comment may also follow a value.
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;

        std::size_t equals = line.find('=');
        std::string_view name = equals == std::string_view::npos ? line : trim(line.substr(0, equals));
        if (equals == std::string_view::npos || name.empty()) {
            warn(lineNumber, "malformed line (expected key = value), ignored");
            continue;
        }
        std::string_view value = trim(line.substr(equals + 1));
        const Key* key = findKey(name);
        if (!key) {
            warn(lineNumber, "unknown key '" + std::string(name) + "', ignored");
            continue;
        }
        if (!key->apply(result.settings, value)) {
            warn(lineNumber, std::string(key->name) + ": invalid value '" + std::string(value) +
                                 "' (expected " + key->expected + "), ignored");
        }
    }

    if (env) {
        for (const Key& key : kKeys) {
            std::string variable = envName(key.name);
            std::optional<std::string> value = env(variable);
            if (!value) continue;
            std::string_view trimmed = trim(*value);
            if (!key.apply(result.settings, trimmed)) {
                result.warnings.push_back(variable + ": invalid value '" + *value + "' (expected " +
                                          key.expected + "), ignored");
            }
        }
    }
    return result;
}

}  // namespace ls::ads
