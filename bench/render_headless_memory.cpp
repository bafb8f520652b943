// A long headless run that takes pictures, as QA scripts do: 5000 frames of the game scene with a
// screenshot every 500, through the same entry the executable uses, after a short one of 500
// frames and one picture. Reports the peak resident memory of the process, which fails the
// benchmark above 150 MB (what a run that queued every frame's drawing used to blow through within
// a few hundred frames), and how much more the long run holds than the short one, which fails it
// above 10 MB. Everything is written under the benchmark's own folder of the build.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Content.h"
#include "platform/app/App.h"
#include "platform/core/Log.h"
#include "support/Scratch.h"

namespace {

constexpr int Frames = 5000;
constexpr int PictureEvery = 500;
constexpr double LimitMb = 150;
constexpr double GrowthLimitMb = 10;

// VmHWM (peak) or VmRSS (now) of this process in MB; 0 when /proc is not there.
double StatusMb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024.0;
    return 0;
}

// One headless run of the game scene: `frames` frames with a picture every PictureEvery.
bool Run(const std::filesystem::path& dir, const std::string& name, int frames) {
    const std::string script = (dir / (name + ".txt")).string();
    {
        std::ofstream out(script);
        for (int i = 1; i <= frames / PictureEvery; ++i)
            out << "wait " << PictureEvery << "f\nscreenshot "
                << (dir / (name + std::to_string(i) + ".png")).string() << "\n";
    }
    const std::string data = (dir / ("data-" + name)).string();
    std::vector<std::string> args = {"tunnelkin",  "--headless", "--scene",  "GameScene",
                                     "--data-dir", data,         "--script", script};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return platform::RunApp(static_cast<int>(argv.size()), argv.data()) == 0;
}

// The short run first: what the long run holds beyond it is what frames and pictures leave
// behind, apart from the fixed cost of the GL context and the scene.
void BM_HeadlessPictures(benchmark::State& state) {
    platform::Log::SetQuiet(true);
    content::RegisterContent();
    const tk_bench::ScratchScope scratch("render_headless_memory");
    double shortRss = 0, longRss = 0;
    for (auto _ : state) {
        if (!Run(scratch.Path(), "short", PictureEvery)) state.SkipWithError("the short headless run failed");
        // Memory the runs gave back goes back to the system first: what is left is what they hold.
        malloc_trim(0);
        shortRss = StatusMb("VmRSS:");
        if (!Run(scratch.Path(), "long", Frames)) state.SkipWithError("the long headless run failed");
        malloc_trim(0);
        longRss = StatusMb("VmRSS:");
    }
    const double peak = StatusMb("VmHWM:");
    state.counters["peak_rss_mb"] = peak;
    state.counters["rss_after_500_mb"] = shortRss;
    state.counters["rss_after_5000_mb"] = longRss;
    state.counters["growth_mb"] = longRss - shortRss;
    state.counters["frames"] = Frames;
    // Printed as well: a failed benchmark shows no counters.
    std::fprintf(stderr,
                 "peak %.1f MB, after 500 frames %.1f MB, after 5000 frames %.1f MB, growth %.1f MB\n", peak,
                 shortRss, longRss, longRss - shortRss);
    if (peak > LimitMb) state.SkipWithError("peak resident memory above 150 MB");
    if (longRss - shortRss > GrowthLimitMb) state.SkipWithError("resident memory grew by more than 10 MB");
}
BENCHMARK(BM_HeadlessPictures)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
