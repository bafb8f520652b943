#!/usr/bin/env python3
"""Reads the same 5 MB row sheet with the game's sheet reader and with Python's csv module into a
dict, and prints both times and their ratio.

    python3 bench/sheet_vs_python.py BUILD_DIR      (BUILD_DIR holds the balance_sheet benchmark)

The sheet is written under BUILD_DIR/bench/scratch and removed after; both readers start from its text in memory.
"""
import csv
import io
import json
import os
import subprocess
import sys
import time


def make_row_sheet(size):
    # The same rows as the benchmark's own large sheet.
    parts = ["key,coins,diamonds,gems,shards,tokens,level\n"]
    total = len(parts[0])
    i = 0
    while total < size:
        row = "drop.item.%d,%d.5,0,,%d,%d,1.25e2\r\n" % (i, i % 977, i % 13, i * 7 % 100003)
        parts.append(row)
        total += len(row)
        i += 1
    return "".join(parts)


def read_with_python(text):
    table = {}
    rows = csv.reader(io.StringIO(text))
    next(rows)
    for row in rows:
        if not row or row[0] in table:
            continue
        table[row[0].strip()] = [float(c) if c.strip() else 0.0 for c in row[1:]]
    return table


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip())
        return 2
    build = os.path.abspath(sys.argv[1])
    bench = os.path.join(build, "bench", "balance_sheet")
    if not os.path.exists(bench):
        print("no balance_sheet benchmark in %s/bench" % build)
        return 2
    scratch = os.path.join(build, "bench", "scratch")
    os.makedirs(scratch, exist_ok=True)
    sheet = os.path.join(scratch, "sheet-5mb-%d.csv" % os.getpid())
    text = make_row_sheet(5 * 1024 * 1024)
    with open(sheet, "w", newline="") as f:
        f.write(text)

    python_times = []
    for _ in range(5):
        start = time.perf_counter()
        table = read_with_python(text)
        python_times.append(time.perf_counter() - start)
    python_s = sorted(python_times)[len(python_times) // 2]

    out = subprocess.run(
        [bench, "--benchmark_filter=ReadSheetFile", "--benchmark_format=json", "--benchmark_repetitions=5",
         "--benchmark_report_aggregates_only=true"],
        env=dict(os.environ, TK_SHEET_FILE=sheet), check=True, capture_output=True, text=True).stdout
    os.remove(sheet)
    runs = json.loads(out)["benchmarks"]
    median = next(b for b in runs if b.get("aggregate_name") == "median")
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[median["time_unit"]]
    game_s = median["real_time"] * scale
    keys = int(median.get("keys", 0))
    if keys != len(table):
        print("the readers disagree: %d keys against Python's %d" % (keys, len(table)))
        return 1
    print("sheet: %.1f MB, %d keys" % (len(text) / (1024 * 1024), keys))
    print("python csv + dict: %8.1f ms (median of 5)" % (python_s * 1e3))
    print("game sheet reader: %8.1f ms (median of 5)" % (game_s * 1e3))
    print("the game's reader is %.1fx as fast" % (python_s / game_s))
    return 0


if __name__ == "__main__":
    sys.exit(main())
