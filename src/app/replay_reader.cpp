// Reading a replay back: every line checked before it is used, and refused in words.
#include "app/replay.hpp"

#include "app/desktop_settings.hpp"
#include "app/replay_codec.hpp"
#include "engine/clean_text.hpp"
#include "engine/engine.hpp"

namespace app {

using namespace replay_text;  // the file's text, shared by the recorder, reader and runner

// Hands out the next line as a view into text_, so the view lasts only until open replaces the
// text. False means either the end of the text or a line over kMaxLine. tooLong_ tells the two
// apart, and both callers ask it before they word their refusal.
bool ReplayReader::line(std::string_view& out) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string::npos) end = text_.size();  // a last line without its newline is read too
    if (end - pos_ > kMaxLine) {
        // Counts the refused line as well, so that the error names this line and not the one
        // before it.
        ++lineNo_;
        tooLong_ = true;
        return false;
    }
    out = std::string_view(text_).substr(pos_, end - pos_);
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    // After a last line without a newline pos_ is one past the size, which is why the test at the
    // top is >= and not ==.
    pos_ = end + 1;
    ++lineNo_;
    return true;
}

// Reads the header through its "frames" line and leaves pos_ at the first frame for next. All
// state is reset first, so a reader can be opened again on another text. After a refusal header_
// may be half filled, so it counts only when this returns true.
bool ReplayReader::open(std::string text, std::string& error) {
    text_ = std::move(text);
    pos_ = 0;
    lineNo_ = 0;
    tooLong_ = false;
    frames_ = 0;
    ended_ = false;
    header_ = ReplayHeader();
    header_.ads = ls::ads::AdSettingsLoad();
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo_) + ": " + why;
        return false;
    };
    std::string_view l;
    if (!line(l)) return fail(tooLong_ ? "line too long" : "empty file: not a replay");
    auto t = tokens(l);
    if (t.size() != 2 || t[0] != kMagic) return fail("not a lanesmash replay");
    if (!parseNum(t[1], header_.version)) return fail("no format version");
    // Judged before any other header line, so a file in another format is refused for its version
    // and not for some line this reader doesn't know.
    if (header_.version != kReplayVersion)
        return fail("format version " + std::to_string(header_.version) + "; this lanesmash plays version " +
                    std::to_string(kReplayVersion) + " only");

    std::map<std::string, bool> seen;
    bool sawAdFill = false;
    std::map<std::string_view, bool> adSeen;
    while (true) {
        if (!line(l)) return fail(tooLong_ ? "line too long" : "the header has no 'frames' line");
        t = tokens(l);
        if (t.empty()) return fail("empty line");
        const std::string key(t[0]);
        if (key == "frames" && t.size() == 1) break;
        // These keys may come more than once, and their branches below do their own checks for
        // repeats. Any other key is refused the second time, whatever its value.
        if (key != "table" && key != "ad" && key != "adwarning") {
            if (seen[key]) return fail("'" + key + "' given twice");
            seen[key] = true;
        }
        auto want = [&](std::size_t n) { return t.size() == n + 1; };
        // Most conditions in this chain check the value as well as the key. A known key with a bad
        // value therefore falls through to the last branch, as does "frames 5". A branch with an
        // empty body has nothing left to do: its condition already stored the number.
        if (key == "origin" && want(1) && (t[1] == "sim" || t[1] == "play")) {
            header_.fromWindow = t[1] == "play";
        } else if (key == "seed" && want(1) && parseNum(t[1], header_.seed)) {
        } else if (key == "boot" && want(1) && (t[1] == "lobby" || t[1] == "stage")) {
            header_.fromLobby = t[1] == "lobby";
        } else if (key == "stage" && want(1) && parseNum(t[1], header_.stage) &&
                   inRange(header_.stage, 1, 300)) {
        } else if (key == "level" && want(1)) {
            int v;
            if (!parseNum(t[1], v) || !inRange(v, 1, 300)) return fail("bad level");
            header_.level = v;
        } else if (key == "gold" && want(1)) {
            int v;
            if (!parseNum(t[1], v) || v < 0) return fail("bad gold");
            header_.gold = v;
        } else if (key == "save" && want(1)) {
            // Three cases: "none" leaves save unset, "empty" sets it to zero bytes, and anything
            // else is hex. A file of zero bytes needs its own word because its hex would be no
            // token at all.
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
            // The hash must be exactly the 16 hex digits the recorder pads it to. The size is
            // tested before p is compared with data() + 16, and hash is used only once every test
            // has passed.
            auto [p, ec] = std::from_chars(t[2].data(), t[2].data() + t[2].size(), hash, 16);
            if (!name || name->empty() || t[2].size() != 16 || ec != std::errc() || p != t[2].data() + 16)
                return fail("bad table line");
            for (auto& [n, h] : header_.tables)
                if (n == *name) return fail("table '" + ls::cleanText(*name) + "' given twice");
            if (header_.tables.size() >= 16) return fail("too many tables");
            header_.tables.emplace_back(*name, hash);
        } else if (key == "ad" && want(2) && t[1] == "fill" && !sawAdFill &&
                   (t[2] == "house" || t[2] == "none")) {
            sawAdFill = true;
            // A second "ad fill" no longer matches this branch and goes on to the next, which
            // takes only the keys of adFields().
            header_.ads.settings.fill =
                t[2] == "house" ? ls::ads::AdSettings::Fill::House : ls::ads::AdSettings::Fill::None;
        } else if (key == "ad" && want(2)) {
            const AdField* field = nullptr;
            for (const AdField& f : adFields())
                if (f.key == t[1]) field = &f;
            // Looking the key up also inserts it, and the next line marks it, so the size of
            // adSeen is the number of different fields given. The check after the loop relies on
            // that.
            if (!field || adSeen[field->key]) return fail("bad or repeated ad setting");
            adSeen[field->key] = true;
            // A field with a null text pointer is a number, held to 0 through its own max.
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
            // Quotes no more than 80 bytes, since a line may be as long as kMaxLine.
            return fail("unknown or bad header line '" + ls::cleanText(l.substr(0, 80)) + "'");
        }
    }
    // A key reaches this point only with a valid value, because a bad one has already returned.
    // Level and gold are left out of the list: they are optional and stay unset without their
    // lines.
    for (const char* required : {"origin", "seed", "boot", "stage", "save", "screen", "dpi"})
        if (!seen[required]) return fail(std::string("the header has no '") + required + "'");
    if (header_.tables.empty()) return fail("the header names no design table");
    if (!sawAdFill || adSeen.size() != adFields().size()) return fail("the header lacks ad settings");
    // bootReplay hands a lobby start only the seed and the ad settings, so a level or gold here
    // would be dropped without a word.
    if (header_.fromLobby && (header_.level || header_.gold))
        return fail("a start from the lobby takes no level or gold");
    return true;
}

// Reads one frame line, or the end line. False stands for both a clean end and a refusal: ended_
// is set only for the clean end, error only for the refusal. Callers loop until false and then ask
// ended().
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
        std::uint64_t count;
        // The count must equal the frames read so far, so a file that lost lines from its middle
        // is refused even though its end line is there.
        if (!parseNum(t[1], count) || count != frames_)
            return fail("the end line counts " + std::string(t[1]) + " frames; the file has " +
                        std::to_string(frames_));
        if (pos_ < text_.size()) return fail("text after the end line");
        ended_ = true;
        return false;
    }
    if (t.size() < 2 || t[0] != "f") return fail("not a frame line");
    // Tested after the end line, so a replay with exactly kMaxReplayFrames frames still ends
    // properly.
    if (frames_ >= kMaxReplayFrames) return fail("more frames than a replay may hold");
    frame.events.clear();
    if (!parseNum(t[1], frame.dt) || frame.dt < 0 || frame.dt > 3600) return fail("bad frame time");
    std::size_t i = 2;
    // Both helpers take the token at i and step past it, so calls joined by && must stand in the
    // order the recorder writes the values. A missing token fails the bounds test before t is
    // indexed.
    auto finger = [&](int& id) {
        return i < t.size() && parseNum(t[i++], id) && id >= 0 && id <= kMaxFinger;
    };
    auto coord = [&](float& v) {
        return i < t.size() && parseNum(t[i++], v) && std::fabs(v) <= kMaxCoordinate;
    };
    // Nothing separates the events: each code decides how many tokens it takes. In "f 0.02 D 0 100
    // 200 A" the D at index 2 takes indexes 3 to 5, and the loop goes on with the A at 6.
    while (i < t.size()) {
        if (frame.events.size() >= kMaxReplayEventsPerFrame) return fail("too many events in one frame");
        ReplayEvent ev;
        ls::InputEvent& e = ev.input;
        const std::string_view code = t[i++];
        bool ok = true;
        if (code == "D" || code == "M" || code == "U") {
            e.kind = code == "D" ? Kind::Down : code == "M" ? Kind::Move : Kind::Up;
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
            ok = coord(e.position.x) && coord(e.position.y) && inRange(e.position.x, 1, 65536) &&
                 inRange(e.position.y, 1, 65536);
        } else if (code == "P") {
            e.kind = Kind::Dpi;
            ok = coord(e.value) && inRange(e.value, 1, 10000);
        } else if (code == "T") {
            e.kind = Kind::SafeAreaTop;
            ok = coord(e.value) && inRange(e.value, 0, DesktopSettings::kMaxSafeAreaTop);
        } else if (code == "A") {
            // Closing an ad is not an input event, so ev.input keeps its defaults.
            // applyReplayFrame looks at adClose first and never applies that input.
            ev.adClose = true;
        } else {
            return fail("unknown event '" + ls::cleanText(code.substr(0, 16)) + "'");
        }
        if (!ok) return fail("bad '" + std::string(code) + "' event");
        frame.events.push_back(ev);
    }
    // Counted only once the whole line is accepted, so the number can be compared with the end
    // line's.
    ++frames_;
    return true;
}

// Reads the whole replay without playing it, so that a bad last line is found before the first
// frame runs. The header is handed over only on success; otherwise error says why.
std::optional<std::uint64_t> checkReplay(const std::string& text, ReplayHeader& header, std::string& error) {
    ReplayReader reader;
    if (!reader.open(text, error)) return std::nullopt;
    ReplayFrame frame;
    double seconds = 0;
    while (reader.next(frame, error)) seconds += frame.dt;
    if (!reader.ended()) return std::nullopt;
    // No step is negative, so a sum of 0 means that every step is 0. A replay without frames
    // passes this test.
    if (reader.framesRead() > 0 && seconds == 0) {
        error = "every time step is 0: its " + std::to_string(reader.framesRead()) + " frames play no time";
        return std::nullopt;
    }
    header = reader.header();
    return reader.framesRead();
}

// Empty when the tables match; otherwise the first difference found, in words. Both directions are
// searched: the first loop finds tables missing from the replay or changed, the second finds
// tables only the replay has.
std::string replayMismatch(const ReplayHeader& header) {
    const auto current = designTableHashes();
    auto find = [](const auto& tables, const std::string& name) {
        return std::find_if(tables.begin(), tables.end(), [&](const auto& t) { return t.first == name; });
    };
    for (const auto& table : current) {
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

}  // namespace app
