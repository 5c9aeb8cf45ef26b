#pragma once

// Shared by the benchmark programs: collects the time of named runs and
// prints "ratio <what>: <ours / reference>" lines after all benchmarks ran.
// A run repeated (--benchmark_repetitions) counts by the median of its
// repetitions, so one slow repetition on a busy machine does not become
// the result; with only aggregates reported, by the median aggregate.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench
{

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Compares wall-clock times instead of the main thread's CPU time, for
    // work that other threads share.
    explicit RatioReporter(bool realTime = false) : realTime_(realTime) {}

    // `ours` and `reference` are benchmark names as the console shows them.
    void Compare(std::string what, std::string ours, std::string reference)
    {
        pairs_.push_back({std::move(what), std::move(ours), std::move(reference), realTime_});
    }

    // As Compare, by wall-clock time whatever the reporter's default: for a
    // run whose threads wait on each other.
    void CompareRealTime(std::string what, std::string ours, std::string reference)
    {
        pairs_.push_back({std::move(what), std::move(ours), std::move(reference), true});
    }

    // `ours` beside a fixed time per iteration, in nanoseconds (a budget).
    void CompareWithTime(std::string what, std::string ours, double nanoseconds)
    {
        budgets_.push_back({std::move(what), std::move(ours), nanoseconds});
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.error_occurred)
            {
                Fail(run.benchmark_name(), run.error_message);
                continue;
            }
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
            {
                repetitions_[run.benchmark_name()].push_back(
                    {run.GetAdjustedCPUTime(), run.GetAdjustedRealTime()});
            }
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            {
                medians_[run.run_name.str()] = {run.GetAdjustedCPUTime(), run.GetAdjustedRealTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Marks the run `name` failed after it ran: a check that compares what
    // two runs did. A pair with a failed side prints no ratio.
    void Fail(const std::string& name, const std::string& message)
    {
        failures_.push_back(name + ": " + message);
        failed_.push_back(name);
    }

    void PrintRatios()
    {
        CollectTimes();
        for (const Pair& pair : pairs_)
        {
            if (HasFailed(pair.ours) || HasFailed(pair.reference))
            {
                continue;
            }
            const auto ours = times_.find(pair.ours);
            const auto reference = times_.find(pair.reference);
            if (ours != times_.end() && reference != times_.end())
            {
                const double oursTime = pair.realTime ? ours->second.real : ours->second.cpu;
                const double referenceTime = pair.realTime ? reference->second.real : reference->second.cpu;
                // A run without a time (failed, or nothing measured) has no ratio.
                if (oursTime > 0.0 && referenceTime > 0.0)
                {
                    PrintRatio(pair.what, oursTime / referenceTime);
                }
            }
        }
        for (const Budget& budget : budgets_)
        {
            if (HasFailed(budget.ours))
            {
                continue;
            }
            const auto ours = times_.find(budget.ours);
            const double time =
                ours == times_.end() ? 0.0 : (realTime_ ? ours->second.real : ours->second.cpu);
            if (time > 0.0 && budget.nanoseconds > 0.0)
            {
                PrintRatio(budget.what, time / budget.nanoseconds);
            }
        }
    }

    // Three decimals; a ratio too small for them in three significant
    // digits, so that a measured ratio never reads as 0.
    static void PrintRatio(const std::string& what, double ratio)
    {
        if (ratio >= 0.001)
        {
            std::printf("ratio %s: %.3f\n", what.c_str(), ratio);
        }
        else
        {
            std::printf("ratio %s: %.3g\n", what.c_str(), ratio);
        }
    }

    // The runs that reported an error, as "name: message".
    const std::vector<std::string>& GetFailures() const { return failures_; }

private:
    bool HasFailed(const std::string& name) const
    {
        return std::find(failed_.begin(), failed_.end(), name) != failed_.end();
    }

    struct Times
    {
        double cpu, real;
    };

    // Per name: the median of its repetitions (the upper middle one of an
    // even count), else the median aggregate.
    void CollectTimes()
    {
        times_ = medians_;
        // A named pair, not a structured binding: clang before 16 cannot
        // capture a binding in a lambda.
        for (const auto& named : repetitions_)
        {
            const std::vector<Times>& runs = named.second;
            const auto middle = [&runs](double Times::*field)
            {
                std::vector<double> values;
                for (const Times& run : runs)
                {
                    values.push_back(run.*field);
                }
                std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
                return values[values.size() / 2];
            };
            times_[named.first] = {middle(&Times::cpu), middle(&Times::real)};
        }
    }

    struct Pair
    {
        std::string what, ours, reference;
        bool realTime;
    };
    struct Budget
    {
        std::string what, ours;
        double nanoseconds;
    };
    bool realTime_ = false;
    std::vector<Pair> pairs_;
    std::vector<Budget> budgets_;
    std::map<std::string, std::vector<Times>> repetitions_;
    std::map<std::string, Times> medians_;
    std::map<std::string, Times> times_;
    std::vector<std::string> failures_;
    std::vector<std::string> failed_;
};

} // namespace bench
