/*
 * Plays stages without a window: a bot presses the buttons, time moves in steps of 1/60 second,
 * and problems end in exit code 1. The arguments become a SimOptions whose combinations are
 * checked before anything is opened. The runs then share one trace output and, without the fresh
 * option, one data folder, while each builds its own engine, context and bot. SimDataDir changes
 * settings of the save code that hold for the whole process and puts them back when destroyed, so
 * it has to be open before a session boots or a recorder reads the save.
 */
#include "app/sim.hpp"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/bot.hpp"
#include "app/cli.hpp"
#include "app/replay.hpp"
#include "app/stage_report.hpp"
#include "app/trace.hpp"
#include "engine/ads/ad_settings.hpp"
#include "engine/clean_text.hpp"
#include "engine/engine.hpp"
#include "engine/persistent_data.hpp"
#include "game/context/run_context.hpp"
#include "game/course/score.hpp"
#include "game/progress/design_resources.hpp"
#include "game/progress/design_table.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/progress/save_system.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/scenes/game_session.hpp"
#include "game/scenes/scene_contract.hpp"
#include "game/sound/sound_bank.hpp"

namespace app {

// Returns 0, or what usageError returns at the first bad option. An option given twice keeps its
// last value. Rules between options are checked after the loop, so their order on the command line
// doesn't matter.
int parseSimOptions(const std::vector<std::string>& args, SimOptions& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        // Steps i onto the value, so the loop doesn't read it as an option: in "--stage 12 --next"
        // the next turn starts at "--next". False means that the option was the last argument.
        auto value = [&]() {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        if (a == "--stage") {
            if (!value() || !parseWholeNumber(v, 1, 300, o.stage))
                return usageError("--stage needs a stage from 1 to 300");
        } else if (a == "--seed") {
            if (!value() || !parseWholeNumber(v, std::uint64_t{0}, kMaxSeed, o.seed))
                return usageError("--seed needs a whole number " + rangeText(std::uint64_t{0}, kMaxSeed));
        } else if (a == "--runs") {
            if (!value() || !parseWholeNumber(v, 1, kMaxCount, o.runs))
                return usageError("--runs needs a count " + rangeText(1, kMaxCount));
        } else if (a == "--bot") {
            // A missing value and an unknown name both end as no kind, and get the same message.
            auto kind = value() ? botKindNamed(v) : std::nullopt;
            if (!kind) return usageError("--bot is idle, greedy, random or casual");
            o.bot = *kind;
        } else if (a == "--data-dir") {
            if (!value() || v.empty()) return usageError("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--trace") {
            if (!value() || v.empty()) return usageError("--trace needs a file or -");
            o.trace = v;
        } else if (a == "--level") {
            // Read into a local because o.level is optional: it stays unset unless the option is
            // given, so the boot can tell "not given" from a number.
            int l = 1;
            if (!value() || !parseWholeNumber(v, 1, 300, l))
                return usageError("--level needs a level from 1 to 300");
            o.level = l;
        } else if (a == "--gold") {
            int g = 0;
            if (!value() || !parseWholeNumber(v, 0, kMaxCount, g))
                return usageError("--gold needs a number " + rangeText(0, kMaxCount));
            o.gold = g;
        } else if (a == "--from-lobby") {
            o.fromLobby = true;
        } else if (a == "--levelups") {
            // From level 1, the top level is this many level-ups away.
            constexpr int kMaxLevelUps = game::kDesignTableRows - 1;
            if (!value() || !parseWholeNumber(v, 0, kMaxLevelUps, o.levelUps))
                return usageError("--levelups needs a count " + rangeText(0, kMaxLevelUps));
        } else if (a == "--next") {
            o.next = true;
        } else if (a == "--fresh") {
            o.fresh = true;
        } else if (a == "--record") {
            if (!value() || v.empty()) return usageError("--record needs a file");
            o.record = v;
        } else {
            return usageError("unknown sim option '" + a + "'");
        }
    }
    // "--levelups 0" passes without a lobby start, since it asks for nothing.
    if ((o.levelUps > 0 || o.next) && !o.fromLobby)
        return usageError("--levelups and --next need --from-lobby");
    // Each run would open the same path, so only a single run can be recorded. "--runs 1" is
    // accepted.
    if (o.record && o.runs != 1) return usageError("--record keeps one run: no --runs");
    if (o.fresh && o.dataDir)
        return usageError("--fresh plays every run in a new temporary folder: no --data-dir");
    return 0;
}

namespace {

// What the save rules out before the bot presses a button: a locked stage, level-ups it cannot pay for.
// Empty when the plan can be played.
std::string planProblem(const SimOptions& o, const game::GameManager* gm) {
    // Without a lobby start the stage is booted directly and the save rules nothing out. Missing
    // records also count as no problem.
    if (!o.fromLobby || !gm || !gm->mapStageInfo || !gm->playerStatInfo) return {};
    const game::MapStageData& stages = *gm->mapStageInfo;
    if (o.stage > stages.LimitStageLv())
        return "stage " + std::to_string(o.stage) + " is locked: the save has stages 1 to " +
               std::to_string(stages.LimitStageLv());
    const game::PlayerStatData& player = *gm->playerStatInfo;
    // Reaching the top level is allowed, only passing it is not: with a top of 300, a player at
    // 298 may take 2 level-ups but not 3.
    if (player.CurLevel() + o.levelUps > player.maxLevel)
        return std::to_string(o.levelUps) + " level-ups go past the top level " +
               std::to_string(player.maxLevel);
    // Adds up in 64 bits, as many levels' costs may not fit in an int.
    std::int64_t cost = 0;
    // The row of a level holds the price of leaving it: from level 5, two level-ups read rows 5
    // and 6. The check above has to come first, as it keeps this loop below the top level.
    for (int level = player.CurLevel(); level < player.CurLevel() + o.levelUps; ++level)
        cost += game::readInt(*player.playerTable->player_data, level, "CostGoldLvUp", game::kPlayerTable);
    if (cost > player.Gold())
        return std::to_string(o.levelUps) + " level-ups cost " + std::to_string(cost) +
               " gold; the save has " + std::to_string(player.Gold());
    return {};
}

}  // namespace

// One line for all the warnings: their number and the text of the first. Empty when there are
// none.
std::string adSettingsProblems(const std::vector<std::string>& warnings) {
    if (warnings.empty()) return {};
    // Past its cap the reader sums up the rest in one warning, "FILE: N more warnings".
    std::size_t count = 0;
    for (const std::string& w : warnings) {
        constexpr std::string_view kMore = " more warnings";
        std::size_t more = 0;
        // Searched from the end, because the file name in front may contain ": " itself. In
        // "ads.conf: 12 more warnings" the text between this mark and the ending is "12", which
        // counts as 12 and not as 1. A warning without a number there counts as one.
        const auto space = w.rfind(": ");
        if (w.ends_with(kMore) && space != std::string::npos &&
            parseWholeNumber(std::string_view(w).substr(space + 2, w.size() - kMore.size() - space - 2),
                             std::size_t{1}, std::size_t{1} << 20, more))
            count += more;
        else
            ++count;
    }
    return "ad settings: " + std::to_string(count) + (count == 1 ? " problem" : " problems") +
           "; the first: " + warnings.front();
}

// Points the save code at a folder: the given one, or a new temporary one. Call it before anything
// reads or writes a save. On failure error says why.
bool SimDataDir::open(const std::optional<std::string>& given, std::string& error) {
    if (given) {
        // The player's folder, or one a tool set up: a save there that cannot be used is left as it is
        // and the sim refuses to play on it; a window playing there at the same time is never raced.
        if (lock_.acquire(*given, error) == ls::DataFolderLock::Result::Busy) return false;
        error.clear();
        // temporary_ stays empty on this path, which is how the destructor knows to leave the
        // given folder in place.
        ls::PersistentData::setDirectoryOverride(std::filesystem::path(*given));
        game::SaveSystem::SetDamagedSavePolicy(game::SaveSystem::DamagedSave::KeepAndDoNotSave);
        return true;
    }
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        // Named in the message because the system's choice of temporary folder usually comes from
        // this variable.
        const char* tmpdir = std::getenv("TMPDIR");
        error = "no temporary folder for the save: TMPDIR " + std::string(tmpdir ? tmpdir : "") + ": " +
                ec.message();
        return false;
    }
    std::string pattern = (base / "lanesmash-sim-XXXXXX").string();
    // mkdtemp replaces the six X in the string itself, so pattern must be writable and afterwards
    // holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        error =
            "cannot make a temporary folder for the save in " + base.string() + ": " + std::strerror(errno);
        return false;
    }
    // Set only once the folder exists and is ours, since the destructor deletes whatever this
    // names.
    temporary_ = pattern;
    ls::PersistentData::setDirectoryOverride(temporary_);
    // Removed when the sim ends: no power cut can lose anything worth waiting for the disk.
    ls::PersistentData::setDurableWrites(false);
    return true;
}

// Waits first, then restores the settings, then deletes. The settings go back to their defaults
// for whoever uses the save code next, such as the folder of the next fresh run.
SimDataDir::~SimDataDir() {
    game::SaveSystem::WaitForWrites();  // a late save must not bring the folder back
    ls::PersistentData::setDirectoryOverride(std::nullopt);
    ls::PersistentData::setDurableWrites(true);
    game::SaveSystem::SetDamagedSavePolicy(game::SaveSystem::DamagedSave::MoveAside);
    // The error is taken and dropped, so a folder that can't be removed does not throw out of a
    // destructor.
    std::error_code ec;
    if (!temporary_.empty()) std::filesystem::remove_all(temporary_, ec);
}

// Returns 0 only if every run reported its stage in time and no save failed. Failed runs are
// counted and the next one still plays; a problem with the setup, the plan or the recording ends
// the sim at once.
int runSim(const SimOptions& o) {
    // One save folder for all runs, so that each run goes on from the last one's save; with --fresh,
    // a new one per run.
    std::optional<SimDataDir> dataDir;
    auto openDataDir = [&]() {
        // The old folder's destructor must finish before the new one is opened: run afterwards, it
        // would clear the override the new folder has just set.
        dataDir.reset();
        std::string error;
        if (dataDir.emplace().open(o.dataDir, error)) return true;
        std::cerr << "lanesmash: " << ls::cleanText(error) << "\n";
        return false;
    };
    if (!openDataDir()) return 1;
    game::SoundBank::useSilentClips();  // nobody listens to a headless run

    TraceOutput traceOutput;
    if (!traceOutput.open(o.trace)) return 1;
    std::ostream* traceOut = traceOutput.stream();
    // Read once for all runs, so their problems are told once.
    const ls::ads::AdSettingsLoad adSettings = ls::ads::AdSettings::load();
    // Problems with the ad settings are only told; the runs go on with what was loaded.
    if (std::string problems = adSettingsProblems(adSettings.warnings); !problems.empty())
        std::cerr << "lanesmash: " << ls::cleanText(problems) << "\n";

    constexpr double kFrame = 1.0 / 60;
    int failures = 0;
    std::string saveError;  // the first failed save: the sim's results would not be the player's
    for (int run = 0; run < o.runs; ++run) {
        // The first run uses the folder opened above, so only the later ones need a new one.
        if (run > 0 && o.fresh && !openDataDir()) return 1;
        // Outlives the engine: the scenes' parts hold it.
        game::RunContext context;
        ls::Engine engine;
        engine.log().setEchoToStderr(false);
        // Set before the recorder opens, because it copies the screen and the density into the
        // header.
        engine.input().setScreenSize({720, 1280});
        engine.input().setDpi(320);
        Trace trace(engine, context.events, traceOut);
        // Each run gets its own seed, which can be repeated alone: with seed 7 and three runs they
        // are 7, 8 and 9.
        std::uint64_t seed = o.seed + std::uint64_t(run);
        BotPlan plan;
        plan.fromLobby = o.fromLobby;
        plan.stage = o.stage;
        plan.levelUps = o.levelUps;
        plan.nextStages = o.next ? 1 : 0;
        plan.seed = seed;
        Bot bot(engine, context, o.bot, plan);
        // Declared after the engine and so destroyed before it, as the recorder's destructor takes
        // its observer off the engine's input. Any early return below also discards the unfinished
        // file this way.
        std::optional<ReplayRecorder> recorder;
        std::optional<ls::ads::AdSettingsLoad> ads = adSettings;
        if (o.record) {
            ReplayHeader header;
            header.seed = seed;
            header.fromLobby = o.fromLobby;
            header.stage = o.stage;
            // Left out for a lobby start, because the reader refuses such a header if it names a
            // level or gold.
            if (!o.fromLobby) header.level = o.level, header.gold = o.gold;
            std::string error;
            if (!recorder.emplace().open(*o.record, header, engine, error)) {
                std::cerr << "lanesmash: " << ls::cleanText(error) << "\n";
                return 1;
            }
            // The recorder loads the ad settings itself. Playing on its copy keeps the session in
            // step with the header, even if the settings file changed since the load above.
            ads = recorder->adSettings();
        }
        if (o.fromLobby) {
            game::bootIntoLobby(engine, context, seed, ads);
        } else {
            game::SessionOptions s;
            s.stage = o.stage;
            s.level = o.level;
            s.gold = o.gold;
            s.seed = seed;
            s.ads = ads->settings, s.adWarnings = ads->warnings;
            game::bootIntoGameScene(engine, context, s);
        }

        if (const auto notice = game::SaveSystem::LaunchNotice(); !notice.line.empty()) {
            std::cerr << "lanesmash: " << ls::cleanText(notice.line) << "; the sim does not play on it\n";
            return 1;
        }
        StageReport report(engine, context, trace, o.stage);
        // Only a lobby start has a plan to check, and only once: after the first frame at whose
        // end the context has its records.
        bool planChecked = !o.fromLobby;
        while (report.frames() < kSimMaxFrames) {
            // The order is part of the recording: the bot's input is gathered first, then written
            // with this frame's step, then played. A replay likewise applies a line's events
            // before it runs the frame.
            bot.beforeFrame(kFrame);
            if (recorder) recorder->frame(kFrame);
            engine.runFrame(kFrame);
            if (!planChecked && context.records) {
                planChecked = true;
                if (std::string problem = planProblem(o, context.records); !problem.empty()) {
                    std::cerr << "lanesmash: " << ls::cleanText(problem) << "\n";
                    return 1;
                }
            }
            if (saveError.empty()) saveError = game::SaveSystem::LastError();
            report.frameDone();
            // Asked after frameDone, so the frame in which the bot finishes is still counted.
            if (bot.finished()) break;
        }
        game::SaveSystem::WaitForWrites();  // a failure of the run's last save counts too
        if (saveError.empty()) saveError = game::SaveSystem::LastError();
        // A run that reaches the frame limit fails even if it has reported, by the same rule that
        // replayPlayedAsRecorded applies to its recording.
        if (!report.reported() || report.frames() >= kSimMaxFrames) {
            report.printTimeout();
            ++failures;
        }
        if (recorder) {
            std::string error;
            // Called while the engine still exists, because it also removes the observer. A run
            // that timed out is recorded too.
            if (!recorder->finish(error)) {
                std::cerr << "lanesmash: " << ls::cleanText(error) << "\n";
                return 1;
            }
        }
        std::cout.flush();
    }
    // The trace is closed before the result is given, so a trace that could not be written fails
    // the sim even when all runs went well.
    if (!traceOutput.finish()) return 1;
    if (!saveError.empty()) {
        std::cerr << "lanesmash: " << ls::cleanText(saveError) << "\n";
        return 1;
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace app
