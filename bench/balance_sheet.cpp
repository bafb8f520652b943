// Reading a large row sheet (the purchases sheet format) into the balance table, in MB/s.

#include <benchmark/benchmark.h>

#include <string>

#include "values/BalanceSheet.h"

namespace {

std::string MakeRowSheet(std::size_t bytes) {
    std::string text = "key,coins,diamonds,gems,shards,tokens,level\n";
    for (int i = 0; text.size() < bytes; ++i) {
        text += "drop.item." + std::to_string(i) + "," + std::to_string(i % 977) + ".5,0,," +
                std::to_string(i % 13) + "," + std::to_string(i * 7 % 100003) + ",1.25e2\r\n";
    }
    return text;
}

void ReadRowSheet(benchmark::State& state) {
    const std::string text = MakeRowSheet(5 * 1024 * 1024);
    std::size_t keys = 0;
    for (auto _ : state) {
        BalanceTable table;
        const auto normalized = BalanceSheet::Normalize(text);
        auto error = BalanceSheet::ReadRows(normalized, "purchases", table);
        benchmark::DoNotOptimize(error);
        keys = table.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["keys"] = static_cast<double>(keys);
    state.counters["MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
}
BENCHMARK(ReadRowSheet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
