#pragma once
// The engine-against-raw benchmarks' common main: Google Benchmark's usual
// table, then each side's wall and processor time per iteration for the
// ratio the benchmark prints.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace TestSupport {

struct BenchTimes {
    double real = 0.0;
    double cpu = 0.0;
};

// Prints the usual table and keeps each benchmark's times per iteration, in
// its own time unit.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }

    std::map<std::string, BenchTimes> times;
};

// Runs the benchmarks named on the command line; false (with a note) unless
// both the engine's and the raw side ran.
inline bool RunEngineAndRaw(int argc, char** argv, const std::string& engineName, const std::string& rawName,
                            BenchTimes& engine, BenchTimes& raw) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto e = reporter.times.find(engineName);
    const auto r = reporter.times.find(rawName);
    if (e == reporter.times.end() || r == reporter.times.end()) {
        std::printf("No ratio: one side did not run.\n");
        return false;
    }
    engine = e->second;
    raw = r->second;
    return true;
}

}  // namespace TestSupport
