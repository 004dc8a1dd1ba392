#pragma once
// The replay file's text: its tokens, numbers, escaped texts and bytes, the key names, the ad settings'
// fields, and the limits a reader holds every line to. Shared by the recorder, the reader and the runner.
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/ads/ad_settings.hpp"
#include "engine/input.hpp"

namespace app::replay_text {

inline constexpr std::string_view kMagic = "lanesmash-replay";
inline constexpr std::size_t kMaxText = 4096;  // an ad unit id, a warning
inline constexpr int kMaxFinger = 1023;
inline constexpr float kMaxCoordinate = 1e6f;
inline constexpr std::size_t kMaxLine = 256u << 10;  // a frame's events, the save's bytes in hex

using Kind = ls::InputEvent::Kind;

inline constexpr std::array<std::pair<ls::Key, std::string_view>, 15> kKeys{
    {{ls::Key::Left, "left"},
     {ls::Key::Right, "right"},
     {ls::Key::Up, "up"},
     {ls::Key::Down, "down"},
     {ls::Key::A, "a"},
     {ls::Key::D, "d"},
     {ls::Key::P, "p"},
     {ls::Key::Escape, "escape"},
     {ls::Key::Enter, "enter"},
     {ls::Key::Space, "space"},
     {ls::Key::PadLeft, "pad-left"},
     {ls::Key::PadRight, "pad-right"},
     {ls::Key::PadA, "pad-a"},
     {ls::Key::PadB, "pad-b"},
     {ls::Key::PadStart, "pad-start"}}};

std::string_view keyName(ls::Key key);

std::optional<ls::Key> keyNamed(std::string_view name);

std::uint64_t fnv1a(std::string_view text);

// Numbers as the shortest text that reads back to the same value.
template <class T>
std::string num(T v) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : "0";
}

std::string hex(std::span<const std::uint8_t> bytes);

// Text fields: bytes other than letters, digits and -._ as %XX, so a field is one token.
std::string encodeText(std::string_view text);

int hexDigit(char c);

std::optional<std::string> decodeText(std::string_view token);

// The line's whitespace-separated tokens (a replay line holds no other spaces).
std::vector<std::string_view> tokens(std::string_view line);

template <class T>
bool parseNum(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

bool parseBytes(std::string_view s, std::vector<std::uint8_t>& out);

bool inRange(double v, double lo, double hi);

std::filesystem::path saveFile();

// The ad settings as lines "ad KEY VALUE"; the keys are those of ads.conf.
struct AdField {
    std::string_view key;
    std::string ls::ads::AdSettings::*text = nullptr;
    double ls::ads::AdSettings::*number = nullptr;
    double max = 0;
};
const std::array<AdField, 10>& adFields();

}  // namespace app::replay_text
