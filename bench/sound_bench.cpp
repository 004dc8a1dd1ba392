// Start-up cost of the sounds: the whole bank is synthesised before the first scene plays.
#include <benchmark/benchmark.h>

#include "game/sound/sound_bank.hpp"

namespace {

void BM_BuildSoundBank(benchmark::State& state) {
    for (auto _ : state) {
        game::SoundBank bank = game::SoundBank::build();
        benchmark::DoNotOptimize(bank);
    }
}
BENCHMARK(BM_BuildSoundBank)->Unit(benchmark::kMillisecond);

}  // namespace
