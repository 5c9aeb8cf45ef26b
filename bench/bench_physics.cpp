#include "BenchRatio.h"
#include "bench_physics_scenes.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_ODESolver.h"
#include "physics/Physics_RigidBody.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Physics2D;

const char* KindName(std::int64_t kind)
{
    return kind == RigidBody::Heun ? "Heun" : kind == RigidBody::RungeKutta ? "RungeKutta" : "Euler";
}

// x'' = -x on three coordinates, as (x0, x1, v): the size of a body's state.
void Oscillator(float, const std::vector<float>& s, std::vector<float>& d, void*)
{
    const float x0 = s[0];
    const float v = s[2];
    d[0] = v;
    d[1] = v;
    d[2] = -x0;
}

Core::RefPtr<ODESolver> MakeSolver(std::int64_t kind)
{
    const std::vector<float> state{1.0f, 0.0f, 0.0f};
    switch (kind)
    {
    case RigidBody::Heun:
        return new ODESolverHeun(&Oscillator, state, nullptr);
    case RigidBody::RungeKutta:
        return new ODESolverRungeKuttaN4(&Oscillator, state, nullptr);
    default:
        return new ODESolverEuler(&Oscillator, state, nullptr);
    }
}

// One step of a bare integrator over three values.
void BM_SolverStep(benchmark::State& state)
{
    Core::RefPtr<ODESolver> solver = MakeSolver(state.range(0));
    for (auto _ : state)
    {
        solver->Step(0.01f);
        benchmark::DoNotOptimize(solver->GetState().data());
    }
    state.SetLabel(KindName(state.range(0)));
}

// One body step as the engine runs it: sum the forces (gravity and drag),
// then integrate velocity and position and rebuild the transform.
void BM_BodyStep(benchmark::State& state)
{
    Core::RefPtr<RigidBody> body =
        new RigidBody(MassProperties(2.0f, 0.5f, {0.1f, 0.0f}), static_cast<std::uint32_t>(state.range(0)),
                      nullptr, nullptr, nullptr);
    body->AddForce(new GravityForce({0.0f, -1.0f}, 9.8f));
    body->AddForce(new DragForce(0.1f, 0.01f));
    body->SetVelocity({3.0f, 4.0f});
    body->SetAngularVelocity(90.0f);
    for (auto _ : state)
    {
        body->AccumulateForces(0.016f);
        body->Integrate(0.016f);
        benchmark::DoNotOptimize(body->GetPosition());
    }
    state.SetLabel(KindName(state.range(0)));
}

BENCHMARK(BM_SolverStep)->Arg(RigidBody::Euler)->Arg(RigidBody::Heun)->Arg(RigidBody::RungeKutta);
BENCHMARK(BM_BodyStep)->Arg(RigidBody::Euler)->Arg(RigidBody::Heun)->Arg(RigidBody::RungeKutta);

// A whole scene of 600 steps per iteration, built outside the timing; the
// time per step is the iteration time / 600.
void RunScene(benchmark::State& state, const std::function<std::unique_ptr<bench::World>()>& make)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<bench::World> world = make();
        state.ResumeTiming();
        for (int step = 0; step < bench::Steps; ++step)
        {
            world->Step();
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_step"] =
        benchmark::Counter(static_cast<double>(bench::Steps),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One scene in both engines. Quality is the scene's figure over a run
// (lower is better); a stack is judged by whether it stands: its top box
// stays within 0.05 box widths of where it started, sideways.
struct Scene
{
    std::string name;    // in benchmark names
    std::string label;   // in the report
    const char* measure; // what the quality figure is
    bool stack;
    std::function<std::unique_ptr<bench::World>(bool warmStart, int sweeps)> ours;
    std::function<std::unique_ptr<bench::World>(const bench::Box2DSettings&)> box2d;
};

constexpr float StandingDrift = 0.05f;

std::vector<Scene> Scenes()
{
    std::vector<Scene> scenes;
    for (const int size : {50, 200, 1000})
    {
        scenes.push_back({"Pile/" + std::to_string(size), "pile of " + std::to_string(size) + " circles",
                          "largest penetration", false,
                          [size](bool warm, int sweeps) { return bench::MakeOurPile(size, warm, sweeps); },
                          [size](const bench::Box2DSettings& b) { return bench::MakeBox2DPile(size, b); }});
    }
    scenes.push_back({"Chain", "chain of 50 nail joints", "largest joint gap", false,
                      [](bool warm, int sweeps) { return bench::MakeOurChain(warm, sweeps); },
                      [](const bench::Box2DSettings& b) { return bench::MakeBox2DChain(b); }});
    for (const int size : {10, 20})
    {
        scenes.push_back({"Stack/" + std::to_string(size), "stack of " + std::to_string(size) + " boxes",
                          "largest sideways drift of the top box", true,
                          [size](bool warm, int sweeps) { return bench::MakeOurStack(size, warm, sweeps); },
                          [size](const bench::Box2DSettings& b) { return bench::MakeBox2DStack(size, b); }});
    }
    return scenes;
}

// Ours as good as a reference figure: a stack stands where the reference
// stands (a fallen reference asks for nothing), any other scene's figure is
// no larger.
bool AsGood(const Scene& scene, float ours, float reference)
{
    if (scene.stack)
    {
        return ours < StandingDrift || reference >= StandingDrift;
    }
    return ours <= reference;
}

const char* Standing(float drift)
{
    return drift < StandingDrift ? "standing" : "fallen";
}

// The quality column at the solver's default sweeps beside Box2D 75/75, both
// warm started; ours without warm start (the solver's default) follows for
// reference.
void PrintQualityAtDefault(const Scene& scene)
{
    const bench::Figures a = bench::Measure(*scene.ours(true, bench::Iterations));
    const bench::Figures b = bench::Measure(*scene.box2d({}));
    const bench::Figures cold = bench::Measure(*scene.ours(false, bench::Iterations));
    std::printf("quality %s, ours %d / Box2D %d/%d: %s ours %.4f, Box2D %.4f", scene.label.c_str(),
                bench::Iterations, bench::Iterations, bench::Iterations, scene.measure, a.worst, b.worst);
    if (scene.stack)
    {
        std::printf(" (ours %s, Box2D %s)", Standing(a.worst), Standing(b.worst));
    }
    std::printf(" (%s); energy drift ours %+.2f%%, Box2D %+.2f%%",
                AsGood(scene, a.worst, b.worst) ? "ours as good or better" : "ours worse",
                100.0f * a.energyDrift, 100.0f * b.energyDrift);
    std::printf("; ours without warm start %.4f%s%s\n", cold.worst, scene.stack ? ", " : "",
                scene.stack ? Standing(cold.worst) : "");
}

// The fewest sweeps (from the engine's least accuracy up, in steps that
// grow with the count) at which ours, warm started, is as good as Box2D at
// its defaults, sleeping off and on: for a stack, at which it stands; the
// default sweeps when none below is.
int FewestSweepsAsGoodAsDefaults(const Scene& scene)
{
    bench::Box2DSettings sleeping = bench::Box2DDefaults;
    sleeping.sleeping = true;
    const float awake = bench::Measure(*scene.box2d(bench::Box2DDefaults)).worst;
    const float asleep = bench::Measure(*scene.box2d(sleeping)).worst;
    const auto asGood = [&](float ours)
    { return scene.stack ? ours < StandingDrift : ours <= awake && ours <= asleep; };
    int sweeps = 10;
    float ours = 0.0f;
    for (;; sweeps += sweeps < 20 ? 2 : 5)
    {
        sweeps = std::min(sweeps, bench::Iterations);
        ours = bench::Measure(*scene.ours(true, sweeps)).worst;
        if (asGood(ours) || sweeps == bench::Iterations)
        {
            break;
        }
    }
    std::printf("quality %s, ours at the fewest sweeps as good as Box2D %d/%d: %d sweeps, %s ours %.4f, "
                "Box2D %.4f sleeping off, %.4f sleeping on",
                scene.label.c_str(), bench::Box2DDefaults.velocityIterations,
                bench::Box2DDefaults.positionIterations, sweeps, scene.measure, ours, awake, asleep);
    if (scene.stack)
    {
        std::printf(" (ours %s, Box2D %s, %s)", Standing(ours), Standing(awake), Standing(asleep));
    }
    std::printf(" (%s)\n", asGood(ours) ? "ours as good or better" : "ours worse");
    return sweeps;
}

// The step of a pile at rest, per body, for piles of different sizes: each
// pile is built and left to land (untimed, once per process), then every
// iteration steps it once more. A pile of 10,000 circles takes seconds to
// land, so it is measured here only, at the solver's default sweeps, and
// not in the scene runs above.
constexpr int SettledPileSmall = 1000;
constexpr int SettledPileLarge = 10000;
// Steps before the timing: the large pile's last rows have landed and its
// contacts per body hold steady by then.
constexpr int SettlingSteps = 240;

std::string SettledPileName(int circles)
{
    return "BM_OurSettledPile/" + std::to_string(circles) + "/sweeps:" + std::to_string(bench::Iterations);
}

void RegisterSettledPile(int circles)
{
    // Kept across repetitions: a later one steps on from where the last
    // left the pile.
    auto world = std::make_shared<std::unique_ptr<bench::World>>();
    benchmark::RegisterBenchmark(SettledPileName(circles).c_str(),
                                 [circles, world](benchmark::State& state)
                                 {
                                     if (!*world)
                                     {
                                         *world = bench::MakeOurPile(circles, true, bench::Iterations);
                                         for (int step = 0; step < SettlingSteps; ++step)
                                         {
                                             (*world)->Step();
                                         }
                                     }
                                     for (auto _ : state)
                                     {
                                         (*world)->Step();
                                     }
                                     state.counters["us_per_body"] =
                                         benchmark::Counter(static_cast<double>(circles),
                                                            benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
                                 })
        ->Unit(benchmark::kMillisecond);
}

// The ratio reporter, which also takes the median of each settled pile's
// repetitions (the machine may be busy) and prints the cost per body of the
// large pile over that of the small one.
class PhysicsReporter : public bench::RatioReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration && run.iterations > 0)
            {
                settled_[run.benchmark_name()].push_back(run.GetAdjustedCPUTime());
            }
        }
        RatioReporter::ReportRuns(runs);
    }

    void PrintPerBodyRatio()
    {
        const double small = Median(settled_[SettledPileName(SettledPileSmall)]);
        const double large = Median(settled_[SettledPileName(SettledPileLarge)]);
        if (small > 0.0 && large > 0.0)
        {
            PrintRatio("step time per body, pile of " + std::to_string(SettledPileLarge) +
                           " circles / pile of " + std::to_string(SettledPileSmall) + ", at rest, ours " +
                           std::to_string(bench::Iterations),
                       (large / SettledPileLarge) / (small / SettledPileSmall));
        }
    }

private:
    static double Median(std::vector<double> times)
    {
        if (times.empty())
        {
            return 0.0;
        }
        std::sort(times.begin(), times.end());
        const std::size_t half = times.size() / 2;
        return times.size() % 2 != 0 ? times[half] : 0.5 * (times[half - 1] + times[half]);
    }

    std::map<std::string, std::vector<double>> settled_;
};

void Register(bench::RatioReporter& reporter, const Scene& scene, int sweeps)
{
    const std::string ours75 = "BM_Our" + scene.name + "/sweeps:" + std::to_string(bench::Iterations);
    const std::string box75 = "BM_Box2D" + scene.name + "/75x75";
    const std::string oursEqual = "BM_Our" + scene.name + "/sweeps:" + std::to_string(sweeps) + "/equal";
    const std::string box83 = "BM_Box2D" + scene.name + "/8x3";
    const std::string box83Sleeping = "BM_Box2D" + scene.name + "/8x3/sleeping";
    const auto add = [](const std::string& name, std::function<std::unique_ptr<bench::World>()> make)
    {
        benchmark::RegisterBenchmark(name.c_str(), [make](benchmark::State& state) { RunScene(state, make); })
            ->Unit(benchmark::kMillisecond);
    };
    add(ours75, [scene] { return scene.ours(true, bench::Iterations); });
    add(box75, [scene] { return scene.box2d({}); });
    add(oursEqual, [scene, sweeps] { return scene.ours(true, sweeps); });
    add(box83, [scene] { return scene.box2d(bench::Box2DDefaults); });
    add(box83Sleeping,
        [scene]
        {
            bench::Box2DSettings sleeping = bench::Box2DDefaults;
            sleeping.sleeping = true;
            return scene.box2d(sleeping);
        });
    reporter.Compare("step time, " + scene.label + ", ours 75 / Box2D 75/75", ours75, box75);
    const std::string equal = "step time, " + scene.label + ", ours at equal quality (" +
                              std::to_string(sweeps) + " sweeps) / Box2D 8/3";
    reporter.Compare(equal + " sleeping off", oursEqual, box83);
    reporter.Compare(equal + " sleeping on", oursEqual, box83Sleeping);
}

} // namespace

// The scenes run in both engines in one process: ours at the solver's
// default sweeps beside Box2D at as many iterations, and ours at the fewest
// sweeps that are as good as Box2D at its own defaults beside those, with
// Box2D's sleeping off and on (ours has none). The quality figures come
// first, untimed; the sweep counts they find name the timed runs.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    PhysicsReporter reporter;
    for (const Scene& scene : Scenes())
    {
        PrintQualityAtDefault(scene);
        Register(reporter, scene, FewestSweepsAsGoodAsDefaults(scene));
    }
    RegisterSettledPile(SettledPileSmall);
    RegisterSettledPile(SettledPileLarge);
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    reporter.PrintPerBodyRatio();
    benchmark::Shutdown();
    return 0;
}
