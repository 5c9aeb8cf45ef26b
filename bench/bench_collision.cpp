// Entry of the collision benchmarks; the benchmark functions live in the
// bench_collision_*.cpp files beside it, which name their ratio lines with
// bench::RegisterCollisionRatio (bench_collision.h).

#include "bench_collision.h"

#include "BenchRatio.h"

#include <cstdio>

namespace bench
{

std::vector<CollisionRatio>& CollisionRatios()
{
    static std::vector<CollisionRatio> ratios;
    return ratios;
}

std::vector<CollisionReport>& CollisionReports()
{
    static std::vector<CollisionReport> reports;
    return reports;
}

} // namespace bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    for (const bench::CollisionRatio& ratio : bench::CollisionRatios())
    {
        reporter.Compare(ratio.what, ratio.ours, ratio.reference);
    }
    std::vector<std::string> reported;
    for (const bench::CollisionReport report : bench::CollisionReports())
    {
        reported.push_back(report());
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    for (const std::string& line : reported)
    {
        std::printf("%s\n", line.c_str());
    }
    for (const std::string& failure : reporter.GetFailures())
    {
        std::printf("failed %s\n", failure.c_str());
    }
    benchmark::Shutdown();
    return reporter.GetFailures().empty() ? 0 : 1;
}
