#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace Core
{

// The exception every allocation failure raises.
class BadAllocation : public std::bad_alloc
{
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

// Process-wide small-block pool with one size class per exact request size
// below 4096 bytes. A size class hands out blocks from chunks of 256 blocks,
// keeps released blocks on a last-in-first-out free list and never returns
// memory to the system while the program runs. Larger requests go to the
// system heap. Allocate, Deallocate and the batch forms do not lock, and
// the batch forms of every size share one store of batch records: a caller
// that uses them while another thread may transfer must serialise with the
// thread caches' transfers, which hold the pool's own lock.
//
// The Pool* entry points keep a cache of free blocks per thread and size
// class, so that the common allocation and release touch no shared state;
// a cache takes blocks from and returns them to the pool in batches, under
// a lock held for the transfer only. A cache holds up to two batches and is
// left with one after each transfer, so that it has room on both sides.
// A cache holds its blocks' addresses in an array, and besides its free
// list a size class keeps a stack of full batches as arrays of addresses
// too: neither a cached allocation or release nor a full batch's transfer
// reads or writes the blocks themselves. Blocks released in no address
// order (a large working set freed at random) would otherwise make every
// allocation wait on memory for the link in the block handed out before.
class MemoryManager
{
public:
    static constexpr std::size_t SizeClassCount = 4096;
    static constexpr std::uint32_t BlocksPerChunk = 256;
    // The most blocks a full batch holds.
    static constexpr std::uint32_t MaxBatchCount = 64;
    // Every block is aligned for any object that fits in it.
    static constexpr std::size_t BlockAlignment = 16;
    // Every chunk of blocks begins on a cache line.
    static constexpr std::size_t ChunkAlignment = 64;

    // The pool lives until the process ends: threads and static containers
    // may still release into it during exit.
    static MemoryManager& GetInstance();

    void* Allocate(std::size_t size);
    void Deallocate(void* block, std::size_t size);

    // The blocks a full batch of a pooled size holds: about 16 KB, between
    // 4 and 64 blocks, so small blocks move in large batches.
    static std::uint32_t GetBatchCount(std::size_t size);

    // Detaches up to `count` blocks of a pooled size (below SizeClassCount)
    // and returns them as a chain linked like the free list; `taken`
    // receives how many. A request of the size's batch count takes the
    // full batch stacked last, whole, when there is one; otherwise blocks
    // come from the head of the free list, which a stacked batch or a
    // refill provides when it is empty. Null when the system heap is
    // exhausted.
    void* AllocateBatch(std::size_t size, std::uint32_t count, std::uint32_t& taken);
    // Pushes the chain first..last (linked, last's link ignored) of a pooled
    // size on its free list, keeping the chain's order.
    void DeallocateBatch(void* first, void* last, std::size_t size);
    // Stacks a chain of exactly GetBatchCount(size) blocks, linked like the
    // free list and ended by a null link.
    void DeallocateFullBatch(void* first, std::size_t size);

    // The array forms, for the thread caches. An array of blocks is a stack
    // whose last element is the block a chain would hand out first.
    // Fills `blocks` with up to GetBatchCount(size) blocks as AllocateBatch
    // takes a full batch's worth, and returns how many (0 when the system
    // heap is exhausted). A stacked batch is copied, its blocks untouched.
    std::uint32_t AllocateBlocks(std::size_t size, void** blocks);
    // Pushes `count` blocks on the free list, the last element first.
    void DeallocateBlocks(std::size_t size, void* const* blocks, std::uint32_t count);
    // Stacks exactly GetBatchCount(size) blocks whole, copying the array.
    void DeallocateFullBlocks(std::size_t size, void* const* blocks);

    // Introspection for tests and benchmarks.
    std::uint32_t GetChunkCount(std::size_t size) const;
    std::size_t GetBlockStride(std::size_t size) const;

    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

private:
    MemoryManager() = default;

    struct Chunk
    {
        unsigned char* storage;
        Chunk* next;
    };

    // A stacked full batch: its blocks as an array (a stack, as above).
    // Records are made from the C heap and kept for reuse.
    struct BatchRecord
    {
        BatchRecord* next;
        std::uint32_t count;
        void* blocks[MaxBatchCount];
    };

    struct SizeClass
    {
        Chunk* chunks;
        void* freeList;
        // Full batches, the one stacked last first.
        BatchRecord* fullBatches;
        std::uint32_t blockSize; // the request size, at least one pointer
        std::uint32_t blocksPerChunk;
        std::uint32_t stride; // block size rounded up to the alignment
        std::uint32_t chunkCount;
        std::uint32_t batchCount; // blocks in each of the full batches
    };

    SizeClass* GetOrCreateClass(std::size_t size);
    // The size class a release of `first` goes to: the checks both release
    // forms share (a pooled size that was allocated, an aligned block).
    // Null when the size was never allocated.
    SizeClass* GetReleaseClass(const void* first, std::size_t size) const;
    static void Refill(SizeClass& sizeClass);
    // Moves the batch stacked last onto the empty free list.
    void UnstackToFreeList(SizeClass& sizeClass);
    // A record to fill, or null when the C heap has none to give.
    BatchRecord* TakeRecord();
    void KeepRecord(BatchRecord* record);

    SizeClass* classes_[SizeClassCount] = {};
    BatchRecord* spareRecords_ = nullptr;
};

// Pool entry points: allocate or release through the calling thread's cache,
// call the hook. A block may be released on another thread than the one that
// allocated it. In the sanitizer build they forward to malloc and free so
// that every block is visible to the sanitizer.
void* PoolNew(std::size_t size);
void* PoolNewDebug(std::size_t size, const char* sourceFile, int sourceLine);
void PoolDelete(void* block, std::size_t size);
// Release half of a debug new whose constructor threw: the block stays put.
void PoolDeleteDebug(void* block, const char* sourceFile, int sourceLine);

// The places where allocation tracking attaches; empty in this system.
void AllocationHook(void* block, int isArray, std::size_t size, const char* sourceFile, int sourceLine);
void ReleaseHook(void* block, int isArray);

// The allocator mutex serialises every access to the pool's shared free lists
// (the thread caches' batch transfers). It is created by the start guard;
// while it is null, AllocatorLock does not lock. The pool's own transfers
// also hold a lock of their own inside it, so threads that run before the
// guard exists (or after it is gone) still share the pool safely. The system
// heap is thread-safe on its own, so the global operators do not take it.
void SetAllocatorMutex(pthread_mutex_t* mutex);
pthread_mutex_t* GetAllocatorMutex();

// Holds the allocator mutex for its scope (when one exists).
class AllocatorLock
{
public:
    AllocatorLock();
    ~AllocatorLock();
    AllocatorLock(const AllocatorLock&) = delete;
    AllocatorLock& operator=(const AllocatorLock&) = delete;

private:
    pthread_mutex_t* mutex_;
};

} // namespace Core

// Debug forms of the global operators: the file and line reach the hook.
void* operator new(std::size_t size, const char* sourceFile, int sourceLine);
void* operator new[](std::size_t size, const char* sourceFile, int sourceLine);
void operator delete(void* block, const char* sourceFile, int sourceLine) noexcept;
void operator delete[](void* block, const char* sourceFile, int sourceLine) noexcept;
