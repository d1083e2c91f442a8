// A whole battle as the campaign simulator plays it: a fresh launch on a
// save of its own, the route into the level, the autoplay policy at the
// fixed 1/60 s step with drawing off, to the game-over layer.
//
// BM_SimulatedBattle/STAR/LEVEL: the counter "sim_x" is the battle's game
// seconds per second of the process's main-thread CPU time (the speed-up
// over real time on one core, whatever else the machine runs). Goal:
// >= 1000 on one core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "CampaignSimulator.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

namespace {

void BM_SimulatedBattle(benchmark::State& state) {
    const int star = int(state.range(0)), level = int(state.range(1));
    engine::FileUtils::getInstance()->setAssetRoot(VORNPAW_TEST_ASSETS);
    // as the simulator runs: no pixels decoded, nothing drawn
    engine::Image::setSizesOnly(true);
    engine::FileUtils::getInstance()->setFixedAssets(true);
    // the save where the simulator keeps it
    const std::string dir = CampaignSimulator::scratchFolder(
        "campaign-bench", (std::filesystem::temp_directory_path() / "vornpaw-campaign-bench/").string());
    double simulated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directories(dir, ec);
        engine::FileUtils::getInstance()->setWritablePath(dir);
        state.ResumeTiming();
        CampaignSimulator sim{SimulationOptions{}};
        const CampaignSimulator::Battle battle = sim.playBattle(star, level, 7);
        simulated += battle.seconds;
        benchmark::DoNotOptimize(battle.won);
    }
    state.counters["sim_x"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    // the battle's length in game seconds (what the speed-up is over)
    state.counters["game_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SimulatedBattle)->Args({1, 1})->Args({1, 10})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
