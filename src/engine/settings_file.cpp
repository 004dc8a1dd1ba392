/*
 * Turns settings text into calls on the caller's keys, with problems collected as warning strings
 * instead of stopping the parse. The text from read goes to parse, which hands inih one Parse
 * object as both line source and handler context. For each line inih first pulls readLine and then
 * calls handle, so the line count and section flag set by the reader are current when the handler
 * uses them. That state lasts for one parse call, while the warnings list belongs to the caller.
 */
#include "engine/settings_file.hpp"

#include <ini.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "engine/clean_text.hpp"
#include "engine/persistent_data.hpp"

namespace ls {

namespace {

// The result is a view into the same characters, empty when the text is all blanks. The casts
// matter because isspace is undefined for negative char values, which bytes above 127 can be.
std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// inih reads line by line through this reader, which counts the lines (the packaged library gives the
// handler no line number) and hands over each line without its leading blanks: inih would take an
// indented line as the continuation of the previous value. Lines inih would reject or cut are reported
// here, with their number, and passed on empty.
struct Parse {
    std::string_view rest;
    std::span<const SettingsFile::Key> keys;
    std::string_view source;
    std::vector<std::string>& warnings;
    std::size_t dropped = 0;
    int line = 0;
    bool inSection = false;  // inih names no section "[]", so the reader keeps count of its own

    void warn(const std::string& message) {
        // The cap counts what the caller's list already held, not just this text's warnings.
        // Starting from an empty list, 25 problems leave 20 messages and dropped at 5.
        if (warnings.size() < SettingsFile::kMaxWarnings) {
            warnings.push_back(std::string(source) + ":" + std::to_string(line) + ": " + message);
        } else {
            ++dropped;
        }
    }

    static char* readLine(char* out, int size, void* self) {
        auto& p = *static_cast<Parse*>(self);
        if (p.rest.empty()) return nullptr;
        ++p.line;
        std::size_t end = p.rest.find('\n');
        std::string_view text = p.rest.substr(0, end);
        // Without the npos case a last line lacking its newline would repeat forever, since npos +
        // 1 wraps to 0 and substr(0) is the same text again.
        p.rest = end == std::string_view::npos ? std::string_view() : p.rest.substr(end + 1);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
        // Tested before the length check, so a header too long for the buffer still ends the keys.
        // The flag is never cleared.
        if (SettingsFile::opensSection(text)) p.inSection = true;
        std::string_view content = trim(text.substr(0, text.find_first_of("#;")));
        // The 2 extra bytes are the newline and the terminator: a 200-byte buffer takes 198
        // characters.
        if (text.size() + 2 > static_cast<std::size_t>(size)) {
            p.warn("line too long, ignored");
            text = {};
        } else if (!content.empty() && content.front() != '[' &&
                   content.find_first_of("=:") == std::string_view::npos) {
            p.warn("malformed line (expected key = value), ignored");
            text = {};
        }
        // An emptied line has a null data pointer, which memcpy must not get even for zero bytes.
        if (!text.empty()) std::memcpy(out, text.data(), text.size());
        out[text.size()] = '\n';
        out[text.size() + 1] = '\0';
        return out;
    }

    static int handle(void* self, const char* section, const char* name, const char* value) {
        auto& p = *static_cast<Parse*>(self);
        std::string_view key = name;
        if (p.inSection || *section != '\0') {
            p.warn("keys under a [section] are not used here; '" + cleanText(key, 64) + "' ignored");
            // Nonzero tells inih the line was handled; 0 would make it report the same line again
            // as an error.
            return 1;
        }
        // A line such as "= 5" gets here, because the reader only checks that a separator is
        // present.
        if (key.empty()) {
            p.warn("malformed line (expected key = value), ignored");
            return 1;
        }
        auto found = std::find_if(p.keys.begin(), p.keys.end(), [&](const auto& k) { return k.name == key; });
        if (found == p.keys.end()) {
            p.warn("unknown key '" + cleanText(key, 64) + "', ignored");
            return 1;
        }
        // inih cuts ';' comments after a value; '#' ones are cut here.
        std::string_view text = value;
        std::string warning;
        if (!SettingsFile::apply(*found, trim(text.substr(0, text.find('#'))), warning)) p.warn(warning);
        return 1;
    }
};

}  // namespace

std::string SettingsFile::read(const std::filesystem::path& file, std::vector<std::string>& warnings) {
    if (file.empty() || !PersistentData::exists(file)) return {};
    std::string error;
    auto bytes = PersistentData::readFile(file, kMaxBytes, error);
    if (!bytes) {
        warnings.push_back(error + ", using defaults");
        return {};
    }
    return std::string(bytes->begin(), bytes->end());
}

void SettingsFile::parse(std::string_view text, std::span<const Key> keys, std::string_view source,
                         std::vector<std::string>& warnings) {
    Parse p{text, keys, source, warnings};
    // Sections and stray brackets are all inih reports itself; its first such line is enough.
    int badLine = ini_parse_stream(&Parse::readLine, &p, &Parse::handle, &p);
    // A positive result is the first line inih refused. The reader has moved past it by now, so
    // the count is set back for the message.
    if (badLine > 0) {
        p.line = badLine;
        p.warn("malformed line, ignored");
    }
    if (p.dropped > 0)
        warnings.push_back(std::string(source) + ": " + std::to_string(p.dropped) + " more warnings");
}

bool SettingsFile::opensSection(std::string_view line) {
    line = trim(line);
    return line.starts_with('[') && line.find(']') != std::string_view::npos;
}

std::string_view SettingsFile::keyOf(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() == '#' || line.front() == ';') return {};
    const auto separator = line.find_first_of("=:");
    if (separator == std::string_view::npos) return {};
    return trim(line.substr(0, separator));
}

bool SettingsFile::apply(const Key& key, std::string_view value, std::string& warning) {
    if (key.apply(value)) return true;
    warning = std::string(key.name) + ": invalid value '" + cleanText(value, 64) + "' (expected " +
              std::string(key.expected) + "), ignored";
    return false;
}

// The whole text must be the number: "12s", a leading blank or a plus sign is refused. from_chars
// accepts "nan", which would pass both range comparisons, hence the isfinite test. On failure
// `out` keeps its value.
bool SettingsFile::number(std::string_view text, double min, double max, double& out) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    if (!std::isfinite(value) || value < min || value > max) return false;
    out = value;
    return true;
}

}  // namespace ls
