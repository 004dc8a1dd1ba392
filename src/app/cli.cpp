/*
 * Turns the program's arguments into one checked command and then carries it out. parseCommandLine
 * picks the subcommand from the first word, checks table, save and settings arguments itself, and
 * passes the options of sim, replay and play to their own parsers. run then switches on the
 * resulting kind and returns the exit code. The helpers in the unnamed namespace share one
 * convention: 0 means go on, and any other int is the exit code to return, with the message
 * already on stderr. Results go to stdout, so a script can read the JSON apart from the errors.
 */
#include "app/cli.hpp"

#include <charconv>
#include <iostream>
#include <map>
#include <optional>

#include "app/desktop_settings.hpp"
#include "app/play_options.hpp"
#include "app/sim.hpp"
#include "engine/clean_text.hpp"
#include "engine/persistent_data.hpp"
#include "engine/resources.hpp"
#include "engine/settings_file.hpp"
#include "game/progress/csv_reader.hpp"
#include "game/progress/design_table.hpp"
#include "game/progress/save_codec.hpp"

namespace app {

namespace {

// Printed exactly as it stands here. The text is a plain literal with no link to the option
// parsers, so an option, default or range changed there has to be changed here by hand.
constexpr const char* kUsage = R"(usage: lanesmash [play] [options]      open the game in a window
       lanesmash sim [options]              play headless with a bot, print one JSON line per run
       lanesmash replay FILE [--trace FILE|-] [--window]
                                            play a recorded session again (headless, or in a window)
       lanesmash table show FILE            print a design table as JSON
       lanesmash save show FILE             print a save file's record as JSON
       lanesmash save write FILE level=N gold=N stageLevel=N stageLimitLevel=N clearStage=N
                                 highestScore=N maxCombo=N isTutorial=true|false
       lanesmash settings write FILE key=value...
                                            set desktop settings (settings.conf keys) in FILE

play options:
  --windowed | --fullscreen   window mode (F11 or Alt+Enter toggles; default: as last time)
  --size WxH                  window size (default: as last time; at first, two thirds of the screen)
  --data-dir DIR              where the save file lives
  --seed S                    random seed
  --autoplay                  the bot plays from the lobby on
  --stage N                   with --autoplay: the stage the bot plays (default 1)
  --screenshot FILE           write a PNG of the window after --frames N frames, then exit
  --frames N                  frames to render before the screenshot
  --frame-stats               print frame-time statistics at exit
  --gl desktop|es3            OpenGL 3.3 core (default) or OpenGL ES 3.0, as phones have;
                              LANESMASH_GL=es3 does the same when --gl is not given
  --msaa auto|0|2|4|8         multisampled edges (auto: none on a software renderer, 4x on a GPU)
  --max-fps N                 at most N frames a second, 10 to 1000 (0: no cap; never faster than
                              the display); with --frame-stats, times paced frames
  --no-pause-on-focus-loss    keep a run going when the window loses focus
  --mute-in-background        silence the game while the window has no focus
  --safe-area PIXELS          keep the top PIXELS of the window clear of buttons and texts
                              (a phone's notch)
  --trace FILE|-              write what the game did as JSON lines (as sim --trace)
  --record FILE               write a replay of the session (lanesmash replay FILE plays it)
  Settings: $XDG_CONFIG_HOME/lanesmash/settings.conf (safeAreaTop, multisampling, maxFps; the
            option window's musicVolume, effectVolume (0 to 1), pauseOnFocusLoss, muteInBackground,
            reducedMotion and reducedFlashing, kept when changed there; the window's windowWidth,
            windowHeight, windowX, windowY and fullscreen, kept at exit)
  --verbose                   echo the debug log to stderr (it always goes to
                              $XDG_STATE_HOME/lanesmash/lanesmash.log, default ~/.local/state)

sim options:
  --stage N  --seed S  --trace FILE|-   run K plays with seed S+K-1
  --runs K                                runs in a row; each goes on from the previous run's save
                                          (its level, gold and unlocked stages) unless --fresh
  --fresh                                 every run starts from a new game in its own temporary folder
  --bot idle|greedy|random|casual         who plays: never swipes; the best lane for every wall; a
                                          random lane per wall; greedy's lane for 3 walls in 4
  --data-dir DIR                          the save to play with (default: a fresh temporary folder,
                                          removed at exit; the player's own save is never touched)
  --from-lobby [--levelups K] [--next]    start at launch and press the real buttons
  --level L  --gold G                     (tests) applied after the save is loaded
  --record FILE                           write a replay of the run (one run only)

replay options:
  --trace FILE|-   the trace of the recorded session, line for line
  --window         show the replay in a window instead of headless
  A replay recorded with other design tables or another format version is refused; so is a
  sim's replay whose run does not end within its frames.

  -h, --help  show this help and exit
  --version   show the version and exit
)";

// Fills `out` only on success; on failure it stays as the caller had it and the returned 1 serves
// directly as the exit code. `maxBytes` is handed to the reader, so each caller sets the limit for
// its own kind of file.
int readFileArg(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes) {
    std::string error;
    auto bytes = ls::PersistentData::readFile(path, maxBytes, error);
    if (!bytes) {
        std::cerr << "lanesmash: " << ls::cleanText(error) << "\n";
        return 1;
    }
    out = std::move(*bytes);
    return 0;
}

int tableShow(const std::string& file) {
    std::vector<std::uint8_t> bytes;
    if (int rc = readFileArg(file, bytes, ls::Resources::kMaxTextBytes)) return rc;
    // The view points into `bytes`, which lives until the function returns, so the characters stay
    // valid for as long as the table is in use.
    auto table =
        game::CSVReader::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Validation comes before any output, so a rejected table leaves stdout empty instead of half
    // written.
    try {
        game::validateRowNumbers(table, file);
    } catch (const game::DesignTableError& e) {
        std::cerr << "lanesmash: " << e.what() << "\n";  // the file's name and cells come cleaned
        return 1;
    }
    std::cout << game::toJson(table) << "\n";
    return 0;
}

// The JSON keys are the same words that `save write` takes, so a record shown here can be typed
// back as key=value fields. Renaming one here means renaming it in parseSaveFields too.
int saveShow(const std::string& file) {
    std::vector<std::uint8_t> bytes;
    if (int rc = readFileArg(file, bytes, game::kMaxSaveFileBytes)) return rc;
    std::string why;
    auto record = game::decodeSave(bytes, why);
    if (!record) {
        std::cerr << "lanesmash: " << ls::cleanText(file) << ": no record: " << why << "\n";
        return 1;
    }
    const auto& r = *record;
    std::cout << "{\"level\":" << r.level << ",\"gold\":" << r.gold << ",\"stageLevel\":" << r.stageLevel
              << ",\"stageLimitLevel\":" << r.stageLimitLevel << ",\"clearStage\":" << r.clearStage
              << ",\"highestScore\":" << r.highestScore << ",\"maxCombo\":" << r.maxCombo
              << ",\"isTutorial\":" << (r.isTutorial ? "true" : "false") << "}\n";
    return 0;
}

// from_chars stops at the first character that is not part of the number, so the end pointer is
// compared with the end of the text: "12x" stops at the x and is refused. Empty text, a leading
// space or a plus sign give an error code, and so does 2147483648, one past the largest value.
std::optional<std::int32_t> parseInt(std::string_view s) {
    std::int32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// The fields of `save write`: 0, or the usage-error exit code having printed why.
int parseSaveFields(const std::vector<std::string>& args, game::PlayerStageData& r) {
    // Each key maps to the address of its field in `r`, so a parsed value lands straight in the
    // record. After an error `r` may be partly filled, which is why the caller drops the whole
    // command then.
    std::map<std::string, std::int32_t*> ints{
        {"level", &r.level},           {"gold", &r.gold},
        {"stageLevel", &r.stageLevel}, {"stageLimitLevel", &r.stageLimitLevel},
        {"clearStage", &r.clearStage}, {"highestScore", &r.highestScore},
        {"maxCombo", &r.maxCombo}};
    std::map<std::string, bool> seen;
    // The fields start at index 3, after "save", "write" and the file name.
    for (std::size_t i = 3; i < args.size(); ++i) {
        auto eq = args[i].find('=');
        if (eq == std::string::npos) return usageError("expected key=value, got '" + args[i] + "'");
        // The split is at the first equals sign, so "gold=1=2" gives the key gold and the value
        // "1=2", which parseInt then refuses.
        std::string key = args[i].substr(0, eq), value = args[i].substr(eq + 1);
        // Looking up a new key inserts it as false, so only a second appearance is caught here.
        if (seen[key]) return usageError("'" + key + "' given twice");
        seen[key] = true;
        // Handled apart from the map because this field is a bool and the map holds pointers to
        // 32-bit integers.
        if (key == "isTutorial") {
            if (value != "true" && value != "false") return usageError("isTutorial must be true or false");
            r.isTutorial = value == "true";
        } else if (auto it = ints.find(key); it != ints.end()) {
            auto v = parseInt(value);
            if (!v) return usageError("'" + key + "' must be a 32-bit whole number, got '" + value + "'");
            *it->second = *v;
        } else {
            return usageError("unknown field '" + key + "'");
        }
    }
    // Every field has to be given, so no default value slips unnoticed into the saved record.
    for (const char* key : {"level", "gold", "stageLevel", "stageLimitLevel", "clearStage", "highestScore",
                            "maxCombo", "isTutorial"})
        if (!seen[key]) return usageError(std::string("missing field '") + key + "'");
    return 0;
}

// The desktop settings file with these keys set, written as the window writes it (the kill trials
// stop this command half-way); a file that cannot be read is left alone.
int settingsWrite(const std::string& file, const std::vector<std::string>& pairs) {
    std::string text;
    // Each pair becomes a line of the settings file's own form, so the same parser can check it
    // and later merge it: "maxFps=60" turns into "maxFps = 60".
    for (const std::string& pair : pairs) {
        const auto equals = pair.find('=');
        // This check happens when the command runs, not in parseCommandLine, so here too run can
        // end with the usage-error code.
        if (equals == std::string::npos)
            return usageError("settings write needs key=value, got '" + pair + "'");
        text += pair.substr(0, equals) + " = " + pair.substr(equals + 1) + "\n";
    }
    std::vector<std::string> problems;
    const std::string existing = ls::SettingsFile::read(file, problems);
    // This first pass is only a check, and its result is dropped. It adds to the same list as the
    // read above, so a problem from either one stops the command before anything is written.
    DesktopSettings::parse(text, problems, "the command line");
    if (!problems.empty()) {
        std::cerr << "lanesmash: " << ls::cleanText(problems.front()) << "\n";
        return 1;
    }
    std::vector<std::string> ignored;  // the file's own bad lines stay as they are
    // The newline in between keeps a file without a final line break from running its last line
    // into the first new key.
    const DesktopSettings settings = DesktopSettings::parse(existing + "\n" + text, ignored);
    std::string error;
    if (!settings.write(file, error)) {
        std::cerr << "lanesmash: " << ls::cleanText(error) << "\n";
        return 1;
    }
    return 0;
}

// The record is encoded in full before the file is touched. Its numbers were checked only for
// fitting 32 bits, not for making sense in the game.
int saveWrite(const std::string& file, const game::PlayerStageData& r) {
    auto bytes = game::encodeSave(r);
    std::string error;
    if (!ls::PersistentData::writeAtomically(file, bytes, error)) {
        std::cerr << "lanesmash: " << ls::cleanText(error) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

// The message often quotes an argument as typed, so it is cleaned before it reaches the terminal.
// Returning the code lets an int function report and leave in one statement.
int usageError(const std::string& message) {
    std::cerr << "lanesmash: " << ls::cleanText(message) << "\nTry 'lanesmash --help'.\n";
    return 2;
}

std::optional<Command> parseCommandLine(const std::vector<std::string>& args) {
    using Kind = Command::Kind;
    // The kind starts as Play, so the last branch below does not set it.
    Command c;
    // Adapts usageError, which returns an int, to this function's optional result.
    auto usage = [](const std::string& message) -> std::optional<Command> {
        usageError(message);
        return std::nullopt;
    };
    // Help and version are looked for in every position before anything else is checked, so "save
    // show --help" prints the help instead of a usage error. If both are given, the first one
    // wins.
    for (auto& a : args) {
        if (a == "--help" || a == "-h" || a == "--version") {
            c.kind = a == "--version" ? Kind::Version : Kind::Help;
            return c;
        }
    }
    if (!args.empty() && args[0] == "table") {
        if (args.size() != 3 || args[1] != "show") return usage("usage: lanesmash table show FILE");
        c.kind = Kind::TableShow;
        c.file = args[2];
        return c;
    }
    if (!args.empty() && args[0] == "save") {
        if (args.size() >= 2 && args[1] == "show") {
            if (args.size() != 3) return usage("usage: lanesmash save show FILE");
            c.kind = Kind::SaveShow;
        } else if (args.size() >= 2 && args[1] == "write") {
            if (args.size() < 3) return usage("usage: lanesmash save write FILE key=value...");
            // A nonzero result means the reason has already been printed, so nothing is added
            // here.
            if (parseSaveFields(args, c.record)) return std::nullopt;
            c.kind = Kind::SaveWrite;
        } else {
            return usage("usage: lanesmash save show|write FILE ...");
        }
        // Both branches above have made sure that a third argument exists.
        c.file = args[2];
        return c;
    }
    if (!args.empty() && args[0] == "settings") {
        if (args.size() < 3 || args[1] != "write")
            return usage("usage: lanesmash settings write FILE key=value...");
        c.kind = Kind::SettingsWrite;
        c.file = args[2];
        // With exactly three arguments the range is empty, and the command goes on with no pairs.
        c.settings.assign(args.begin() + 3, args.end());
        return c;
    }
    if (!args.empty() && args[0] == "sim") {
        c.kind = Kind::Sim;
        if (parseSimOptions(std::vector<std::string>(args.begin() + 1, args.end()), c.sim))
            return std::nullopt;
        return c;
    }
    if (!args.empty() && args[0] == "replay") {
        c.kind = Kind::Replay;
        if (parseReplayOptions(std::vector<std::string>(args.begin() + 1, args.end()), c.replay))
            return std::nullopt;
        return c;
    }
    // The word "play" is optional, so any first word not matched above also ends up in the play
    // parser, a mistyped subcommand included.
    std::vector<std::string> rest = args;
    if (!rest.empty() && rest[0] == "play") rest.erase(rest.begin());
    if (parsePlayOptions(rest, c.play)) return std::nullopt;
    return c;
}

int run(const std::vector<std::string>& args) {
    auto command = parseCommandLine(args);
    if (!command) return 2;
    // Each kind has its own case and there is no default, so a compiler that warns about unhandled
    // enumerators can point here when a kind is added.
    switch (command->kind) {
        case Command::Kind::Help:
            std::cout << kUsage;
            return 0;
        case Command::Kind::Version:
            std::cout << "lanesmash " << LANESMASH_VERSION << "\n"
                      << "design tables: " << ls::cleanText(ls::Resources::directory().string()) << "\n";
            return 0;
        case Command::Kind::TableShow:
            return tableShow(command->file);
        case Command::Kind::SaveShow:
            return saveShow(command->file);
        case Command::Kind::SaveWrite:
            return saveWrite(command->file, command->record);
        case Command::Kind::SettingsWrite:
            return settingsWrite(command->file, command->settings);
        case Command::Kind::Sim:
            return runSim(command->sim);
        case Command::Kind::Play:
            return play(command->play);
        case Command::Kind::Replay:
            return command->replay.window ? replayInWindow(command->replay) : runReplay(command->replay);
    }
    // Reached only if the kind holds a value outside the enumerators, since every case returns.
    return 1;
}

}  // namespace app
