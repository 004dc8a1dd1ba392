#include "app/desktop_settings.hpp"

#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/ads/ad_settings.hpp"

namespace app {

namespace {

// Larger than any settings file a person writes; anything bigger is not read.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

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

}  // namespace

std::filesystem::path DesktopSettings::defaultPath() {
    // The same folder as the ad settings, by the same XDG rules.
    const auto ads = ls::ads::AdSettings::defaultPath(ls::ads::AdSettings::processEnvironment());
    return ads.empty() ? ads : ads.parent_path() / "settings.conf";
}

DesktopSettings DesktopSettings::parse(std::string_view text, std::vector<std::string>& warnings,
                                       std::string_view source) {
    DesktopSettings s;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::string_view value;
        const std::string_view key = keyOf(line, &value);
        for (const Setting& setting : kSettings) {
            if (key != setting.name) continue;
            if (!parseBool(value, s.*setting.field))
                warnings.push_back(std::string(source) + ":" + std::to_string(number) + ": " + setting.name +
                                   " needs true or false, got '" + std::string(value) + "'; using " +
                                   (DesktopSettings{}.*setting.field ? "true" : "false"));
        }
        if (key.empty() && !trim(line).empty() && trim(line).front() != '#')
            warnings.push_back(std::string(source) + ":" + std::to_string(number) +
                               ": not a 'key = value' line");
    }
    return s;
}

namespace {
bool readSmall(const std::filesystem::path& file, std::string& text, std::string& problem) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > kMaxFileBytes) {
        problem = file.string() + ": not a small settings file, using defaults";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = file.string() + ": cannot be read, using defaults";
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}
}  // namespace

DesktopSettings DesktopSettings::load(const std::filesystem::path& file, std::vector<std::string>& warnings) {
    std::string text, problem;
    if (file.empty()) return {};
    if (!readSmall(file, text, problem)) {
        warnings.push_back(problem);
        return {};
    }
    return parse(text, warnings, file.string());
}

std::string DesktopSettings::merged(std::string_view existing) const {
    std::istringstream lines{std::string(existing)};
    std::string out, line;
    bool written[std::size(kSettings)] = {};
    auto entry = [this](const Setting& s) {
        return std::string(s.name) + " = " + (this->*s.field ? "true" : "false");
    };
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
    std::string existing, problem;
    if (!readSmall(file, existing, problem)) {
        error = problem;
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
