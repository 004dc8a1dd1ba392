#pragma once
// Replays: a session (a sim run or a window session) written down as the engine received it, and
// played back headless or in a window to the same trace.
//
// The file is text, one record per line. The header says what the session started from: the format
// version, where it was recorded, the seed, how it booted (the lobby, or a stage at a level and gold),
// the save file's bytes, a hash of each design table, the ad network's settings and the screen. Then
// one line per frame: its time step and the input events handed to the engine before it, in order.
// The last line counts the frames, so a file cut short is refused instead of played in part.
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ads/ad_settings.hpp"
#include "engine/input.hpp"
#include "engine/math.hpp"
#include "engine/output_file.hpp"

namespace ls {
class Engine;
}
namespace game {
struct RunContext;
}

namespace app {

inline constexpr int kReplayVersion = 1;
// Caps on what a replay file may hold: far above any real session.
inline constexpr std::size_t kMaxReplayBytes = 256u << 20;
inline constexpr std::uint64_t kMaxReplayFrames = 20'000'000;
inline constexpr std::size_t kMaxReplayEventsPerFrame = 4096;

struct ReplayHeader {
    int version = kReplayVersion;
    bool fromWindow = false;  // recorded by `play` (else by `sim`)
    std::uint64_t seed = 1;
    bool fromLobby = false;    // booted at launch; else straight into the game scene of `stage`
    int stage = 1;             // the stage played (the sim's summary of a run that never ended)
    std::optional<int> level;  // applied after the save is read (a direct start only)
    std::optional<int> gold;   // likewise
    std::optional<std::vector<std::uint8_t>> save;  // Save.fun as it was at the start; none: no file
    std::vector<std::pair<std::string, std::uint64_t>> tables;  // design table name, hash of its text
    ls::ads::AdSettingsLoad ads;                                // the ad network's settings and warnings
    ls::Vec2 screen{720, 1280};
    float dpi = 320;
};

struct ReplayEvent {
    bool adClose = false;  // the player pressed a full-screen ad's close button (else `input`)
    ls::InputEvent input;
};

struct ReplayFrame {
    double dt = 0;
    std::vector<ReplayEvent> events;
};

// The design tables this build reads, each with the FNV-1a hash of its text.
std::vector<std::pair<std::string, std::uint64_t>> designTableHashes();

// Writes a replay while a session runs: open() before the boot, frame() before each engine frame.
class ReplayRecorder {
  public:
    ReplayRecorder() = default;
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Fills in the design tables, the save file of the current data folder, the ad settings (which the
    // caller must boot with: adSettings()) and the engine's screen, writes the header and starts
    // watching the engine's input. False with `error` when the file cannot be written.
    bool open(const std::string& path, ReplayHeader header, ls::Engine& engine, std::string& error);
    const ls::ads::AdSettingsLoad& adSettings() const { return header_.ads; }
    // The player closed a full-screen ad (the ad network took the press).
    void adCloseRequested();
    // Just before the engine runs a frame of `dt` seconds: writes the frame with its events.
    void frame(double dt);
    // Writes the end line and closes the file; false with `error` when the disk refused it. A recorder
    // destroyed unfinished removes its file.
    bool finish(std::string& error);

  private:
    void stopWatching();

    ls::Engine* engine_ = nullptr;
    ReplayHeader header_;
    std::string path_;
    std::unique_ptr<ls::OutputFile> out_;
    std::string pending_;  // this frame's events, as written
    std::uint64_t frames_ = 0;
};

// Reads a replay's text: the header at once, the frames one by one.
class ReplayReader {
  public:
    // False with `error` when the header is not one this build reads (another version, a missing or
    // bad field).
    bool open(std::string text, std::string& error);
    const ReplayHeader& header() const { return header_; }
    // The next frame; false at the end line (then ended() is true) or on a fault (`error` says it).
    bool next(ReplayFrame& frame, std::string& error);
    bool ended() const { return ended_; }
    std::uint64_t framesRead() const { return frames_; }

  private:
    bool line(std::string_view& out);

    std::string text_;
    std::size_t pos_ = 0;
    std::size_t lineNo_ = 0;
    ReplayHeader header_;
    std::uint64_t frames_ = 0;
    bool ended_ = false;
    bool tooLong_ = false;
};

// A whole replay checked: every line read, the end line present, its count right. Returns the frame
// count, or nullopt with `error` (which names the line).
std::optional<std::uint64_t> checkReplay(const std::string& text, ReplayHeader& header, std::string& error);
// Empty when this build plays the replay as it was recorded; else why not (other design tables).
std::string replayMismatch(const ReplayHeader& header);

// Playing back: boot as recorded (on a data folder holding the recorded save), then each frame's
// events before its engine frame.
void bootReplay(ls::Engine& engine, game::RunContext& context, const ReplayHeader& header);
void applyReplayFrame(ls::Engine& engine, const ReplayFrame& frame);
// Writes the recorded save into the current data folder (or makes sure there is none).
bool placeReplaySave(const ReplayHeader& header, std::string& error);

struct ReplayOptions {
    std::string file;
    std::optional<std::string> trace;
    bool window = false;
};
// Returns 0 or the usage-error exit code (2), having printed the message.
int parseReplayOptions(const std::vector<std::string>& args, ReplayOptions& options);
// Reads and checks the file: 0 with `text` and `header`, else 1 having printed why.
int loadReplay(const std::string& file, std::string& text, ReplayHeader& header, std::uint64_t& frames);
// `lanesmash replay FILE`: plays it headless, printing the summary lines the sim prints.
int runReplay(const ReplayOptions& options);

class StageReport;
// Once every frame of `file` has played: a sim's run ends within its frames, so one that did not was not
// played as it was recorded (its seed or save edited). Then prints the timeout's summary line and why, and
// returns false. A window session may end anywhere: always true.
bool replayPlayedAsRecorded(const std::string& file, const ReplayHeader& header, const StageReport& report);

}  // namespace app
