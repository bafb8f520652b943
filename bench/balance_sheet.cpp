// Reading balance sheets into the balance table: a large row sheet (the purchases sheet format)
// in MB/s, and a sheet of many distinct quoted cells, whose time must grow linearly with their
// count (each distinct quoted cell once made a pass over the whole text).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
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

// One quoted key per row, each distinct, as a designer's note column exports them.
std::string MakeQuotedSheet(int cells) {
    std::string text = "key,coins\n";
    for (int i = 0; i < cells; ++i) text += "\"note, " + std::to_string(i) + "\",1\n";
    return text;
}

void Read(benchmark::State& state, const std::string& text) {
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

void ReadRowSheet(benchmark::State& state) {
    Read(state, MakeRowSheet(5 * 1024 * 1024));
}
BENCHMARK(ReadRowSheet)->Unit(benchmark::kMillisecond);

// 10 k and 40 k cells: linear reading takes four times as long for four times the cells.
void ReadQuotedCells(benchmark::State& state) {
    Read(state, MakeQuotedSheet(static_cast<int>(state.range(0))));
}
BENCHMARK(ReadQuotedCells)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// TK_SHEET_FILE=<file>: that sheet, read from memory (bench/sheet_vs_python.py compares it with
// Python's csv module on the same file).
void ReadSheetFile(benchmark::State& state) {
    const char* file = std::getenv("TK_SHEET_FILE");
    if (!file) {
        state.SkipWithError("TK_SHEET_FILE names no sheet");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    if (text.empty()) {
        state.SkipWithError("the sheet could not be read");
        return;
    }
    Read(state, text);
}
BENCHMARK(ReadSheetFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
