// A console reporter that also keeps each benchmark's time per iteration
// and, at the end, prints how a tick compares with its baseline copy.
// With repetitions the medians are compared, else the single runs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Pairing {
    std::string label;
    std::string measured;  // benchmark names, without the aggregate suffix
    std::string baseline;
    double goal;  // 0: no goal, the ratio is only reported
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Pairing> pairings) : pairings_(std::move(pairings)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single) continue;
            times_[run.run_name.str()] = Times{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nratios (time per iteration of the tick / of its baseline copy):\n");
        for (const Pairing& pairing : pairings_) {
            auto measured = times_.find(pairing.measured), baseline = times_.find(pairing.baseline);
            if (measured == times_.end() || baseline == times_.end()) continue;
            const double cpu = measured->second.cpu / baseline->second.cpu;
            const double real = measured->second.real / baseline->second.real;
            std::printf("  %-34s cpu %6.2f x   wall %6.2f x", pairing.label.c_str(), cpu, real);
            if (pairing.goal > 0)
                std::printf("   goal %.1f x: %s", pairing.goal, cpu <= pairing.goal ? "met" : "MISSED");
            std::printf("\n");
        }
        std::fflush(stdout);
    }

private:
    struct Times {
        double real;
        double cpu;
    };

    std::vector<Pairing> pairings_;
    std::map<std::string, Times> times_;
};

}  // namespace bench
