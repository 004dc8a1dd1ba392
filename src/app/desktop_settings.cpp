#include "app/desktop_settings.hpp"

#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "engine/ads/ad_settings.hpp"
#include "engine/settings_file.hpp"

namespace app {

namespace {

struct Setting {
    const char* name;
    bool DesktopSettings::*field;
};
const Setting kSettings[] = {
    {"pauseOnFocusLoss", &DesktopSettings::pauseOnFocusLoss},
    {"muteInBackground", &DesktopSettings::muteInBackground},
};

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

std::string multisamplingText(int samples) {
    return samples == DesktopSettings::kMultisamplingAuto ? "auto" : std::to_string(samples);
}

constexpr const char* kMultisamplingKey = "multisampling";

}  // namespace

bool DesktopSettings::parseMultisampling(std::string_view text, int& out) {
    if (text == "auto") {
        out = kMultisamplingAuto;
    } else if (text == "off" || text == "0") {
        out = 0;
    } else if (text == "2" || text == "4" || text == "8") {
        out = text[0] - '0';
    } else {
        return false;
    }
    return true;
}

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
        keys.push_back({setting.name, "true or false",
                        [&s, &setting](std::string_view v) { return parseBool(v, s.*setting.field); }});
    keys.push_back({kMultisamplingKey, "auto, 0, 2, 4 or 8",
                    [&s](std::string_view v) { return parseMultisampling(v, s.multisampling); }});
    ls::SettingsFile::parse(text, keys, source, warnings);
    return s;
}

DesktopSettings DesktopSettings::load(const std::filesystem::path& file, std::vector<std::string>& warnings) {
    if (file.empty()) return {};
    return parse(ls::SettingsFile::read(file, warnings), warnings, file.string());
}

std::string DesktopSettings::merged(std::string_view existing) const {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const Setting& s : kSettings) entries.emplace_back(s.name, this->*s.field ? "true" : "false");
    entries.emplace_back(kMultisamplingKey, multisamplingText(multisampling));
    std::istringstream lines{std::string(existing)};
    std::string out, line;
    std::vector<bool> written(entries.size());
    auto entry = [](const auto& e) { return e.first + " = " + e.second; };
    while (std::getline(lines, line)) {
        const std::string_view key = keyOf(line);
        bool known = false;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (key == entries[i].first) {
                known = true;
                if (!written[i]) out += entry(entries[i]) + "\n";  // a repeated key once
                written[i] = true;
            }
        if (!known) out += line + "\n";
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!written[i]) out += entry(entries[i]) + "\n";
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
