#pragma once

// Targets that are ratios of two benchmarks of the same run: a reporter that
// prints the usual table, keeps each benchmark's time per iteration (the
// median where it was repeated), and at the end prints every ratio beside its
// limit.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vxbench {

struct Ratio {
    std::string Measured;  // benchmark function name
    std::string Anchor;    // benchmark function name
    double Limit;          // the most that Measured / Anchor may be; < 0: none
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : Ratios(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The median of the repetitions where there are several (the
            // machine may be shared), else the run.
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            Times[run.run_name.function_name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    // Prints the ratios: 0 when each is within its limit, else 1.
    int PrintRatios() const
    {
        int failed = 0;
        std::printf("\n%-40s %-28s %8s %8s\n", "benchmark", "beside", "ratio", "limit");
        for (const Ratio& r : Ratios) {
            const auto m = Times.find(r.Measured);
            const auto a = Times.find(r.Anchor);
            if (m == Times.end() || a == Times.end() || a->second <= 0) {
                std::printf("%-40s %-28s %8s %8s  (not measured)\n", r.Measured.c_str(), r.Anchor.c_str(), "-",
                            Limit(r).c_str());
                continue;
            }
            const double value = m->second / a->second;
            if (r.Limit < 0) {
                std::printf("%-40s %-28s %8.2f %8s\n", r.Measured.c_str(), r.Anchor.c_str(), value, Limit(r).c_str());
                continue;
            }
            const bool met = value <= r.Limit;
            failed |= met ? 0 : 1;
            std::printf("%-40s %-28s %8.2f %8.2f  %s\n", r.Measured.c_str(), r.Anchor.c_str(), value, r.Limit,
                        met ? "met" : "NOT MET");
        }
        return failed;
    }

private:
    static std::string Limit(const Ratio& r)
    {
        char text[16] = "-";
        if (r.Limit >= 0)
            std::snprintf(text, sizeof text, "%.2f", r.Limit);
        return text;
    }

    std::vector<Ratio> Ratios;
    std::map<std::string, double> Times;  // seconds per iteration
};

// Runs the benchmarks chosen on the command line with the reporter; prints
// the ratios. The exit code stays 0: the figures are for the reader.
inline int RunWithRatios(int argc, char** argv, std::vector<Ratio> ratios)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace vxbench
