#pragma once
// The engine-against-raw benchmarks' common main: Google Benchmark's usual
// table, then each side's wall and processor time per iteration for the
// ratio the benchmark prints.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace TestSupport {

// Medians over the repetitions, in the benchmark's own time unit.
struct BenchTimes {
    double real = 0.0;
    double cpu = 0.0;
    size_t repetitions = 0;
};

// Prints the usual table and keeps each benchmark's times, one pair per
// repetition.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Runs {
        std::vector<double> real;
        std::vector<double> cpu;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            Runs& kept = times[run.run_name.function_name];
            kept.real.push_back(run.GetAdjustedRealTime());
            kept.cpu.push_back(run.GetAdjustedCPUTime());
        }
    }

    std::map<std::string, Runs> times;
};

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Runs the engine's and the raw side in turns, five rounds of one run each
// with the side that goes first drawn at random, and compares their medians,
// so a burst of load on a shared machine falls on both sides alike instead of
// on whichever ran at the time. Each run is its own call: Google Benchmark's
// own repetitions with interleaving stop the program when two repetitions
// settle on different iteration counts. False (with a note) unless both
// sides ran.
inline bool RunEngineAndRaw(int argc, char** argv, const std::string& engineName, const std::string& rawName,
                            BenchTimes& engine, BenchTimes& raw) {
    constexpr int kRounds = 5;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    RatioReporter reporter;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (int round = 0; round < kRounds; ++round) {
        const bool engineFirst = (std::rand() & 1) != 0;
        const std::string& first = engineFirst ? engineName : rawName;
        const std::string& second = engineFirst ? rawName : engineName;
        benchmark::RunSpecifiedBenchmarks(&reporter, "^" + first + "(/|$)");
        benchmark::RunSpecifiedBenchmarks(&reporter, "^" + second + "(/|$)");
    }
    benchmark::Shutdown();
    const auto e = reporter.times.find(engineName);
    const auto r = reporter.times.find(rawName);
    if (e == reporter.times.end() || r == reporter.times.end()) {
        std::printf("No ratio: one side did not run.\n");
        return false;
    }
    engine = {Median(e->second.real), Median(e->second.cpu), e->second.real.size()};
    raw = {Median(r->second.real), Median(r->second.cpu), r->second.real.size()};
    return true;
}

}  // namespace TestSupport
