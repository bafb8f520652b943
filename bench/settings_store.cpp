// The settings store as the game writes it: every coin that lands writes the balance, so a burst of
// drops is a burst of writes. Measured is the rate at which writes reach the file (the program
// waits for the last of them) and how many syncs of the disk they cost, with the store on a file in
// the benchmark's own folder.
//
//   BM_CommittedWrites/gap_us   20 000 writes of 64 keys, with a pause of `gap_us` microseconds
//                               after each (0: all at once; 200: a coin every 0.2 ms, as a large
//                               burst of drops lands, for 4 000 writes)
//
// Counters: writes per second, syncs of the disk (fsync and fdatasync, counted by taking their
// place in the program) per thousand writes.

#include <benchmark/benchmark.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/Settings.h"
#include "support/Scratch.h"

namespace {
std::atomic<long> g_syncs{0};
}

// sqlite's syncs come here instead of the C library's.
extern "C" int fdatasync(int fd) {
    g_syncs.fetch_add(1, std::memory_order_relaxed);
    return static_cast<int>(syscall(SYS_fdatasync, fd));
}
extern "C" int fsync(int fd) {
    g_syncs.fetch_add(1, std::memory_order_relaxed);
    return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

void BM_CommittedWrites(benchmark::State& state) {
    platform::Log::SetQuiet(true);
    const tk_bench::ScratchScope scratch("settings_store");
    const platform::SettingsSession store(scratch.Path() / "settings.db");
    if (!store.Persistent()) {
        state.SkipWithError("the store did not open on its file");
        return;
    }
    std::vector<std::string> keys;
    for (int i = 0; i < 64; ++i) keys.push_back("currency." + std::to_string(i));
    const auto gap = std::chrono::microseconds(state.range(0));
    const int writes = gap.count() > 0 ? 4000 : 20000;
    int value = 0;
    const long syncsBefore = g_syncs.load();
    for (auto _ : state) {
        for (int i = 0; i < writes; ++i) {
            platform::Settings::SetInt(keys[static_cast<std::size_t>(i) % keys.size()], ++value);
            if (gap.count() > 0) std::this_thread::sleep_for(gap);
        }
        platform::Settings::WaitForWrites();
    }
    const double total = static_cast<double>(state.iterations()) * writes;
    state.SetItemsProcessed(state.iterations() * writes);
    state.counters["syncs_per_1000_writes"] =
        static_cast<double>(g_syncs.load() - syncsBefore) * 1000.0 / total;
    if (!platform::Settings::UnsavedKeys().empty()) state.SkipWithError("some writes did not reach the file");
}
BENCHMARK(BM_CommittedWrites)
    ->ArgName("gap_us")
    ->Arg(0)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
