#include "core/Core_MemoryManager.h"

#include "core/Core_Assert.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Core
{

namespace
{

std::atomic<pthread_mutex_t*> g_allocatorMutex{nullptr};

constexpr std::size_t RoundUp(std::size_t value, std::size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// The free-list link lives in the first pointer-sized bytes of a free block.
// Blocks are raw storage, so the link is copied rather than dereferenced.
inline void* ReadLink(const void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof next);
    return next;
}

inline void WriteLink(void* block, void* next)
{
    std::memcpy(block, &next, sizeof next);
}

// Batch counts by size, worked out once: a release looks its size up.
constexpr auto g_batchCounts = []
{
    std::array<std::uint8_t, MemoryManager::SizeClassCount> counts{};
    for (std::size_t size = 0; size < counts.size(); ++size)
    {
        const std::size_t stride =
            RoundUp(size < sizeof(void*) ? sizeof(void*) : size, MemoryManager::BlockAlignment);
        const std::size_t count = std::clamp<std::size_t>(16384 / stride, 4, MemoryManager::MaxBatchCount);
        counts[size] = static_cast<std::uint8_t>(count);
    }
    return counts;
}();

} // namespace

MemoryManager& MemoryManager::GetInstance()
{
    // Built in static storage and never destroyed: anything may release into
    // the pool up to the last instruction of the process.
    alignas(MemoryManager) static unsigned char storage[sizeof(MemoryManager)];
    static MemoryManager* instance = new (storage) MemoryManager();
    return *instance;
}

MemoryManager::SizeClass* MemoryManager::GetOrCreateClass(std::size_t size)
{
    ENGINE_ASSERT(size < SizeClassCount);
    SizeClass*& entry = classes_[size];
    if (entry == nullptr)
    {
        // The pool's own records come from the C heap: the global operators
        // take the allocator mutex, which the caller already holds.
        auto* created = static_cast<SizeClass*>(std::malloc(sizeof(SizeClass)));
        if (created == nullptr)
        {
            return nullptr;
        }
        const std::size_t blockSize = size < sizeof(void*) ? sizeof(void*) : size;
        created->chunks = nullptr;
        created->freeList = nullptr;
        created->blockSize = static_cast<std::uint32_t>(blockSize);
        created->blocksPerChunk = BlocksPerChunk;
        created->stride = static_cast<std::uint32_t>(RoundUp(blockSize, BlockAlignment));
        created->chunkCount = 0;
        created->fullBatches = nullptr;
        created->batchCount = GetBatchCount(size);
        entry = created;
    }
    return entry;
}

void MemoryManager::Refill(SizeClass& sizeClass)
{
    auto* chunk = static_cast<Chunk*>(std::malloc(sizeof(Chunk)));
    if (chunk == nullptr)
    {
        return;
    }
    // A chunk starts on a cache line, so that blocks whose stride is a whole
    // number of lines each span no more lines than they must (a 256-byte
    // object four, not five). aligned_alloc needs a size that is a multiple
    // of the alignment; 256 strides, each a multiple of 16, are one.
    static_assert(BlocksPerChunk * BlockAlignment % ChunkAlignment == 0);
    const std::size_t bytes = static_cast<std::size_t>(sizeClass.stride) * sizeClass.blocksPerChunk;
    auto* storage = static_cast<unsigned char*>(std::aligned_alloc(ChunkAlignment, bytes));
    if (storage == nullptr)
    {
        std::free(chunk);
        return;
    }
    chunk->storage = storage;
    chunk->next = sizeClass.chunks;
    sizeClass.chunks = chunk;
    ++sizeClass.chunkCount;

    // Thread the blocks in address order so the first chunk hands them out
    // from its lowest address upwards.
    for (std::uint32_t i = 0; i + 1 < sizeClass.blocksPerChunk; ++i)
    {
        WriteLink(storage + std::size_t{i} * sizeClass.stride,
                  storage + std::size_t{i + 1} * sizeClass.stride);
    }
    WriteLink(storage + std::size_t{sizeClass.blocksPerChunk - 1} * sizeClass.stride, nullptr);
    sizeClass.freeList = storage;
}

void* MemoryManager::Allocate(std::size_t size)
{
    if (size >= SizeClassCount)
    {
        return std::malloc(size);
    }
    std::uint32_t taken = 0;
    return AllocateBatch(size, 1, taken);
}

std::uint32_t MemoryManager::GetBatchCount(std::size_t size)
{
    ENGINE_ASSERT(size < SizeClassCount);
    return g_batchCounts[size];
}

void MemoryManager::Deallocate(void* block, std::size_t size)
{
    if (block == nullptr)
    {
        return;
    }
    if (size >= SizeClassCount)
    {
        std::free(block);
        return;
    }
    DeallocateBatch(block, block, size);
}

MemoryManager::BatchRecord* MemoryManager::TakeRecord()
{
    BatchRecord* record = spareRecords_;
    if (record != nullptr)
    {
        spareRecords_ = record->next;
        return record;
    }
    return static_cast<BatchRecord*>(std::malloc(sizeof(BatchRecord)));
}

void MemoryManager::KeepRecord(BatchRecord* record)
{
    record->next = spareRecords_;
    spareRecords_ = record;
}

namespace
{

// Links an array of blocks (a stack) into a chain ending in `tail`, the last
// element first; returns the chain's head.
void* Chain(void* const* blocks, std::uint32_t count, void* tail)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        WriteLink(blocks[i], tail);
        tail = blocks[i];
    }
    return tail;
}

} // namespace

void MemoryManager::UnstackToFreeList(SizeClass& sizeClass)
{
    BatchRecord* record = sizeClass.fullBatches;
    sizeClass.fullBatches = record->next;
    sizeClass.freeList = Chain(record->blocks, record->count, sizeClass.freeList);
    KeepRecord(record);
}

void* MemoryManager::AllocateBatch(std::size_t size, std::uint32_t count, std::uint32_t& taken)
{
    ENGINE_ASSERT(size < SizeClassCount && count > 0);
    taken = 0;
    SizeClass* sizeClass = GetOrCreateClass(size);
    if (sizeClass == nullptr)
    {
        return nullptr;
    }
    // A request for a full batch takes the batch stacked last, whole: the
    // blocks a cache handed back most recently are the warmest.
    BatchRecord* record = sizeClass->fullBatches;
    if (record != nullptr && count == sizeClass->batchCount)
    {
        sizeClass->fullBatches = record->next;
        taken = record->count;
        void* chain = Chain(record->blocks, record->count, nullptr);
        KeepRecord(record);
        return chain;
    }
    if (sizeClass->freeList == nullptr)
    {
        if (record != nullptr)
        {
            UnstackToFreeList(*sizeClass);
        }
        else
        {
            Refill(*sizeClass);
            if (sizeClass->freeList == nullptr)
            {
                return nullptr;
            }
        }
    }
    // Only what the list holds is taken: a refill happens when the list is
    // empty, never to complete a batch.
    void* first = sizeClass->freeList;
    void* last = first;
    taken = 1;
    for (void* next = ReadLink(last); next != nullptr && taken < count; next = ReadLink(last))
    {
        last = next;
        ++taken;
    }
    sizeClass->freeList = ReadLink(last);
    WriteLink(last, nullptr);
    return first;
}

std::uint32_t MemoryManager::AllocateBlocks(std::size_t size, void** blocks)
{
    ENGINE_ASSERT(size < SizeClassCount);
    SizeClass* sizeClass = GetOrCreateClass(size);
    if (sizeClass == nullptr)
    {
        return 0;
    }
    if (BatchRecord* record = sizeClass->fullBatches)
    {
        sizeClass->fullBatches = record->next;
        const std::uint32_t count = record->count;
        std::memcpy(blocks, record->blocks, count * sizeof(void*));
        KeepRecord(record);
        return count;
    }
    // No batch stacked: the free list's head, or a refill's, walked into
    // the array with the chain's first block on top.
    std::uint32_t taken = 0;
    void* block = AllocateBatch(size, sizeClass->batchCount, taken);
    for (std::uint32_t i = taken; i > 0; --i)
    {
        blocks[i - 1] = block;
        block = ReadLink(block);
    }
    return taken;
}

MemoryManager::SizeClass* MemoryManager::GetReleaseClass(const void* first, std::size_t size) const
{
    ENGINE_ASSERT(size < SizeClassCount);
    SizeClass* sizeClass = classes_[size];
    ENGINE_ASSERT(sizeClass != nullptr && "block released with a size it was not allocated with");
    ENGINE_ASSERT(reinterpret_cast<std::uintptr_t>(first) % BlockAlignment == 0 && "not a pool block");
    return sizeClass;
}

void MemoryManager::DeallocateBatch(void* first, void* last, std::size_t size)
{
    SizeClass* sizeClass = GetReleaseClass(first, size);
    if (sizeClass == nullptr)
    {
        return;
    }
    WriteLink(last, sizeClass->freeList);
    sizeClass->freeList = first;
}

void MemoryManager::DeallocateFullBatch(void* first, std::size_t size)
{
    SizeClass* sizeClass = GetReleaseClass(first, size);
    if (sizeClass == nullptr)
    {
        return;
    }
    void* blocks[MaxBatchCount];
    const std::uint32_t count = sizeClass->batchCount;
    std::uint32_t walked = 0;
    for (void* block = first; block != nullptr && walked < count; block = ReadLink(block))
    {
        blocks[count - 1 - walked++] = block;
    }
    ENGINE_ASSERT(walked == count && "a full batch holds the batch count of its size");
    if (walked == count)
    {
        DeallocateFullBlocks(size, blocks);
    }
    else
    {
        DeallocateBlocks(size, blocks + (count - walked), walked);
    }
}

void MemoryManager::DeallocateBlocks(std::size_t size, void* const* blocks, std::uint32_t count)
{
    if (count == 0)
    {
        return;
    }
    SizeClass* sizeClass = GetReleaseClass(blocks[count - 1], size);
    if (sizeClass == nullptr)
    {
        return;
    }
    sizeClass->freeList = Chain(blocks, count, sizeClass->freeList);
}

void MemoryManager::DeallocateFullBlocks(std::size_t size, void* const* blocks)
{
    const std::uint32_t count = GetBatchCount(size);
    SizeClass* sizeClass = GetReleaseClass(blocks[count - 1], size);
    if (sizeClass == nullptr)
    {
        return;
    }
    BatchRecord* record = TakeRecord();
    if (record == nullptr)
    {
        // Without a record the blocks still go back, on the free list.
        sizeClass->freeList = Chain(blocks, count, sizeClass->freeList);
        return;
    }
    record->count = count;
    std::memcpy(record->blocks, blocks, count * sizeof(void*));
    record->next = sizeClass->fullBatches;
    sizeClass->fullBatches = record;
}

std::uint32_t MemoryManager::GetChunkCount(std::size_t size) const
{
    if (size >= SizeClassCount || classes_[size] == nullptr)
    {
        return 0;
    }
    return classes_[size]->chunkCount;
}

std::size_t MemoryManager::GetBlockStride(std::size_t size) const
{
    if (size >= SizeClassCount || classes_[size] == nullptr)
    {
        return 0;
    }
    return classes_[size]->stride;
}

void SetAllocatorMutex(pthread_mutex_t* mutex)
{
    g_allocatorMutex.store(mutex, std::memory_order_release);
}

pthread_mutex_t* GetAllocatorMutex()
{
    return g_allocatorMutex.load(std::memory_order_acquire);
}

AllocatorLock::AllocatorLock() : mutex_(GetAllocatorMutex())
{
    if (mutex_ != nullptr)
    {
        pthread_mutex_lock(mutex_);
    }
}

AllocatorLock::~AllocatorLock()
{
    if (mutex_ != nullptr)
    {
        pthread_mutex_unlock(mutex_);
    }
}

void AllocationHook(void*, int, std::size_t, const char*, int) {}

void ReleaseHook(void*, int) {}

#if defined(ENGINE_SANITIZE)

void* PoolNewDebug(std::size_t size, const char* sourceFile, int sourceLine)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
    {
        throw BadAllocation();
    }
    AllocationHook(block, 0, size, sourceFile, sourceLine);
    return block;
}

void* PoolNew(std::size_t size)
{
    return PoolNewDebug(size, "unknown", -1);
}

void PoolDelete(void* block, std::size_t)
{
    if (block != nullptr)
    {
        // The hook sees the block while it is still allocated.
        ReleaseHook(block, 0);
        std::free(block);
    }
}

void PoolDeleteDebug(void* block, const char*, int)
{
    // The pool keeps such a block; here it goes back so the sanitizer build
    // reports no leak for a throwing constructor.
    std::free(block);
}

#else

namespace
{

// Free blocks of one size class held by one thread: the addresses of
// `count` blocks in `slots`, the newest last. The array holds two batches
// and is made at the bin's first use. An empty bin takes one batch from
// the pool; a release that fills it to two hands the older batch (the
// array's first half) back and keeps the newer one. Either way the bin is
// left half full, so a thread whose use of a size goes up and down by a
// few blocks meets neither end again for a batch's worth of requests.
struct CacheBin
{
    void** slots;
    std::uint32_t count;
};

struct ThreadCache
{
    CacheBin bins[MemoryManager::SizeClassCount];
};

// The pool's own lock, held inside the allocator mutex for every access to
// the shared lists, so that the pool stays whole on threads that run while
// no start guard exists. Inside the allocator mutex it is never contended.
pthread_mutex_t g_transferMutex = PTHREAD_MUTEX_INITIALIZER;

class TransferLock
{
public:
    TransferLock() { pthread_mutex_lock(&g_transferMutex); }
    ~TransferLock() { pthread_mutex_unlock(&g_transferMutex); }
    TransferLock(const TransferLock&) = delete;
    TransferLock& operator=(const TransferLock&) = delete;

private:
    AllocatorLock allocatorLock_;
};

// The calling thread's cache: null until its first pooled request; the
// retired marker once the thread has begun to exit, after which its requests
// go straight to the shared lists.
thread_local ThreadCache* t_cache = nullptr;

ThreadCache* Retired()
{
    static char marker;
    return reinterpret_cast<ThreadCache*>(&marker);
}

pthread_key_t g_cacheKey;
pthread_once_t g_cacheKeyOnce = PTHREAD_ONCE_INIT;
// Without the key no cache could be handed back at thread exit, so none is
// made and every request takes the locked path.
bool g_cacheKeyReady = false;

// Thread exit: every cached block goes back to the shared lists, so blocks
// released on a thread that ends are not lost to the others.
void RetireCache(void* value)
{
    auto* cache = static_cast<ThreadCache*>(value);
    t_cache = Retired();
    {
        const TransferLock lock;
        MemoryManager& pool = MemoryManager::GetInstance();
        for (std::size_t size = 0; size < MemoryManager::SizeClassCount; ++size)
        {
            const CacheBin& bin = cache->bins[size];
            pool.DeallocateBlocks(size, bin.slots, bin.count);
        }
    }
    for (const CacheBin& bin : cache->bins)
    {
        std::free(static_cast<void*>(bin.slots));
    }
    std::free(cache);
}

void CreateCacheKey()
{
    g_cacheKeyReady = pthread_key_create(&g_cacheKey, &RetireCache) == 0;
}

// A thread's first pooled request makes its cache.
[[gnu::noinline]] ThreadCache* CreateCache()
{
    pthread_once(&g_cacheKeyOnce, &CreateCacheKey);
    if (!g_cacheKeyReady)
    {
        return nullptr;
    }
    auto* cache = static_cast<ThreadCache*>(std::calloc(1, sizeof(ThreadCache)));
    if (cache == nullptr)
    {
        return nullptr;
    }
    if (pthread_setspecific(g_cacheKey, cache) != 0)
    {
        std::free(cache);
        return nullptr;
    }
    t_cache = cache;
    return cache;
}

inline ThreadCache* GetCache()
{
    ThreadCache* cache = t_cache;
    if (cache == nullptr) [[unlikely]]
    {
        return CreateCache();
    }
    return cache == Retired() ? nullptr : cache;
}

[[gnu::noinline]] void* LockedAllocate(std::size_t size)
{
    const TransferLock lock;
    return MemoryManager::GetInstance().Allocate(size);
}

[[gnu::noinline]] void LockedDeallocate(void* block, std::size_t size)
{
    const TransferLock lock;
    MemoryManager::GetInstance().Deallocate(block, size);
}

// A bin's array of two batches, made at its first use; false when the C
// heap has none to give.
[[gnu::noinline]] bool MakeSlots(CacheBin& bin, std::size_t size)
{
    bin.slots = static_cast<void**>(std::malloc(2 * MemoryManager::GetBatchCount(size) * sizeof(void*)));
    return bin.slots != nullptr;
}

// An empty bin takes a batch from the pool and hands out its top block;
// without an array it cannot cache, and the request takes the locked path.
[[gnu::noinline]] void* RefillAndAllocate(CacheBin& bin, std::size_t size)
{
    if (bin.slots == nullptr && !MakeSlots(bin, size))
    {
        return LockedAllocate(size);
    }
    {
        const TransferLock lock;
        bin.count = MemoryManager::GetInstance().AllocateBlocks(size, bin.slots);
    }
    if (bin.count == 0)
    {
        return nullptr;
    }
    return bin.slots[--bin.count];
}

// A bin filled to two batches keeps the newer one and hands the older one
// back to the pool, whole.
[[gnu::noinline]] void SpillBin(CacheBin& bin, std::size_t size)
{
    const std::uint32_t batch = MemoryManager::GetBatchCount(size);
    {
        const TransferLock lock;
        MemoryManager::GetInstance().DeallocateFullBlocks(size, bin.slots);
    }
    std::memcpy(static_cast<void*>(bin.slots), bin.slots + batch, batch * sizeof(void*));
    bin.count = batch;
}

inline void* CachedAllocate(std::size_t size)
{
    ThreadCache* cache = GetCache();
    if (cache == nullptr) [[unlikely]]
    {
        return LockedAllocate(size);
    }
    CacheBin& bin = cache->bins[size];
    if (bin.count == 0) [[unlikely]]
    {
        return RefillAndAllocate(bin, size);
    }
    return bin.slots[--bin.count];
}

inline void CachedDeallocate(void* block, std::size_t size)
{
    ThreadCache* cache = GetCache();
    if (cache == nullptr) [[unlikely]]
    {
        LockedDeallocate(block, size);
        return;
    }
    CacheBin& bin = cache->bins[size];
    if (bin.slots == nullptr && !MakeSlots(bin, size)) [[unlikely]]
    {
        LockedDeallocate(block, size);
        return;
    }
    bin.slots[bin.count] = block;
    if (++bin.count == 2 * MemoryManager::GetBatchCount(size)) [[unlikely]]
    {
        SpillBin(bin, size);
    }
}

// Both entry points allocate here, so that a class's plain new (every
// contact the physics engine makes) is one call, not one passed on.
[[gnu::always_inline]] inline void* PoolAllocate(std::size_t size, const char* sourceFile, int sourceLine)
{
    void* block = size < MemoryManager::SizeClassCount ? CachedAllocate(size) : std::malloc(size);
    if (block == nullptr) [[unlikely]]
    {
        throw BadAllocation();
    }
    AllocationHook(block, 0, size, sourceFile, sourceLine);
    return block;
}

} // namespace

void* PoolNewDebug(std::size_t size, const char* sourceFile, int sourceLine)
{
    return PoolAllocate(size, sourceFile, sourceLine);
}

void* PoolNew(std::size_t size)
{
    return PoolAllocate(size, "unknown", -1);
}

void PoolDelete(void* block, std::size_t size)
{
    if (block == nullptr)
    {
        return;
    }
    ReleaseHook(block, 0);
    if (size < MemoryManager::SizeClassCount)
    {
        CachedDeallocate(block, size);
    }
    else
    {
        std::free(block);
    }
}

void PoolDeleteDebug(void*, const char*, int)
{
    // The size of the block is not known here, so it cannot rejoin its free
    // list; it stays allocated.
}

#endif

} // namespace Core

// ---------------------------------------------------------------------------
// Global operators: the system heap, which is thread-safe on its own, with
// the hooks. The sanitizer build keeps the sanitizer's own operators.

namespace
{

void* GlobalAllocate(std::size_t size, int isArray, const char* sourceFile, int sourceLine)
{
#if defined(ENGINE_SANITIZE)
    // The sanitizer's operators own the heap here, so that a block from a
    // debug new may be released by a plain delete.
    void* block = isArray ? ::operator new[](size) : ::operator new(size);
    Core::AllocationHook(block, isArray, size, sourceFile, sourceLine);
    return block;
#else
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
    {
        throw Core::BadAllocation();
    }
    Core::AllocationHook(block, isArray, size, sourceFile, sourceLine);
    return block;
#endif
}

void GlobalRelease(void* block, int isArray) noexcept
{
#if defined(ENGINE_SANITIZE)
    if (block != nullptr)
    {
        Core::ReleaseHook(block, isArray);
        if (isArray)
        {
            ::operator delete[](block);
        }
        else
        {
            ::operator delete(block);
        }
    }
#else
    if (block != nullptr)
    {
        Core::ReleaseHook(block, isArray);
        std::free(block);
    }
#endif
}

} // namespace

void* operator new(std::size_t size, const char* sourceFile, int sourceLine)
{
    return GlobalAllocate(size, 0, sourceFile, sourceLine);
}

void* operator new[](std::size_t size, const char* sourceFile, int sourceLine)
{
    return GlobalAllocate(size, 1, sourceFile, sourceLine);
}

void operator delete(void* block, const char*, int) noexcept
{
    GlobalRelease(block, 0);
}

void operator delete[](void* block, const char*, int) noexcept
{
    GlobalRelease(block, 1);
}

#if !defined(ENGINE_SANITIZE)

void* operator new(std::size_t size)
{
    return GlobalAllocate(size, 0, "unknown", -1);
}

void* operator new[](std::size_t size)
{
    return GlobalAllocate(size, 1, "unknown", -1);
}

void operator delete(void* block) noexcept
{
    GlobalRelease(block, 0);
}

void operator delete[](void* block) noexcept
{
    GlobalRelease(block, 1);
}

void operator delete(void* block, std::size_t) noexcept
{
    GlobalRelease(block, 0);
}

void operator delete[](void* block, std::size_t) noexcept
{
    GlobalRelease(block, 1);
}

#endif
