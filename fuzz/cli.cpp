// The command line's reader on any argument list: it only reads (no window, file or sim), every
// refusal says why, and what it accepts lies within the ranges the commands rely on.
//
// Input: the arguments, separated by NUL bytes (argv can hold no NUL).
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli.hpp"
#include "fuzz_check.hpp"

namespace {

// Splits the input into arguments, parses them with std::cerr captured, then checks the outcome: a
// refusal must have printed something, and an accepted command goes to checkAccepted. That
// function tests only the options belonging to the command's kind, and kinds other than Sim,
// Replay and Play pass without a check.
void checkAccepted(const app::Command& c) {
    using Kind = app::Command::Kind;
    if (c.kind == Kind::Sim) {
        const app::SimOptions& s = c.sim;
        fuzz::check(s.stage >= 1 && s.stage <= 300, "sim stage " + std::to_string(s.stage));
        fuzz::check(s.runs >= 1, "sim runs " + std::to_string(s.runs));
        // An unset optional passes; the range applies only to a level that was given.
        fuzz::check(!s.level || (*s.level >= 1 && *s.level <= 300), "sim level out of range");
        fuzz::check(!s.gold || *s.gold >= 0, "sim gold below 0");
        fuzz::check(s.levelUps >= 0, "sim level-ups below 0");
        fuzz::check(s.fromLobby || (s.levelUps == 0 && !s.next), "lobby options without --from-lobby");
        fuzz::check(!s.record || (s.runs == 1 && !s.record->empty()), "a recording of several runs");
    }
    if (c.kind == Kind::Replay)
        fuzz::check(!c.replay.file.empty() && c.replay.file[0] != '-', "a replay without its file");
    if (c.kind == Kind::Play) {
        const app::PlayOptions& p = c.play;
        fuzz::check(p.width >= 160 && p.width <= 16384 && p.height >= 160 && p.height <= 16384,
                    "window size out of range");
        fuzz::check(p.autoplayStage >= 1 && p.autoplayStage <= 300, "autoplay stage out of range");
        fuzz::check(!p.screenshot || p.frames >= 1, "a screenshot without frames");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    // The <= lets a trailing NUL yield a last empty argument: "a", NUL gives "a" and "".
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find('\0', start);
        if (end == std::string_view::npos) end = input.size();
        args.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    // The loop makes one empty argument from empty input; clearing it tests the call with no
    // arguments at all.
    if (input.empty()) args.clear();

    std::ostringstream messages;
    std::streambuf* stderrBuffer = std::cerr.rdbuf(messages.rdbuf());
    auto command = app::parseCommandLine(args);
    // Restored before messages goes out of scope, or std::cerr would keep a pointer to a destroyed
    // buffer.
    std::cerr.rdbuf(stderrBuffer);

    if (!command) {
        fuzz::check(!messages.str().empty(), "a usage error without a message");
        return 0;
    }
    checkAccepted(*command);
    return 0;
}
