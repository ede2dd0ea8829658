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

// Runs the engine's and the raw sides in turns, five rounds of one run each
// with the order of the sides drawn at random, and compares their medians,
// so a burst of load on a shared machine falls on every side alike instead of
// on whichever ran at the time. Each run is its own call: Google Benchmark's
// own repetitions with interleaving stop the program when two repetitions
// settle on different iteration counts. False (with a note) unless every
// side ran.
inline bool RunEngineAndRaws(int argc, char** argv, const std::string& engineName,
                             const std::vector<std::string>& rawNames, BenchTimes& engine,
                             std::vector<BenchTimes>& raws) {
    constexpr int kRounds = 5;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    RatioReporter reporter;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    std::vector<std::string> order = rawNames;
    order.push_back(engineName);
    for (int round = 0; round < kRounds; ++round) {
        for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[size_t(std::rand()) % i]);
        for (const std::string& name : order) benchmark::RunSpecifiedBenchmarks(&reporter, "^" + name + "(/|$)");
    }
    benchmark::Shutdown();
    auto take = [&reporter](const std::string& name, BenchTimes& times) {
        const auto found = reporter.times.find(name);
        if (found == reporter.times.end()) return false;
        times = {Median(found->second.real), Median(found->second.cpu), found->second.real.size()};
        return true;
    };
    raws.assign(rawNames.size(), BenchTimes());
    bool all = take(engineName, engine);
    for (size_t i = 0; i < rawNames.size(); ++i) all = take(rawNames[i], raws[i]) && all;
    if (!all) std::printf("No ratio: a side did not run.\n");
    return all;
}

inline bool RunEngineAndRaw(int argc, char** argv, const std::string& engineName, const std::string& rawName,
                            BenchTimes& engine, BenchTimes& raw) {
    std::vector<BenchTimes> raws;
    if (!RunEngineAndRaws(argc, argv, engineName, {rawName}, engine, raws)) return false;
    raw = raws.front();
    return true;
}

}  // namespace TestSupport
