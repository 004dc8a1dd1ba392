// Start-up cost of the progress data: both design tables parsed as the game does, the regex reader for
// comparison, one save file round trip, and what the clear's save costs the frame that asks for it.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/persistent_data.hpp"
#include "game/progress/csv_reader.hpp"
#include "game/progress/regex_csv_reader.hpp"
#include "game/progress/save_codec.hpp"
#include "game/progress/save_system.hpp"

namespace {

std::string readData(const char* name) {
    std::ifstream in(std::string(LANESMASH_SOURCE_DATA_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string& stageText() {
    static const std::string text = readData("StageLvDesign.csv");
    return text;
}
const std::string& playerText() {
    static const std::string text = readData("PlayerLvDesign.csv");
    return text;
}

void BM_ParseBothTables(benchmark::State& state) {
    for (auto _ : state) {
        game::DesignTable stages = game::CSVReader::Parse(stageText());
        game::DesignTable players = game::CSVReader::Parse(playerText());
        benchmark::DoNotOptimize(stages);
        benchmark::DoNotOptimize(players);
    }
}
BENCHMARK(BM_ParseBothTables)->Unit(benchmark::kMicrosecond);

// `table show` on a hostile table: one row, N distinct columns. The cost must grow with N, not N squared.
void BM_ParseWideTable(benchmark::State& state) {
    const auto columns = static_cast<std::size_t>(state.range(0));
    std::string header, row;
    for (std::size_t i = 0; i < columns; ++i) {
        header += (i ? ",c" : "c") + std::to_string(i);
        row += i ? ",1" : "1";
    }
    const std::string text = header + "\n" + row + "\n";
    for (auto _ : state) {
        game::DesignTable table = game::CSVReader::Parse(text);
        benchmark::DoNotOptimize(table);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseWideTable)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_ParseBothTablesWithRegex(benchmark::State& state) {
    for (auto _ : state) {
        game::DesignTable stages = game::testing::regexParse(stageText());
        game::DesignTable players = game::testing::regexParse(playerText());
        benchmark::DoNotOptimize(stages);
        benchmark::DoNotOptimize(players);
    }
}
BENCHMARK(BM_ParseBothTablesWithRegex)->Unit(benchmark::kMicrosecond);

const game::PlayerStageData kRecord{120, 987654, 118, 121, 121, 1234567, 25, false};

void BM_SaveEncode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(game::encodeSave(kRecord));
}
BENCHMARK(BM_SaveEncode)->Unit(benchmark::kMicrosecond);

void BM_SaveDecode(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = game::encodeSave(kRecord);
    std::string why;
    for (auto _ : state) benchmark::DoNotOptimize(game::decodeSave(bytes, why));
}
BENCHMARK(BM_SaveDecode)->Unit(benchmark::kMicrosecond);

void BM_SaveEncodeDecode(benchmark::State& state) {
    std::string why;
    for (auto _ : state) benchmark::DoNotOptimize(game::decodeSave(game::encodeSave(kRecord), why));
}
BENCHMARK(BM_SaveEncodeDecode)->Unit(benchmark::kMicrosecond);

// The clear's save as the frame sees it, on the disk of the working directory (fsync is real there, not
// on a tmpfs): arg 0 writes on the calling thread (the clear frame before the background writer),
// arg 1 hands the record to the writer. The writer is idle when each clear comes, as in play.
void BM_ClearSave(benchmark::State& state) {
    const bool background = state.range(0) == 1;
    char templ[] = "lanesmash-save-bench-XXXXXX";
    if (!::mkdtemp(templ)) {
        state.SkipWithError("cannot make a temporary data folder");
        return;
    }
    const std::filesystem::path dir = std::filesystem::absolute(templ);
    ls::PersistentData::setDirectoryOverride(dir);
    game::PlayerStageData record = kRecord;
    for (auto _ : state) {
        ++record.gold;
        if (background) {
            game::SaveSystem::Request(record);
            state.PauseTiming();
            game::SaveSystem::WaitForWrites();
            state.ResumeTiming();
        } else {
            benchmark::DoNotOptimize(game::SaveSystem::Write(record));
        }
    }
    if (!game::SaveSystem::LastError().empty()) state.SkipWithError(game::SaveSystem::LastError().c_str());
    ls::PersistentData::setDirectoryOverride(std::nullopt);
    std::filesystem::remove_all(dir);
    state.SetLabel(background ? "handed to the writer" : "written on the frame");
}
// The writer's wait (two fsyncs, about 11 ms) is outside the timing, so the library's own choice of
// iterations, made for half a second of timed work, would wait for about 15,000 of them: a fixed count.
BENCHMARK(BM_ClearSave)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClearSave)->Arg(1)->Iterations(200)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
