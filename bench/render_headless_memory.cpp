// A long headless run that takes pictures, as QA scripts do: 5000 frames of the game scene with a
// screenshot every 500, through the same entry the executable uses. Reports the peak resident
// memory of the process; the run fails the benchmark above 150 MB, which is what a run that
// queued every frame's drawing used to blow through within a few hundred frames.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Content.h"
#include "platform/app/App.h"
#include "platform/core/Log.h"

namespace {

constexpr int Frames = 5000;
constexpr int PictureEvery = 500;
constexpr double LimitMb = 150;

// VmHWM (peak) or VmRSS (now) of this process in MB; 0 when /proc is not there.
double StatusMb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024.0;
    return 0;
}

void BM_HeadlessPictures(benchmark::State& state) {
    platform::Log::SetQuiet(true);
    content::RegisterContent();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tunnelkin-headless-memory";
    std::filesystem::create_directories(dir);
    const std::string script = (dir / "pictures.txt").string();
    {
        std::ofstream out(script);
        for (int i = 1; i <= Frames / PictureEvery; ++i)
            out << "wait " << PictureEvery << "f\nscreenshot "
                << (dir / ("frame" + std::to_string(i) + ".png")).string() << "\n";
    }
    const std::string data = (dir / "data").string();
    for (auto _ : state) {
        std::vector<std::string> args = {"tunnelkin",  "--headless", "--scene",  "GameScene",
                                         "--data-dir", data,         "--script", script};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        const int rc = platform::RunApp(static_cast<int>(argv.size()), argv.data());
        if (rc != 0) state.SkipWithError("the headless run failed");
    }
    const double peak = StatusMb("VmHWM:");
    state.counters["peak_rss_mb"] = peak;
    state.counters["rss_after_mb"] = StatusMb("VmRSS:");
    state.counters["frames"] = Frames;
    if (peak > LimitMb) state.SkipWithError("peak resident memory above 150 MB");
}
BENCHMARK(BM_HeadlessPictures)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
