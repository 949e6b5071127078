// wildcard_matches against fnmatch(3) with flags 0, row by row on the same masks and
// names: everyday masks on 8.3 names, and the worst twelve-character masks on longer
// texts of A's and B's. Each benchmark runs the mask against every name of its set.
#include <benchmark/benchmark.h>

#include <fnmatch.h>

#include <string>
#include <vector>

#include "match/wildcard.h"

namespace {

const std::vector<std::string> short_names = {
    "FILE.BAK",  "README",   "NOTES.TXT", "MAKEFILE",     "PROG.EXE", "SMIRT.DAT",
    "ABC.C",     "OLD.BAK",  "MAIN.OBJ",  "AUTOEXEC.BAT", "XAYBZC",   "COMMAND.COM",
    "SMIRT.DAX", "MIRT.DAT", "ZZ.BAK",    "ABACAB.ABC",
};

// Long-ish texts that almost match the star masks, so every scan runs to the end.
std::vector<std::string> ab_texts() {
    std::vector<std::string> texts;
    for (size_t length : {12, 24, 48}) {
        texts.push_back(std::string(length, 'A'));
        texts.push_back(std::string(length - 1, 'A') + "B");
        std::string alternating;
        for (size_t i = 0; i < length; ++i)
            alternating += i % 2 ? 'B' : 'A';
        texts.push_back(alternating);
        texts.push_back(std::string(length / 2, 'A') + std::string(length - length / 2, 'B'));
    }
    return texts;
}

const std::vector<std::string> long_texts = ab_texts();

struct BenchRow {
    const char *pattern;
    const std::vector<std::string> *names;
};

const BenchRow rows[] = {
    {"*.BAK", &short_names},       {"[M-O]*.*", &short_names},    {"?MIRT.DAT", &short_names},
    {"*A*B*C", &short_names},      {"*.*", &short_names},         {"*A*A*A*A*A*A", &long_texts},
    {"*A*A*A*A*A*B", &long_texts}, {"*?*?*?*?*?*B", &long_texts}, {"*[AB]*[AB]*C", &long_texts},
    {"*[!A]*[!B]*C", &long_texts}, {"*[A-B]*[A-C]", &long_texts}, {"*A?A?A?A?A?C", &long_texts},
};

void ours(benchmark::State &state, BenchRow row) {
    for (auto _ : state) {
        for (const std::string &name : *row.names)
            benchmark::DoNotOptimize(wildcard_matches(row.pattern, name.c_str()));
    }
}

void libc(benchmark::State &state, BenchRow row) {
    for (auto _ : state) {
        for (const std::string &name : *row.names)
            benchmark::DoNotOptimize(fnmatch(row.pattern, name.c_str(), 0) == 0);
    }
}

int register_rows() {
    for (const BenchRow &row : rows) {
        benchmark::RegisterBenchmark((std::string("ours/") + row.pattern).c_str(), ours, row);
        benchmark::RegisterBenchmark((std::string("fnmatch/") + row.pattern).c_str(), libc, row);
    }
    return 0;
}

const int registered = register_rows();

} // namespace

BENCHMARK_MAIN();
