// The headless lab as a player of it runs it: `lanesmash sim --stage 300 --level 300 --runs 20`, the
// command line's own code from argument parsing to the last summary line, in a fresh data folder each
// time. Reports game seconds per CPU second (all threads of the process), the figure the lab is
// judged by; the last measured figures are in docs/engine.md ("Speed of the headless lab").
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim.hpp"

namespace {

// The sum of "gameSeconds" over the summary lines the command printed.
double gameSecondsIn(const std::string& out) {
    constexpr std::string_view key = "\"gameSeconds\":";
    double total = 0;
    for (auto at = out.find(key); at != std::string::npos; at = out.find(key, at + 1))
        total += std::strtod(out.c_str() + at + key.size(), nullptr);
    return total;
}

void BM_SimStage300(benchmark::State& state) {
    app::SimOptions options;
    if (app::parseSimOptions({"--stage", "300", "--level", "300", "--runs", "20"}, options) != 0) {
        state.SkipWithError("the sim's options were refused");
        return;
    }
    std::string templ = (std::filesystem::temp_directory_path() / "lanesmash-sim-bench-XXXXXX").string();
    if (!mkdtemp(templ.data())) {
        state.SkipWithError("cannot make a temporary data folder");
        return;
    }
    const std::filesystem::path root = templ;
    double gameSeconds = 0;
    int failures = 0;
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path data = root / std::to_string(iteration++);
        std::filesystem::create_directories(data);
        options.dataDir = data.string();
        std::ostringstream out;
        std::streambuf* console = std::cout.rdbuf(out.rdbuf());
        state.ResumeTiming();

        const int rc = app::runSim(options);

        state.PauseTiming();
        std::cout.rdbuf(console);
        if (rc != 0) ++failures;
        gameSeconds += gameSecondsIn(out.str());
        std::filesystem::remove_all(data);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(root);
    if (failures) state.SkipWithError("a run timed out or failed");
    state.counters["game_s_per_cpu_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s"] = gameSeconds / double(state.iterations());
}
BENCHMARK(BM_SimStage300)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
