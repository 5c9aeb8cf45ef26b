#include "BenchRatio.h"

#include "core/Core_MemoryFile.h"
#include "core/Core_MemoryManager.h"
#include "core/Core_Object.h"
#include "core/Core_Startup.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int BatchSize = 64;

// The same allocation patterns run against the pool entry points and against
// malloc/free. Every engine run holds the start guard, so main() holds one
// too: the pool then has its allocator mutex, as it has in the game.
struct PoolAllocator
{
    static void* New(std::size_t size) { return Core::PoolNew(size); }
    static void Delete(void* block, std::size_t size) { Core::PoolDelete(block, size); }
};

struct SystemAllocator
{
    static void* New(std::size_t size) { return std::malloc(size); }
    static void Delete(void* block, std::size_t) { std::free(block); }
};

// A side that hands out no block for a request did less than its work: the
// run fails and its comparison prints no ratio.
bool AllHandedOut(benchmark::State& state, bool handedOut)
{
    if (!handedOut)
    {
        state.SkipWithError("an allocation handed out no block");
    }
    return handedOut;
}

// A batch allocated, then released newest first.
template <class Allocator> void BM_Lifo(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    void* blocks[BatchSize];
    bool handedOut = true;
    for (auto _ : state)
    {
        for (void*& block : blocks)
        {
            block = Allocator::New(size);
            handedOut &= block != nullptr;
        }
        benchmark::DoNotOptimize(blocks);
        for (int i = BatchSize - 1; i >= 0; --i)
        {
            Allocator::Delete(blocks[i], size);
        }
    }
    if (AllHandedOut(state, handedOut))
    {
        state.SetItemsProcessed(state.iterations() * BatchSize);
    }
}

// Sizes of 16 to 256 bytes in a fixed pseudo-random order, 64 batches' worth.
const std::vector<std::uint16_t>& MixedSizes()
{
    static const std::vector<std::uint16_t> sizes = []
    {
        std::vector<std::uint16_t> made(64 * BatchSize);
        std::uint32_t state = 54321;
        for (std::uint16_t& size : made)
        {
            state = state * 214013u + 2531011u;
            size = static_cast<std::uint16_t>(16 + ((state >> 16) & 0x7FFF) % 241);
        }
        return made;
    }();
    return sizes;
}

// A batch of mixed sizes allocated, then released newest first: each size
// sees a block or two per batch, so a size's cache takes and gives back a
// few blocks at a time.
template <class Allocator> void BM_MixedLifo(benchmark::State& state)
{
    const std::vector<std::uint16_t>& sizes = MixedSizes();
    void* blocks[BatchSize];
    std::size_t next = 0;
    bool handedOut = true;
    for (auto _ : state)
    {
        const std::uint16_t* batch = sizes.data() + next;
        for (int i = 0; i < BatchSize; ++i)
        {
            blocks[i] = Allocator::New(batch[i]);
            handedOut &= blocks[i] != nullptr;
        }
        benchmark::DoNotOptimize(blocks);
        for (int i = BatchSize - 1; i >= 0; --i)
        {
            Allocator::Delete(blocks[i], batch[i]);
        }
        next = (next + BatchSize) % sizes.size();
    }
    if (AllHandedOut(state, handedOut))
    {
        state.SetItemsProcessed(state.iterations() * BatchSize);
    }
}

// A batch allocated, then released oldest first.
template <class Allocator> void BM_Fifo(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    void* blocks[BatchSize];
    bool handedOut = true;
    for (auto _ : state)
    {
        for (void*& block : blocks)
        {
            block = Allocator::New(size);
            handedOut &= block != nullptr;
        }
        benchmark::DoNotOptimize(blocks);
        for (void* block : blocks)
        {
            Allocator::Delete(block, size);
        }
    }
    if (AllHandedOut(state, handedOut))
    {
        state.SetItemsProcessed(state.iterations() * BatchSize);
    }
}

// A fixed pseudo-random walk over 256 slots: an empty slot gets a block of
// 16 to 256 bytes, a full one is released, so sizes and lifetimes mix.
struct RandomStep
{
    std::uint16_t slot;
    std::uint16_t size;
};

const std::vector<RandomStep>& RandomSteps()
{
    static const std::vector<RandomStep> steps = []
    {
        std::vector<RandomStep> made(4096);
        std::uint32_t state = 12345;
        for (RandomStep& step : made)
        {
            state = state * 214013u + 2531011u;
            step.slot = static_cast<std::uint16_t>((state >> 16) & 0xFF);
            state = state * 214013u + 2531011u;
            step.size = static_cast<std::uint16_t>(16 + ((state >> 16) & 0x7FFF) % 241);
        }
        return made;
    }();
    return steps;
}

template <class Allocator> void BM_Random(benchmark::State& state)
{
    const std::vector<RandomStep>& steps = RandomSteps();
    void* blocks[256] = {};
    std::size_t sizes[256] = {};
    bool handedOut = true;
    for (auto _ : state)
    {
        for (const RandomStep& step : steps)
        {
            void*& block = blocks[step.slot];
            if (block == nullptr)
            {
                sizes[step.slot] = step.size;
                block = Allocator::New(step.size);
                // A slot left empty would be filled again, not released:
                // the walk would do other work than its steps.
                handedOut &= block != nullptr;
            }
            else
            {
                Allocator::Delete(block, sizes[step.slot]);
                block = nullptr;
            }
        }
        benchmark::DoNotOptimize(blocks);
    }
    for (int slot = 0; slot < 256; ++slot)
    {
        Allocator::Delete(blocks[slot], sizes[slot]);
    }
    if (AllHandedOut(state, handedOut))
    {
        state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(steps.size()));
    }
}

// One million blocks live at once, released in a fixed shuffled order: the
// free lists end up in no address order, so the next round's allocations walk
// them across the whole working set. Each block is written once it is
// handed out, as its user would: an allocator that keeps its links outside
// the blocks still pays for the block's first touch, in the caller.
constexpr std::size_t LiveBlocks = 1000000;
constexpr std::size_t LiveBlockSize = 48;

const std::vector<std::uint32_t>& ShuffledOrder()
{
    static const std::vector<std::uint32_t> order = []
    {
        std::vector<std::uint32_t> made(LiveBlocks);
        for (std::uint32_t i = 0; i < LiveBlocks; ++i)
        {
            made[i] = i;
        }
        std::shuffle(made.begin(), made.end(), std::mt19937(2024));
        return made;
    }();
    return order;
}

template <class Allocator> void BM_LiveRandomFree(benchmark::State& state)
{
    const std::vector<std::uint32_t>& order = ShuffledOrder();
    std::vector<void*> blocks(LiveBlocks);
    // One untimed round first, so that neither side counts the pages the
    // first million blocks take from the system.
    for (void*& block : blocks)
    {
        block = Allocator::New(LiveBlockSize);
    }
    for (const std::uint32_t index : order)
    {
        Allocator::Delete(blocks[index], LiveBlockSize);
    }
    bool handedOut = true;
    for (auto _ : state)
    {
        std::uint64_t number = 0;
        for (void*& block : blocks)
        {
            block = Allocator::New(LiveBlockSize);
            handedOut &= block != nullptr;
            if (block != nullptr)
            {
                std::memcpy(block, &number, sizeof number);
            }
            ++number;
        }
        benchmark::DoNotOptimize(blocks.data());
        for (const std::uint32_t index : order)
        {
            Allocator::Delete(blocks[index], LiveBlockSize);
        }
    }
    if (AllHandedOut(state, handedOut))
    {
        state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(LiveBlocks));
    }
}

// Two threads allocate and hand every block to a partner thread that
// releases it, through a single-producer single-consumer ring: every block
// dies on another thread than the one that made it.
constexpr int HandOffBatch = 256;
constexpr std::size_t RingSize = 65536;
constexpr std::size_t HandOffBlockSize = 64;

struct alignas(64) HandOffRing
{
    void* slots[RingSize];
    alignas(64) std::atomic<std::size_t> written{0};
    alignas(64) std::atomic<std::size_t> read{0};
};

HandOffRing g_rings[2];

template <class Allocator> void BM_CrossThread(benchmark::State& state)
{
    const int pair = state.thread_index() % 2;
    const bool producer = state.thread_index() < 2;
    HandOffRing& ring = g_rings[pair];
    bool handedOut = true;
    for (auto _ : state)
    {
        if (producer)
        {
            std::size_t written = ring.written.load(std::memory_order_relaxed);
            for (int i = 0; i < HandOffBatch; ++i, ++written)
            {
                void* block = Allocator::New(HandOffBlockSize);
                handedOut &= block != nullptr;
                while (written - ring.read.load(std::memory_order_acquire) >= RingSize)
                {
                    std::this_thread::yield();
                }
                ring.slots[written % RingSize] = block;
                ring.written.store(written + 1, std::memory_order_release);
            }
        }
        else
        {
            std::size_t read = ring.read.load(std::memory_order_relaxed);
            for (int i = 0; i < HandOffBatch; ++i, ++read)
            {
                while (ring.written.load(std::memory_order_acquire) == read)
                {
                    std::this_thread::yield();
                }
                void* block = ring.slots[read % RingSize];
                ring.read.store(read + 1, std::memory_order_release);
                Allocator::Delete(block, HandOffBlockSize);
            }
        }
    }
    if (AllHandedOut(state, handedOut))
    {
        state.SetItemsProcessed(state.iterations() * HandOffBatch);
    }
}

BENCHMARK(BM_Lifo<PoolAllocator>)->Name("BM_PoolLifo")->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_Lifo<SystemAllocator>)->Name("BM_MallocLifo")->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_MixedLifo<PoolAllocator>)->Name("BM_PoolMixedLifo");
BENCHMARK(BM_MixedLifo<SystemAllocator>)->Name("BM_MallocMixedLifo");
BENCHMARK(BM_Fifo<PoolAllocator>)->Name("BM_PoolFifo")->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_Fifo<SystemAllocator>)->Name("BM_MallocFifo")->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_Random<PoolAllocator>)->Name("BM_PoolRandom");
BENCHMARK(BM_Random<SystemAllocator>)->Name("BM_MallocRandom");
BENCHMARK(BM_LiveRandomFree<PoolAllocator>)
    ->Name("BM_PoolLiveRandomFree")
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveRandomFree<SystemAllocator>)
    ->Name("BM_MallocLiveRandomFree")
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossThread<PoolAllocator>)->Name("BM_PoolCrossThread")->Threads(4)->UseRealTime();
BENCHMARK(BM_CrossThread<SystemAllocator>)->Name("BM_MallocCrossThread")->Threads(4)->UseRealTime();

class Shared : public Core::Object
{
    CORE_DECLARE_OBJECT(Shared)
public:
    void Write(Core::File& file) const override { file << value; }
    std::int32_t value = 7;
};
CORE_DEFINE_OBJECT(Shared, "Bench::Shared", "Object", "bench_core", __LINE__)

// Every object written twice: the second time only its id. The table lookup
// is by address, so the cost grows linearly with the object count.
void BM_WriteSharedObjects(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Core::RefPtr<Shared>> objects;
    for (std::size_t i = 0; i < count; ++i)
    {
        objects.emplace_back(new Shared());
    }
    for (auto _ : state)
    {
        Core::MemoryFile file;
        for (int pass = 0; pass < 2; ++pass)
        {
            for (const auto& object : objects)
            {
                file.WriteObject(object.Get());
            }
        }
        benchmark::DoNotOptimize(file.GetSize());
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(count));
}
BENCHMARK(BM_WriteSharedObjects)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv)
{
    const Core::Startup guard;
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    for (const char* pattern : {"Lifo", "Fifo"})
    {
        for (const int size : {16, 64, 256})
        {
            const std::string arg = std::to_string(size);
            reporter.Compare(std::string("pool / malloc, ") + pattern + ", " + arg + " bytes",
                             std::string("BM_Pool") + pattern + "/" + arg,
                             std::string("BM_Malloc") + pattern + "/" + arg);
        }
    }
    reporter.Compare("pool / malloc, LIFO batches of 64 blocks of mixed sizes 16-256 bytes",
                     "BM_PoolMixedLifo", "BM_MallocMixedLifo");
    reporter.Compare("pool / malloc, random 16-256 bytes", "BM_PoolRandom", "BM_MallocRandom");
    reporter.Compare("pool / malloc, 1 M live blocks released in random order",
                     "BM_PoolLiveRandomFree/min_time:2.000", "BM_MallocLiveRandomFree/min_time:2.000");
    reporter.CompareRealTime("pool / malloc, allocated on two threads and released on two others",
                             "BM_PoolCrossThread/real_time/threads:4",
                             "BM_MallocCrossThread/real_time/threads:4");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    for (const std::string& failure : reporter.GetFailures())
    {
        std::printf("failed %s\n", failure.c_str());
    }
    benchmark::Shutdown();
    return reporter.GetFailures().empty() ? 0 : 1;
}
