// Recording a session: the header with the save, the settings and the tables' hashes, then its frames.
#include "app/replay.hpp"

#include "app/replay_codec.hpp"
#include "engine/engine.hpp"
#include "engine/persistent_data.hpp"
#include "engine/resources.hpp"
#include "game/progress/design_resources.hpp"
#include "game/progress/save_codec.hpp"

namespace app {

using namespace replay_text;  // the file's text, shared by the recorder, reader and runner

// Used both when recording and when checking a replay, so the two sides hash the same tables in
// the same way.
std::vector<std::pair<std::string, std::uint64_t>> designTableHashes() {
    std::vector<std::pair<std::string, std::uint64_t>> out;
    for (std::string_view name : {game::kStageTable, game::kPlayerTable}) {
        std::string error;
        auto text = ls::Resources::loadText(name, error);
        // A table that cannot be read hashes as nothing: the game will refuse to start anyway.
        out.emplace_back(std::string(name), text ? fnv1a(*text) : 0);
    }
    return out;
}

// The observer holds this recorder's address, so it must come off while the engine still exists:
// destroy the recorder before the engine. After finish out_ is empty and there is nothing to
// discard.
ReplayRecorder::~ReplayRecorder() {
    stopWatching();
    if (out_) out_->discard();  // unfinished: no file that looks like a replay
}

// May be called repeatedly, as finish and then the destructor do, since engine_ is null after the
// first call.
void ReplayRecorder::stopWatching() {
    if (engine_) engine_->input().setEventObserver(nullptr);
    engine_ = nullptr;
}

// The caller fills in the seed, the boot and the stage with its level and gold; everything else is
// overwritten here from the present state. Call it after the screen is set and before the session
// boots, so that the header holds the save the session starts from.
bool ReplayRecorder::open(const std::string& path, ReplayHeader header, ls::Engine& engine,
                          std::string& error) {
    header_ = std::move(header);
    header_.version = kReplayVersion;
    header_.tables = designTableHashes();
    header_.ads = ls::ads::AdSettings::load();
    header_.screen = engine.input().screenSize();
    header_.dpi = engine.input().dpi();
    header_.save.reset();
    const auto file = saveFile();
    // A missing save file is no error: save stays unset and is written as "none". A file that
    // can't be read stops the recording before any output is opened.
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
    // The parameter has been moved from, so everything below reads the member.
    const ReplayHeader& h = header_;
    std::ostream& o = *out_;
    o << kMagic << ' ' << kReplayVersion << '\n'
      << "origin " << (h.fromWindow ? "play" : "sim") << '\n'
      << "seed " << h.seed << '\n'
      << "boot " << (h.fromLobby ? "lobby" : "stage") << '\n'
      << "stage " << h.stage << '\n';
    if (h.level) o << "level " << *h.level << '\n';
    if (h.gold) o << "gold " << *h.gold << '\n';
    o << "save " << (h.save ? (h.save->empty() ? std::string("empty") : hex(*h.save)) : std::string("none"))
      << '\n';
    for (auto& [name, hash] : h.tables) {
        // Sixteen digits and the closing zero byte.
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
        o << "table " << encodeText(name) << ' ' << buf << '\n';
    }
    o << "ad fill " << (h.ads.settings.fill == ls::ads::AdSettings::Fill::House ? "house" : "none") << '\n';
    // Writes every field, even one at its default, because the reader refuses a header that lacks
    // any of them.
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
        // Without out_, frame does nothing and the destructor has no file to discard.
        out_.reset();
        error = "the replay: " + error;
        return false;
    }
    // Watching starts only after the last step that can fail, so a failed open leaves no observer
    // behind in the engine.
    engine_ = &engine;
    // Events gather in pending_ until frame writes them. Each starts with a space, so they can
    // follow the time step directly: finger 0 pressed at 100, 200 in a step of 0.5 gives "f 0.5 D
    // 0 100 200".
    engine.input().setEventObserver([this](const ls::InputEvent& e) {
        std::string& p = pending_;
        switch (e.kind) {
            case Kind::Down:
            case Kind::Move:
            case Kind::Up:
                p += e.kind == Kind::Down ? " D " : e.kind == Kind::Move ? " M " : " U ";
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

// Goes into the same text as the input events, so a close keeps its place among them. Once
// watching has stopped it is ignored.
void ReplayRecorder::adCloseRequested() {
    if (engine_) pending_ += " A";
}

// Call it just before the engine runs the frame, with the same dt. What has gathered since the
// last call becomes this frame's input; anything that arrives later belongs to the next line.
void ReplayRecorder::frame(double dt) {
    if (!out_) return;
    *out_ << "f " << num(dt) << pending_ << '\n';
    pending_.clear();
    ++frames_;
}

// Writes the end line, without which the reader refuses the file. With nothing open it succeeds
// and does nothing.
bool ReplayRecorder::finish(std::string& error) {
    stopWatching();
    if (!out_) return true;
    *out_ << "end " << frames_ << '\n';
    const bool ok = out_->close(error);
    // Emptied whether or not the close worked, so the destructor does not discard the file
    // afterwards.
    out_.reset();
    if (!ok) error = "the replay: " + error;
    return ok;
}

}  // namespace app
