#include "app/desktop_settings.hpp"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/ads/ad_settings.hpp"
#include "engine/settings_file.hpp"

namespace app {

namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The key of a `key = value` line, empty for comments, blank and malformed lines.
std::string_view keyOf(std::string_view line, std::string_view* value = nullptr) {
    line = trim(line);
    if (line.empty() || line.front() == '#') return {};
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return {};
    if (value) *value = trim(line.substr(eq + 1));
    return trim(line.substr(0, eq));
}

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

bool parseSafeArea(std::string_view v, int& out) {
    int n = 0;
    const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || p != v.data() + v.size() || n < 0 || n > DesktopSettings::kMaxSafeAreaTop)
        return false;
    out = n;
    return true;
}

// Each key: its name, what a valid value looks like, how it is read and how it is written.
struct Setting {
    const char* name;
    const char* expected;
    bool (*parse)(std::string_view, DesktopSettings&);
    std::string (*format)(const DesktopSettings&);
};
std::string boolText(bool v) {
    return v ? "true" : "false";
}
const Setting kSettings[] = {
    {"pauseOnFocusLoss", "true or false",
     [](std::string_view v, DesktopSettings& s) { return parseBool(v, s.pauseOnFocusLoss); },
     [](const DesktopSettings& s) { return boolText(s.pauseOnFocusLoss); }},
    {"muteInBackground", "true or false",
     [](std::string_view v, DesktopSettings& s) { return parseBool(v, s.muteInBackground); },
     [](const DesktopSettings& s) { return boolText(s.muteInBackground); }},
    {"safeAreaTop", "a number of pixels from 0 to 1000",
     [](std::string_view v, DesktopSettings& s) { return parseSafeArea(v, s.safeAreaTop); },
     [](const DesktopSettings& s) { return std::to_string(s.safeAreaTop); }},
};

}  // namespace

std::filesystem::path DesktopSettings::defaultPath() {
    // The same folder as the ad settings, by the same XDG rules.
    const auto ads = ls::ads::AdSettings::defaultPath(ls::ads::AdSettings::processEnvironment());
    return ads.empty() ? ads : ads.parent_path() / "settings.conf";
}

DesktopSettings DesktopSettings::parse(std::string_view text, std::vector<std::string>& warnings,
                                       std::string_view source) {
    DesktopSettings s;
    std::vector<ls::SettingsFile::Key> keys;
    for (const Setting& setting : kSettings)
        keys.push_back({setting.name, setting.expected,
                        [&s, &setting](std::string_view v) { return setting.parse(v, s); }});
    ls::SettingsFile::parse(text, keys, source, warnings);
    return s;
}

DesktopSettings DesktopSettings::load(const std::filesystem::path& file, std::vector<std::string>& warnings) {
    if (file.empty()) return {};
    return parse(ls::SettingsFile::read(file, warnings), warnings, file.string());
}

std::string DesktopSettings::merged(std::string_view existing) const {
    std::istringstream lines{std::string(existing)};
    std::string out, line;
    bool written[std::size(kSettings)] = {};
    auto entry = [this](const Setting& s) { return std::string(s.name) + " = " + s.format(*this); };
    while (std::getline(lines, line)) {
        const std::string_view key = keyOf(line);
        bool known = false;
        for (std::size_t i = 0; i < std::size(kSettings); ++i)
            if (key == kSettings[i].name) {
                known = true;
                if (!written[i]) out += entry(kSettings[i]) + "\n";  // a repeated key once
                written[i] = true;
            }
        if (!known) out += line + "\n";
    }
    for (std::size_t i = 0; i < std::size(kSettings); ++i)
        if (!written[i]) out += entry(kSettings[i]) + "\n";
    return out;
}

bool DesktopSettings::write(const std::filesystem::path& file, std::string& error) const {
    std::vector<std::string> problems;
    const std::string existing = ls::SettingsFile::read(file, problems);
    if (!problems.empty()) {  // a file that cannot be read is not overwritten
        error = problems.front();
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << merged(existing);
        if (!out.flush()) {
            error = "cannot write " + temp.string();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = "cannot write " + file.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace app
