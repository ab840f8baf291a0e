// What the preferences store costs over its floor: a set against a bare SQLite prepared upsert with
// the same pragmas on the same kind of file, a get against a bare std::unordered_map lookup. The
// ratios are printed after the runs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "TempDir.h"
#include "platform/sqlite/SqlitePrefs.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kKeys = 64;  // a power of two, so the next key is a mask away

// Keys shaped like the game's: a fixed prefix and a decimal index.
const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> made;
        for (size_t i = 0; i < kKeys; ++i) made.push_back("LocationStars_" + std::to_string(i));
        return made;
    }();
    return keys;
}

size_t NextKey(size_t i) { return (i + 1) & (kKeys - 1); }

void Check(sqlite3* db, int code, benchmark::State& state) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        state.SkipWithError(sqlite3_errmsg(db));
}

void BM_PrefsSetInt(benchmark::State& state) {
    dab::test::TempDir dir("prefs-bench");
    auto store = dab::SqlitePrefs::Open(dir.Path());
    dab::Prefs& prefs = *store;
    size_t key = 0;
    int32_t value = 0;
    for (auto _ : state) {
        prefs.SetInt(Keys()[key], ++value);
        key = NextKey(key);
    }
}

void BM_BareSqliteUpsert(benchmark::State& state) {
    dab::test::TempDir dir("prefs-bench");
    sqlite3* db = nullptr;
    sqlite3_open((dir.Path() / "bare.db").c_str(), &db);
    Check(db,
          sqlite3_exec(db,
                       "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                       "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
                       nullptr, nullptr, nullptr),
          state);
    sqlite3_stmt* upsert = nullptr;
    Check(db,
          sqlite3_prepare_v2(db,
                             "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                             "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                             -1, &upsert, nullptr),
          state);
    size_t key = 0;
    int32_t value = 0;
    for (auto _ : state) {
        const std::string& name = Keys()[key];
        sqlite3_bind_text(upsert, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, ++value);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
        key = NextKey(key);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}

void BM_PrefsGetInt(benchmark::State& state) {
    dab::test::TempDir dir("prefs-bench");
    auto store = dab::SqlitePrefs::Open(dir.Path());
    dab::Prefs& prefs = *store;
    for (size_t i = 0; i < kKeys; ++i) prefs.SetInt(Keys()[i], static_cast<int32_t>(i));
    size_t key = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(prefs.GetInt(Keys()[key]));
        key = NextKey(key);
    }
}

void BM_BareMapLookup(benchmark::State& state) {
    std::unordered_map<std::string, int> map;
    for (size_t i = 0; i < kKeys; ++i) map.emplace(Keys()[i], static_cast<int>(i));
    size_t key = 0;
    for (auto _ : state) {
        const auto found = map.find(Keys()[key]);
        benchmark::DoNotOptimize(found == map.end() ? 0 : found->second);
        key = NextKey(key);
    }
}

BENCHMARK(BM_PrefsSetInt);
BENCHMARK(BM_BareSqliteUpsert);
BENCHMARK(BM_PrefsGetInt);
BENCHMARK(BM_BareMapLookup);

// Prints as usual and keeps each benchmark's time per iteration: the median aggregate when the run
// has repetitions, else the median of the plain runs.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Colours only on a terminal, as the library's own reporter does.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[name] = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Iteration) {
                times_[name].push_back(run.GetAdjustedRealTime());
            }
        }
    }

    double TimeOf(const std::string& name) {
        if (const auto median = medians_.find(name); median != medians_.end()) return median->second;
        std::vector<double>& times = times_[name];
        if (times.empty()) return 0.0;
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        return times[times.size() / 2];
    }

  private:
    std::map<std::string, double> medians_;
    std::map<std::string, std::vector<double>> times_;
};

void PrintRatio(RatioReporter& reporter, const char* what, const char* store, const char* floor,
                double goal) {
    const double storeTime = reporter.TimeOf(store);
    const double floorTime = reporter.TimeOf(floor);
    if (storeTime <= 0.0 || floorTime <= 0.0) return;
    const double ratio = storeTime / floorTime;
    std::printf("%-4s %s / %s = %.2f (goal <= %.2f): %s\n", what, store, floor, ratio, goal,
                ratio <= goal ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    // A set is mostly file I/O, so a burst of load on the machine would land on one side of the
    // ratio: repetitions interleaved across the benchmarks, compared by their medians. Flags given
    // on the command line come later and win.
    std::vector<char*> args = {argv[0]};
    std::string defaults[] = {"--benchmark_repetitions=9", "--benchmark_enable_random_interleaving=true",
                              "--benchmark_report_aggregates_only=true"};
    for (std::string& flag : defaults) args.push_back(flag.data());
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    PrintRatio(reporter, "set", "BM_PrefsSetInt", "BM_BareSqliteUpsert", 1.25);
    PrintRatio(reporter, "get", "BM_PrefsGetInt", "BM_BareMapLookup", 2.0);
    benchmark::Shutdown();
    return 0;
}
