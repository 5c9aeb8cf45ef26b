// The benchmark scenes stepped 600 times end in exactly the recorded states.
// A change made only for speed (storage layout, loop order of independent
// work) must not change a single bit of any body's state; a change meant to
// alter results records the new checksums with it.

#include "bench_physics_scenes.h"
#include "physics/Physics_ConstraintSolver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace result_checksum_test
{

struct RecordedScene
{
    const char* name;
    std::function<std::unique_ptr<bench::World>()> make;
    std::uint64_t checksum;
};

// Test names and messages show the scene's name, not its bytes.
void PrintTo(const RecordedScene& scene, std::ostream* out)
{
    *out << scene.name;
}

const RecordedScene Scenes[] = {
    {"PileOf50", [] { return bench::MakeOurPile(50); }, 0xE4117E33E0B9E8A0ull},
    {"PileOf200", [] { return bench::MakeOurPile(200); }, 0x2FB358FA77F930C9ull},
    {"PileOf1000", [] { return bench::MakeOurPile(1000); }, 0x92355AD3083F5290ull},
    {"Chain", [] { return bench::MakeOurChain(); }, 0x7AEA2FB2758622F1ull},
    {"StackOf10", [] { return bench::MakeOurStack(10); }, 0x34D68684B5FB45C6ull},
    {"StackOf20", [] { return bench::MakeOurStack(20); }, 0x90CB5BE67AEA2F8Cull},
};

// One test per scene: each runs on its own (and within its own time limit
// in the sanitizer tree, where a scene takes a minute or more).
class ResultChecksum : public testing::TestWithParam<RecordedScene>
{
};

TEST_P(ResultChecksum, SceneEndsBitForBitAsRecorded)
{
    const std::unique_ptr<bench::World> world = GetParam().make();
    for (int step = 0; step < bench::Steps; ++step)
    {
        world->Step();
    }
    EXPECT_EQ(world->StateChecksum(), GetParam().checksum);
}

// The piles and the stack run the batched sweeps; every kernel the
// processor has ends them the same (the highest runs in the tests above).
TEST(ResultChecksumOnEachKernel, ScenesEndBitForBitAsRecorded)
{
    using Kernel = Physics2D::ConstraintSolver::SweepKernel;
    for (const Kernel kernel : {Kernel::Baseline, Kernel::Avx, Kernel::Avx2})
    {
        Physics2D::ConstraintSolver::LimitSweepKernel(kernel);
        for (const RecordedScene& scene : {Scenes[0], Scenes[1], Scenes[4]})
        {
            SCOPED_TRACE(std::string(scene.name) + ", kernel " + std::to_string(static_cast<int>(kernel)));
            const std::unique_ptr<bench::World> world = scene.make();
            for (int step = 0; step < bench::Steps; ++step)
            {
                world->Step();
            }
            EXPECT_EQ(world->StateChecksum(), scene.checksum);
        }
    }
    Physics2D::ConstraintSolver::LimitSweepKernel(Kernel::Avx512);
}

// A hash of the whole world (every body's position, orientation, velocity
// and spin, as bits) after a pile and a stack have run, with each batched
// kernel the processor runs forced on every pass (even where the rows fill
// few lanes, as a stack's do), against the row-by-row sweeps that define the
// result. A kernel the processor lacks falls back to a plainer one.
TEST(WorldHashOnEachKernel, EqualsTheRowByRowSweeps)
{
    using Kernel = Physics2D::ConstraintSolver::SweepKernel;
    constexpr int HashedSteps = 200;
    const RecordedScene scenes[] = {Scenes[0], Scenes[4]};
    for (const RecordedScene& scene : scenes)
    {
        std::uint64_t rowByRow = 0;
        for (const Kernel kernel :
             {Kernel::RowByRow, Kernel::Baseline, Kernel::Avx, Kernel::Avx2, Kernel::Avx512})
        {
            SCOPED_TRACE(std::string(scene.name) + ", kernel " + std::to_string(static_cast<int>(kernel)));
            Physics2D::ConstraintSolver::LimitSweepKernel(kernel);
            const std::unique_ptr<bench::World> world = scene.make();
            ASSERT_NE(world->GetSolver(), nullptr);
            world->GetSolver()->SetBatchedSweepsAlways(true);
            for (int step = 0; step < HashedSteps; ++step)
            {
                world->Step();
            }
            const std::uint64_t hash = world->StateChecksum();
            if (kernel == Kernel::RowByRow)
            {
                rowByRow = hash;
            }
            EXPECT_EQ(hash, rowByRow);
        }
    }
    Physics2D::ConstraintSolver::LimitSweepKernel(Kernel::Avx512);
}

INSTANTIATE_TEST_SUITE_P(BenchmarkScenes, ResultChecksum, testing::ValuesIn(Scenes),
                         [](const testing::TestParamInfo<RecordedScene>& info) { return info.param.name; });

} // namespace result_checksum_test
