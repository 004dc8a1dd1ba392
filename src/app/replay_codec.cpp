/*
 * Turns the pieces of a replay line into text and back: keys as names, byte blocks as hex, free
 * text as single tokens. A line is split by tokens(), then each token goes to its own decoder, and
 * the decoders for keys, text and bytes report bad input through their return value. hexDigit()
 * serves both the text and the byte decoder. Nothing here keeps state between calls; the key and
 * ad setting tables are constant.
 */
#include "app/replay_codec.hpp"

#include "engine/persistent_data.hpp"
#include "game/progress/save_codec.hpp"

namespace app::replay_text {

std::string_view keyName(ls::Key key) {
    for (auto& [k, name] : kKeys)
        if (k == key) return name;
    return "?";
}

std::optional<ls::Key> keyNamed(std::string_view name) {
    for (auto& [k, n] : kKeys)
        if (n == name) return k;
    return std::nullopt;
}

// Each byte is mixed in before the multiply, so the order of the bytes counts; empty text returns
// the starting value.
std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string hex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) out += digits[b >> 4], out += digits[b & 15];
    return out;
}

// Text fields: bytes other than letters, digits and -._ as %XX, so a field is one token.
std::string encodeText(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because std::isalnum is undefined for negative values and the shifts below need 0
    // to 255.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    // No clash with a real percent sign, which is written as %25.
    return out.empty() ? "%" : out;  // "%" alone: the empty text
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reverses encodeText(): "a%20b" gives 2 * 16 + 0 = 32, a space between a and b. A % without two
// hex digits after it fails, except as the whole token.
std::optional<std::string> decodeText(std::string_view token) {
    if (token == "%") return std::string();
    std::string out;
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] != '%') {
            out += token[i];
            continue;
        }
        int hi = i + 1 < token.size() ? hexDigit(token[i + 1]) : -1;
        int lo = i + 2 < token.size() ? hexDigit(token[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi * 16 + lo);
        i += 2;
    }
    if (out.size() > kMaxText) return std::nullopt;
    return out;
}

// The line's whitespace-separated tokens (a replay line holds no other spaces).
std::vector<std::string_view> tokens(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// On false, out may be untouched or hold the bytes read before the bad digit. Empty input succeeds
// with no bytes.
bool parseBytes(std::string_view s, std::vector<std::uint8_t>& out) {
    if (s.size() % 2 != 0 || s.size() > 2 * game::kMaxSaveFileBytes) return false;
    out.clear();
    for (std::size_t i = 0; i < s.size(); i += 2) {
        int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(std::uint8_t(hi * 16 + lo));
    }
    return true;
}

// Both ends are included; NaN fails both comparisons and is refused.
bool inRange(double v, double lo, double hi) {
    return v >= lo && v <= hi;
}

std::filesystem::path saveFile() {
    return ls::PersistentData::directory() / "Save.fun";
}

// Text settings fill the first member pointer; numeric ones leave it null and use the second.
const std::array<AdField, 10>& adFields() {
    using S = ls::ads::AdSettings;
    static const std::array<AdField, 10> fields{
        {{"interstitial_unit", &S::interstitialUnit},
         {"rewarded_unit", &S::rewardedUnit},
         {"test_device", &S::testDevice},
         {"reward_type", &S::rewardType},
         {"latency", nullptr, &S::latency, 3600},
         {"close_enabled_after", nullptr, &S::closeEnabledAfter, 3600},
         {"auto_close", nullptr, &S::autoClose, 3600},
         {"first_interstitial_after", nullptr, &S::firstInterstitialAfter, 3600},
         {"interstitial_interval", nullptr, &S::interstitialInterval, 3600},
         {"reward_amount", nullptr, &S::rewardAmount, 1000}}};
    return fields;
}

}  // namespace app::replay_text
