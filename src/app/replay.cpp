/*
 * Records a session as lines of text and plays such a text back through the engine. ReplayRecorder
 * writes a header with the starting state (seed, stage, save, table hashes, ad settings, screen),
 * then one line per frame with its time step and the input events gathered since the frame before,
 * then an end line with the frame count. ReplayReader accepts that format and nothing looser, the
 * header through open() and then one frame per next(). runReplay() checks the whole text first,
 * puts the recorded save into a temporary folder, boots the game from the header and feeds it the
 * frames. Writer and reader must change together, along with kReplayVersion.
 */
#include "app/replay.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <span>

#include "app/cli.hpp"
#include "app/desktop_settings.hpp"
#include "app/sim.hpp"
#include "app/stage_report.hpp"
#include "app/trace.hpp"
#include "engine/ads/ad_network.hpp"
#include "engine/clean_text.hpp"
#include "engine/engine.hpp"
#include "engine/persistent_data.hpp"
#include "engine/resources.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/context/run_context.hpp"
#include "game/progress/design_resources.hpp"
#include "game/progress/save_codec.hpp"
#include "game/progress/save_system.hpp"
#include "game/scenes/game_session.hpp"
#include "game/sound/sound_bank.hpp"

namespace app {

namespace {

constexpr std::string_view kMagic = "lanesmash-replay";
constexpr std::size_t kMaxText = 4096;  // an ad unit id, a warning
// The reader refuses a finger id above this; the recorder writes ids as they come.
constexpr int kMaxFinger = 1023;
constexpr float kMaxCoordinate = 1e6f;
constexpr std::size_t kMaxLine = 256u << 10;  // a frame's events, the save's bytes in hex

using Kind = ls::InputEvent::Kind;

// The names are part of the file format and serve both directions. A key that can reach the
// recorder needs a row here, and a renamed one makes older recordings unreadable.
constexpr std::array<std::pair<ls::Key, std::string_view>, 15> kKeys{{{ls::Key::Left, "left"},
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

std::string_view keyName(ls::Key key) {
    for (auto& [k, name] : kKeys)
        if (k == key) return name;
    // Not a name in the table, so keyNamed() refuses it and the reader reports a bad K event.
    return "?";
}

std::optional<ls::Key> keyNamed(std::string_view name) {
    for (auto& [k, n] : kKeys)
        if (n == name) return k;
    return std::nullopt;
}

// 64-bit FNV-1a: the byte is mixed in before the multiplication, and the product wraps modulo
// 2^64. The loop takes unsigned char so that bytes above 127 are not sign-extended into the upper
// bits.
std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Numbers as the shortest text that reads back to the same value.
template <class T>
std::string num(T v) {
    // to_chars without a precision gives the shortest exact form for the type passed in, so a
    // float such as 0.1f is written as 0.1 and has to be read back as a float to match.
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : "0";
}

// Two lowercase digits per byte, the high half first: 0x1f gives 1f. No bytes give an empty text,
// which would not be a token; open() therefore writes the word empty in that case.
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
    // unsigned char, because isalnum() is undefined for a negative value. A space is 0x20, so "a
    // b" becomes a%20b.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out.empty() ? "%" : out;  // "%" alone: the empty text
}

// Takes both cases, since save bytes are written in lowercase and text fields in uppercase; -1 for
// anything else.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The reverse of encodeText(). Unset for a broken escape or for a result above kMaxText, so a
// caller can tell that from an empty text.
std::optional<std::string> decodeText(std::string_view token) {
    if (token == "%") return std::string();
    std::string out;
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] != '%') {
            out += token[i];
            continue;
        }
        // A digit beyond the end counts as a bad one, so a token ending in %4 is refused instead
        // of read past. %41 gives 4 * 16 + 1 = 65, the letter A.
        int hi = i + 1 < token.size() ? hexDigit(token[i + 1]) : -1;
        int lo = i + 2 < token.size() ? hexDigit(token[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi * 16 + lo);
        // Skips the two digits; the loop's own step skips the percent sign.
        i += 2;
    }
    // The limit counts decoded bytes, not the longer escaped form.
    if (out.size() > kMaxText) return std::nullopt;
    return out;
}

// The line's whitespace-separated tokens (a replay line holds no other spaces).
std::vector<std::string_view> tokens(std::string_view line) {
    // The tokens are views into the line, valid as long as the text behind it. Only the space
    // separates; a tab stays inside its token and makes the later checks fail.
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

template <class T>
bool parseNum(std::string_view s, T& out) {
    // False may still leave a number in out: for 12x, from_chars stores 12 before the test for
    // leftover text fails. Callers must drop the value on false.
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole token has to be used up, so 12x is not taken for 12.
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    // from_chars also reads inf and nan, which would slip into the arithmetic of a frame.
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

bool parseBytes(std::string_view s, std::vector<std::uint8_t>& out) {
    // Checked before anything is stored: an odd count cannot be whole bytes, and the limit is the
    // save's size limit at two digits per byte.
    if (s.size() % 2 != 0 || s.size() > 2 * game::kMaxSaveFileBytes) return false;
    out.clear();
    for (std::size_t i = 0; i < s.size(); i += 2) {
        int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(std::uint8_t(hi * 16 + lo));
    }
    return true;
}

// Both ends are included. A NaN fails both comparisons and so is out of range.
bool inRange(double v, double lo, double hi) {
    return v >= lo && v <= hi;
}

// Asks for the folder at each call. Recording reads this path and placeReplaySave() writes it, so
// during a replay the folder must have been switched before.
std::filesystem::path saveFile() {
    return ls::PersistentData::directory() / "Save.fun";
}

// The ad settings as lines "ad KEY VALUE"; the keys are those of ads.conf.
struct AdField {
    // One of text and number is set in each row and decides how the value is written and read. max
    // is the upper bound for a number, with 0 as the lower one, and has no use for a text.
    std::string_view key;
    std::string ls::ads::AdSettings::*text = nullptr;
    double ls::ads::AdSettings::*number = nullptr;
    double max = 0;
};
const std::array<AdField, 10>& adFields() {
    using S = ls::ads::AdSettings;
    // Both the recorder and the reader go through this table, and the reader insists on each row.
    // Adding or removing one changes the format.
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

}  // namespace

std::vector<std::pair<std::string, std::uint64_t>> designTableHashes() {
    std::vector<std::pair<std::string, std::uint64_t>> out;
    // The names become part of the header, and replayMismatch() compares by name, so the order of
    // the tables does not matter.
    for (std::string_view name : {game::kStageTable, game::kPlayerTable}) {
        std::string error;
        auto text = ls::Resources::loadText(name, error);
        // A table that cannot be read hashes as nothing: the game will refuse to start anyway.
        out.emplace_back(std::string(name), text ? fnv1a(*text) : 0);
    }
    return out;
}

// ---- recording ----

ReplayRecorder::~ReplayRecorder() {
    // First, because the observer holds this object's address and must not be called once it is
    // gone.
    stopWatching();
    if (out_) out_->discard();  // unfinished: no file that looks like a replay
}

// May be called repeatedly: a second call finds no engine and does nothing. The engine has to be
// alive while engine_ is set.
void ReplayRecorder::stopWatching() {
    if (engine_) engine_->input().setEventObserver(nullptr);
    engine_ = nullptr;
}

bool ReplayRecorder::open(const std::string& path, ReplayHeader header, ls::Engine& engine,
                          std::string& error) {
    // The caller supplies how the session starts (seed, stage, level, gold, origin); the fields
    // below are filled from the present state over whatever the header held.
    header_ = std::move(header);
    header_.version = kReplayVersion;
    header_.tables = designTableHashes();
    header_.ads = ls::ads::AdSettings::load();
    // Taken as they are now, so the engine's screen size and dpi must be set before open(). Later
    // changes arrive as S and P events.
    header_.screen = engine.input().screenSize();
    header_.dpi = engine.input().dpi();
    header_.save.reset();
    const auto file = saveFile();
    // Read before the session can change it, so that playback starts from the same save. No file
    // leaves the field unset; a file that cannot be read stops the recording.
    if (ls::PersistentData::exists(file)) {
        auto bytes = ls::PersistentData::readFile(file, game::kMaxSaveFileBytes, error);
        if (!bytes) return false;
        header_.save = std::move(*bytes);
    }
    path_ = path;
    out_ = std::make_unique<ls::OutputFile>();
    if (!out_->open(path, error)) {
        out_.reset();
        error = "the replay: " + error;
        return false;
    }
    const ReplayHeader& h = header_;
    std::ostream& o = *out_;
    // The first line must stay the magic word and the version, as the reader judges them before it
    // looks at anything else.
    o << kMagic << ' ' << kReplayVersion << '\n'
      << "origin " << (h.fromWindow ? "play" : "sim") << '\n'
      << "seed " << h.seed << '\n'
      << "boot " << (h.fromLobby ? "lobby" : "stage") << '\n'
      << "stage " << h.stage << '\n';
    if (h.level) o << "level " << *h.level << '\n';
    if (h.gold) o << "gold " << *h.gold << '\n';
    // Three cases kept apart: none for no file, empty for a file of zero bytes, otherwise the
    // bytes in hex.
    o << "save " << (h.save ? (h.save->empty() ? std::string("empty") : hex(*h.save)) : std::string("none"))
      << '\n';
    for (auto& [name, hash] : h.tables) {
        // 16 digits and the closing zero. The padding matters, because the reader takes exactly 16
        // digits: a hash of 5 is written as 0000000000000005.
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
        o << "table " << encodeText(name) << ' ' << buf << '\n';
    }
    o << "ad fill " << (h.ads.settings.fill == ls::ads::AdSettings::Fill::House ? "house" : "none") << '\n';
    for (const AdField& f : adFields()) {
        o << "ad " << f.key << ' ';
        if (f.text)
            o << encodeText(h.ads.settings.*f.text);
        else
            o << num(h.ads.settings.*f.number);
        o << '\n';
    }
    for (const std::string& w : h.ads.warnings) o << "adwarning " << encodeText(w) << '\n';
    o << "screen " << num(h.screen.x) << ' ' << num(h.screen.y) << '\n'
      << "dpi " << num(h.dpi) << '\n'
      << "frames\n";
    if (!o.flush()) {  // a full disk or /dev/full shows at once, before anything is played
        out_->close(error);
        out_.reset();
        error = "the replay: " + error;
        return false;
    }
    // Set once the header is out, so a failed open() leaves nothing to stop and adCloseRequested()
    // records nothing.
    engine_ = &engine;
    // The observer captures this, so the recorder must stay at its address until stopWatching().
    engine.input().setEventObserver([this](const ls::InputEvent& e) {
        // Events are gathered as text and not written yet: they belong to the frame line that the
        // next frame() writes. Each one begins with a space, which separates it from what comes
        // before.
        std::string& p = pending_;
        switch (e.kind) {
            case Kind::Down:
            case Kind::Move:
            case Kind::Up:
                p += e.kind == Kind::Down ? " D " : e.kind == Kind::Move ? " M " : " U ";
                // The order of finger, x and y is the order in which next() reads them back.
                p += std::to_string(e.fingerId) + ' ' + num(e.position.x) + ' ' + num(e.position.y);
                break;
            case Kind::Cancel:
                p += " C " + std::to_string(e.fingerId);
                break;
            case Kind::Key:
                p += " K " + std::string(keyName(e.key));
                break;
            case Kind::FocusLost:
                p += " F";
                break;
            case Kind::Scroll:
                p += " W " + num(e.position.x) + ' ' + num(e.position.y) + ' ' + num(e.value);
                break;
            case Kind::ScreenSize:
                p += " S " + num(e.position.x) + ' ' + num(e.position.y);
                break;
            case Kind::Dpi:
                p += " P " + num(e.value);
                break;
            case Kind::SafeAreaTop:
                p += " T " + num(e.value);
                break;
        }
    });
    return true;
}

void ReplayRecorder::adCloseRequested() {
    // Goes into the same text as the input events, so its place among them is kept.
    if (engine_) pending_ += " A";
}

// To be called once for each frame run, with the dt given to it. Finger 0 pressed at 120.5, 300 in
// a frame of 0.016 s gives the line: f 0.016 D 0 120.5 300.
void ReplayRecorder::frame(double dt) {
    if (!out_) return;
    *out_ << "f " << num(dt) << pending_ << '\n';
    pending_.clear();
    // Counted for the end line, by which the reader notices lost frames.
    ++frames_;
}

// True when nothing is open, so it can be called without knowing whether a recording was started.
bool ReplayRecorder::finish(std::string& error) {
    stopWatching();
    if (!out_) return true;
    *out_ << "end " << frames_ << '\n';
    // Closing can still fail, for instance when the last buffered text does not fit on the disk,
    // so its result is the result of the recording.
    const bool ok = out_->close(error);
    // With out_ gone the destructor finds nothing to discard, and the finished file stays.
    out_.reset();
    if (!ok) error = "the replay: " + error;
    return ok;
}

// ---- reading ----

bool ReplayReader::line(std::string_view& out) {
    // Also covers a text whose last line had no newline: pos_ is then one past the size. False
    // means either the end or a line above kMaxLine, and tooLong_ tells which.
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string::npos) end = text_.size();  // a last line without its newline is read too
    if (end - pos_ > kMaxLine) {
        // Counted although it is not returned, so the error names the long line and not the one
        // before it.
        ++lineNo_;
        tooLong_ = true;
        return false;
    }
    // A view into text_, which must not change while the line or its tokens are in use.
    out = std::string_view(text_).substr(pos_, end - pos_);
    // Lets a file with CRLF line ends pass.
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    pos_ = end + 1;
    ++lineNo_;
    return true;
}

bool ReplayReader::open(std::string text, std::string& error) {
    text_ = std::move(text);
    // The whole state is reset, so one reader can be opened again with another text.
    pos_ = 0;
    lineNo_ = 0;
    tooLong_ = false;
    frames_ = 0;
    ended_ = false;
    header_ = ReplayHeader();
    header_.ads = ls::ads::AdSettingsLoad();
    // Puts the number of the last line read in front, counted from 1.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo_) + ": " + why;
        return false;
    };
    std::string_view l;
    if (!line(l)) return fail(tooLong_ ? "line too long" : "empty file: not a replay");
    auto t = tokens(l);
    if (t.size() != 2 || t[0] != kMagic) return fail("not a lanesmash replay");
    if (!parseNum(t[1], header_.version)) return fail("no format version");
    // Any other version is refused, older ones included; there is no conversion.
    if (header_.version != kReplayVersion)
        return fail("format version " + std::to_string(header_.version) + "; this lanesmash plays version " +
                    std::to_string(kReplayVersion) + " only");

    std::map<std::string, bool> seen;
    bool sawAdFill = false;
    // The keys are views of the names in adFields(), which is static, and not of the tokens.
    std::map<std::string_view, bool> adSeen;
    while (true) {
        if (!line(l)) return fail(tooLong_ ? "line too long" : "the header has no 'frames' line");
        t = tokens(l);
        if (t.empty()) return fail("empty line");
        const std::string key(t[0]);
        if (key == "frames" && t.size() == 1) break;
        // These three keys may come on several lines. Tables and ad settings have their own test
        // for repeats below; warnings may repeat.
        if (key != "table" && key != "ad" && key != "adwarning") {
            if (seen[key]) return fail("'" + key + "' given twice");
            seen[key] = true;
        }
        // Counts the values after the key. The branches below test the value in their condition
        // and parseNum() stores straight into header_, which is why some bodies are empty. A value
        // that fails there falls through to the last branch and is reported as a bad line.
        auto want = [&](std::size_t n) { return t.size() == n + 1; };
        if (key == "origin" && want(1) && (t[1] == "sim" || t[1] == "play")) {
            header_.fromWindow = t[1] == "play";
        } else if (key == "seed" && want(1) && parseNum(t[1], header_.seed)) {
        } else if (key == "boot" && want(1) && (t[1] == "lobby" || t[1] == "stage")) {
            header_.fromLobby = t[1] == "lobby";
        } else if (key == "stage" && want(1) && parseNum(t[1], header_.stage) &&
                   inRange(header_.stage, 1, 300)) {
        } else if (key == "level" && want(1)) {
            // Read into a local, so that level stays unset unless the line is there and good.
            int v;
            if (!parseNum(t[1], v) || !inRange(v, 1, 300)) return fail("bad level");
            header_.level = v;
        } else if (key == "gold" && want(1)) {
            int v;
            if (!parseNum(t[1], v) || v < 0) return fail("bad gold");
            header_.gold = v;
        } else if (key == "save" && want(1)) {
            // Creates a save of zero bytes, which is not the same as none, where the field stays
            // unset.
            if (t[1] == "empty") {
                header_.save.emplace();
            } else if (t[1] != "none") {
                std::vector<std::uint8_t> bytes;
                if (!parseBytes(t[1], bytes)) return fail("bad save bytes");
                header_.save = std::move(bytes);
            }
        } else if (key == "table" && want(2)) {
            auto name = decodeText(t[1]);
            std::uint64_t hash;
            // Base 16, without a 0x prefix. The test below asks for 16 digits, all of them used,
            // so a shortened hash is not read as a smaller number.
            auto [p, ec] = std::from_chars(t[2].data(), t[2].data() + t[2].size(), hash, 16);
            if (!name || name->empty() || t[2].size() != 16 || ec != std::errc() || p != t[2].data() + 16)
                return fail("bad table line");
            for (auto& [n, h] : header_.tables)
                if (n == *name) return fail("table '" + ls::cleanText(*name) + "' given twice");
            if (header_.tables.size() >= 16) return fail("too many tables");
            header_.tables.emplace_back(*name, hash);
        } else if (key == "ad" && want(2) && t[1] == "fill" && !sawAdFill &&
                   (t[2] == "house" || t[2] == "none")) {
            // A second fill line no longer matches this branch. It reaches the general one, where
            // fill is not in the table, and is refused as repeated.
            sawAdFill = true;
            header_.ads.settings.fill =
                t[2] == "house" ? ls::ads::AdSettings::Fill::House : ls::ads::AdSettings::Fill::None;
        } else if (key == "ad" && want(2)) {
            const AdField* field = nullptr;
            for (const AdField& f : adFields())
                if (f.key == t[1]) field = &f;
            // Looking up the key creates its entry, which the next line marks; adSeen thus grows
            // by one for each different setting.
            if (!field || adSeen[field->key]) return fail("bad or repeated ad setting");
            adSeen[field->key] = true;
            if (field->text) {
                auto v = decodeText(t[2]);
                if (!v || v->empty()) return fail("bad ad setting '" + std::string(field->key) + "'");
                header_.ads.settings.*field->text = *v;
            } else {
                double v;
                if (!parseNum(t[2], v) || !inRange(v, 0, field->max))
                    return fail("bad ad setting '" + std::string(field->key) + "'");
                header_.ads.settings.*field->number = v;
            }
        } else if (key == "adwarning" && want(1)) {
            auto v = decodeText(t[1]);
            if (!v || header_.ads.warnings.size() >= 64) return fail("bad ad warning");
            header_.ads.warnings.push_back(*v);
        } else if (key == "screen" && want(2) && parseNum(t[1], header_.screen.x) &&
                   parseNum(t[2], header_.screen.y) && inRange(header_.screen.x, 1, 65536) &&
                   inRange(header_.screen.y, 1, 65536)) {
        } else if (key == "dpi" && want(1) && parseNum(t[1], header_.dpi) && inRange(header_.dpi, 1, 10000)) {
        } else {
            // At most 80 bytes of the line are quoted, as a line can be up to kMaxLine long.
            return fail("unknown or bad header line '" + ls::cleanText(l.substr(0, 80)) + "'");
        }
    }
    // Level and gold are missing from this list because a recording may leave them out.
    for (const char* required : {"origin", "seed", "boot", "stage", "save", "screen", "dpi"})
        if (!seen[required]) return fail(std::string("the header has no '") + required + "'");
    if (header_.tables.empty()) return fail("the header names no design table");
    // adSeen holds nothing but keys of the table, each once, so equal sizes mean that none is
    // missing.
    if (!sawAdFill || adSeen.size() != adFields().size()) return fail("the header lacks ad settings");
    // bootReplay() has no way to pass these to the lobby, so they would be dropped without a word.
    if (header_.fromLobby && (header_.level || header_.gold))
        return fail("a start from the lobby takes no level or gold");
    return true;
}

// False at the end of the replay as well as on an error; ended() tells them apart, and error is
// set for the second alone. The caller may pass the same frame again and again.
bool ReplayReader::next(ReplayFrame& frame, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo_) + ": " + why;
        return false;
    };
    if (ended_) return false;
    std::string_view l;
    if (!line(l))
        return fail(tooLong_ ? "line too long" : "the replay ends without its 'end' line (cut short?)");
    auto t = tokens(l);
    if (t.size() == 2 && t[0] == "end") {
        // The end line has to agree with the frames read: with three frame lines, end 4 is an
        // error. This catches a file from which lines were lost in the middle.
        std::uint64_t count;
        if (!parseNum(t[1], count) || count != frames_)
            return fail("the end line counts " + std::string(t[1]) + " frames; the file has " +
                        std::to_string(frames_));
        // One newline after the end line is already behind pos_, so what is left here is real
        // text.
        if (pos_ < text_.size()) return fail("text after the end line");
        ended_ = true;
        return false;
    }
    if (t.size() < 2 || t[0] != "f") return fail("not a frame line");
    if (frames_ >= kMaxReplayFrames) return fail("more frames than a replay may hold");
    // Empties the list of the previous frame, which the caller's object may still hold.
    frame.events.clear();
    if (!parseNum(t[1], frame.dt) || frame.dt < 0 || frame.dt > 3600) return fail("bad frame time");
    std::size_t i = 2;
    // These helpers read the token at i and step past it. A missing token gives false instead of
    // an access beyond the list.
    auto finger = [&](int& id) {
        return i < t.size() && parseNum(t[i++], id) && id >= 0 && id <= kMaxFinger;
    };
    auto coord = [&](float& v) {
        return i < t.size() && parseNum(t[i++], v) && std::fabs(v) <= kMaxCoordinate;
    };
    // Each round takes one code and as many values as that code needs, so events need no separator
    // between them.
    while (i < t.size()) {
        if (frame.events.size() >= kMaxReplayEventsPerFrame) return fail("too many events in one frame");
        ReplayEvent ev;
        ls::InputEvent& e = ev.input;
        const std::string_view code = t[i++];
        bool ok = true;
        if (code == "D" || code == "M" || code == "U") {
            e.kind = code == "D" ? Kind::Down : code == "M" ? Kind::Move : Kind::Up;
            // && works from left to right, so the tokens are used up in the order in which they
            // were written. The first bad one stops the rest, and the event is refused below.
            ok = finger(e.fingerId) && coord(e.position.x) && coord(e.position.y);
        } else if (code == "C") {
            e.kind = Kind::Cancel;
            ok = finger(e.fingerId);
        } else if (code == "K") {
            e.kind = Kind::Key;
            auto key = i < t.size() ? keyNamed(t[i++]) : std::nullopt;
            ok = key.has_value();
            if (key) e.key = *key;
        } else if (code == "F") {
            e.kind = Kind::FocusLost;
        } else if (code == "W") {
            e.kind = Kind::Scroll;
            ok = coord(e.position.x) && coord(e.position.y) && coord(e.value);
        } else if (code == "S") {
            e.kind = Kind::ScreenSize;
            // Narrower than coord() alone and the same range as the header's screen line: a size
            // of zero or less is no screen.
            ok = coord(e.position.x) && coord(e.position.y) && inRange(e.position.x, 1, 65536) &&
                 inRange(e.position.y, 1, 65536);
        } else if (code == "P") {
            e.kind = Kind::Dpi;
            ok = coord(e.value) && inRange(e.value, 1, 10000);
        } else if (code == "T") {
            e.kind = Kind::SafeAreaTop;
            // Shares its limit with the setting and with --safe-area; lowering it can make older
            // recordings unreadable.
            ok = coord(e.value) && inRange(e.value, 0, DesktopSettings::kMaxSafeAreaTop);
        } else if (code == "A") {
            // Not an input event: applyReplayFrame() sends it to the ad network and ignores
            // ev.input.
            ev.adClose = true;
        } else {
            return fail("unknown event '" + ls::cleanText(code.substr(0, 16)) + "'");
        }
        if (!ok) return fail("bad '" + std::string(code) + "' event");
        frame.events.push_back(ev);
    }
    ++frames_;
    return true;
}

// Reads the text from start to end without playing it, so a fault in the last line shows before
// the game starts. header is filled on success alone.
std::optional<std::uint64_t> checkReplay(const std::string& text, ReplayHeader& header, std::string& error) {
    ReplayReader reader;
    if (!reader.open(text, error)) return std::nullopt;
    ReplayFrame frame;
    double seconds = 0;
    while (reader.next(frame, error)) seconds += frame.dt;
    if (!reader.ended()) return std::nullopt;
    // A replay of no frames passes; one with frames whose steps are all 0 does not, since the
    // game's time would never advance.
    if (reader.framesRead() > 0 && seconds == 0) {
        error = "every time step is 0: its " + std::to_string(reader.framesRead()) + " frames play no time";
        return std::nullopt;
    }
    header = reader.header();
    return reader.framesRead();
}

// Returns the reason as text, or an empty string when the tables agree. Other tables would make
// the same input lead to another game.
std::string replayMismatch(const ReplayHeader& header) {
    const auto current = designTableHashes();
    auto find = [](const auto& tables, const std::string& name) {
        return std::find_if(tables.begin(), tables.end(), [&](const auto& t) { return t.first == name; });
    };
    for (const auto& table : current) {
        // First the game's tables against the recorded ones, by name and then by hash. The loop
        // after it goes the other way, for a recorded table that the game lacks.
        auto it = find(header.tables, table.first);
        if (it == header.tables.end()) return "it was recorded without the design table " + table.first;
        if (it->second != table.second)
            return "it was recorded with another " + table.first + " table (the tables have changed since)";
    }
    for (const auto& table : header.tables)
        if (find(current, table.first) == current.end())
            return "it was recorded with a design table this game does not have: " + table.first;
    return {};
}

// ---- playing back ----

bool placeReplaySave(const ReplayHeader& header, std::string& error) {
    const auto file = saveFile();
    // The recording began without a save, so one that is in the folder must go. Removing a file
    // that is not there is no error.
    if (!header.save) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return true;
    }
    // A recorded save of zero bytes is written as an empty file, not skipped.
    return ls::PersistentData::writeAtomically(file, *header.save, error);
}

void bootReplay(ls::Engine& engine, game::RunContext& context, const ReplayHeader& h) {
    // Set before the boot, so the first scene starts with the recorded size and dpi.
    engine.input().setScreenSize(h.screen);
    engine.input().setDpi(h.dpi);
    if (h.fromLobby) {
        game::bootIntoLobby(engine, context, h.seed, h.ads);
    } else {
        // The lobby takes the ad settings and warnings together, while a stage takes them as two
        // fields. Both must reach the game, as the recorded session started with them.
        game::SessionOptions s;
        s.stage = h.stage;
        s.level = h.level;
        s.gold = h.gold;
        s.seed = h.seed;
        s.ads = h.ads.settings;
        s.adWarnings = h.ads.warnings;
        game::bootIntoGameScene(engine, context, s);
    }
}

// To be called before runFrame() with the same frame, since the recorder wrote the events that had
// come in before frame(). The order within the list is kept.
void applyReplayFrame(ls::Engine& engine, const ReplayFrame& frame) {
    for (const ReplayEvent& e : frame.events) {
        if (e.adClose)
            ls::ads::AdNetwork::instance().requestClose();
        else
            engine.input().apply(e.input);
    }
}

int parseReplayOptions(const std::vector<std::string>& args, ReplayOptions& o) {
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--trace") {
            // The value is taken by position, so a lone - is accepted here although it would be
            // refused as a file name below.
            if (i + 1 >= args.size() || args[i + 1].empty()) return usageError("--trace needs a file or -");
            o.trace = args[++i];
        } else if (a == "--window") {
            o.window = true;
        } else if (!a.empty() && a[0] != '-' && !haveFile) {
            // The first word without a dash is the file; a second one reaches the error branch. A
            // name that begins with a dash can be given as ./-name.
            o.file = a;
            haveFile = true;
        } else {
            return usageError("unknown replay option '" + a + "'");
        }
    }
    if (!haveFile) return usageError("usage: lanesmash replay FILE [--trace FILE|-] [--window]");
    return 0;
}

// Reads, checks and compares before anything is booted. Returns 0, or 1 with the message already
// printed. The text goes back to the caller because playing it needs a second pass.
int loadReplay(const std::string& file, std::string& text, ReplayHeader& header, std::uint64_t& frames) {
    std::string error;
    // The size limit applies to the read itself, so an oversized file is not loaded first and
    // refused later.
    auto bytes = ls::PersistentData::readFile(file, kMaxReplayBytes, error);
    if (!bytes) {
        std::cerr << "lanesmash: " << ls::cleanText(error) << "\n";
        return 1;
    }
    text.assign(bytes->begin(), bytes->end());
    auto count = checkReplay(text, header, error);
    if (!count) {
        std::cerr << "lanesmash: " << ls::cleanText(file) << ": " << ls::cleanText(error) << "\n";
        return 1;
    }
    if (std::string why = replayMismatch(header); !why.empty()) {
        std::cerr << "lanesmash: " << ls::cleanText(file) << " cannot be replayed: " << ls::cleanText(why)
                  << "; record it again\n";
        return 1;
    }
    // Set at the very end, so on failure the caller's number is unchanged.
    frames = *count;
    return 0;
}

bool replayPlayedAsRecorded(const std::string& file, const ReplayHeader& header, const StageReport& report) {
    // A window session can be left at any moment, so a recording of one is accepted wherever it
    // stops. One from sim must have reported its result in fewer than kSimMaxFrames frames.
    if (header.fromWindow || (report.reported() && report.frames() < kSimMaxFrames)) return true;
    report.printTimeout();
    // Flushed first, so that the report stands before the error when both streams go to one
    // terminal.
    std::cout.flush();
    std::cerr << "lanesmash: " << ls::cleanText(file) << ": the run did not end within its "
              << report.frames() << " frames: the replay does not play as it was recorded (its seed or save "
              << "edited?)\n";
    return false;
}

int runReplay(const ReplayOptions& o) {
    std::string text;
    ReplayHeader header;
    std::uint64_t frames = 0;
    if (int rc = loadReplay(o.file, text, header, frames)) return rc;

    SimDataDir dataDir;  // a temporary folder: the player's save is never touched
    std::string error;
    // The order counts: the temporary folder has to be in place before the save is written, as
    // saveFile() asks for the current folder. || keeps the second step from running when the first
    // has failed.
    if (!dataDir.open(std::nullopt, error) || !placeReplaySave(header, error)) {
        std::cerr << "lanesmash: " << ls::cleanText(error) << "\n";
        return 1;
    }
    game::SoundBank::useSilentClips();  // the clips keep their lengths, so every timed rule holds
    TraceOutput traceOutput;
    if (!traceOutput.open(o.trace)) return 1;

    // Declared outside the block, because both results are needed after the engine and the context
    // are gone.
    std::string saveError;
    bool timedOut = false;
    {
        // Outlives the engine: the scenes' parts hold it.
        game::RunContext context;
        ls::Engine engine;
        engine.log().setEchoToStderr(false);
        // Declared after the context and the engine, which it refers to, so it is destroyed before
        // them; the same holds for the report.
        Trace trace(engine, context.events, traceOutput.stream());
        StageReport report(engine, context, trace, header.stage);
        // The window lays the screen out again when it draws; so does its replay.
        if (header.fromWindow) engine.setRenderCallback([&engine] { engine.ui().layout(); });
        bootReplay(engine, context, header);
        // A second pass over the text that loadReplay() has already checked from start to end, so
        // the results of open() and next() are not examined again.
        ReplayReader reader;
        reader.open(text, error);
        ReplayFrame frame;
        while (reader.next(frame, error)) {
            // Events first, then the step, then the report: the frame has to see its own input,
            // and the report has to see the finished frame.
            applyReplayFrame(engine, frame);
            engine.runFrame(frame.dt);
            // Keeps the first error, since a later one may be no more than its consequence.
            if (saveError.empty()) saveError = game::SaveSystem::LastError();
            report.frameDone();
        }
        // Writes may still be under way after the last frame. Waiting for them first lets the next
        // line see an error that came late.
        game::SaveSystem::WaitForWrites();
        if (saveError.empty()) saveError = game::SaveSystem::LastError();
        timedOut = !replayPlayedAsRecorded(o.file, header, report);
        std::cout.flush();
    }
    // After the block, so the Trace that was given this stream no longer exists when the output is
    // finished.
    if (!traceOutput.finish()) return 1;
    if (!saveError.empty()) {
        std::cerr << "lanesmash: " << ls::cleanText(saveError) << "\n";
        return 1;
    }
    // A trace or save error has returned before this, so a run that did not end in time is the
    // last reason for a 1.
    return timedOut ? 1 : 0;
}

}  // namespace app
