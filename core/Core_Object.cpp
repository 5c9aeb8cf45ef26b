#include "core/Core_Object.h"

#include "core/Core_Assert.h"
#include "core/Core_MemoryManager.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace Core
{

namespace
{
// The live count is a sum of per-thread counts. Objects come and go by the
// thousand each frame (the physics engine's contacts), and a locked
// read-modify-write of one shared word per construction and destruction
// costs more than the rest of a small constructor: each thread adds to a
// count only it writes (a plain load and store), and the reader sums them.
// An object may die on another thread than the one that made it; only the
// sum is meaningful.
struct LiveCounts
{
    std::mutex mutex;
    std::vector<const std::atomic<std::int32_t>*> threads;
    // Counts of threads that have ended, and changes made by a thread
    // after its own count was taken down at its exit.
    std::atomic<std::int32_t> retired{0};
};

// Never destroyed: objects are still destroyed while statics are torn down.
LiveCounts& GetLiveCounts()
{
    static LiveCounts* counts = new LiveCounts();
    return *counts;
}

class ThreadLiveCount
{
public:
    ThreadLiveCount()
    {
        LiveCounts& counts = GetLiveCounts();
        const std::lock_guard<std::mutex> lock(counts.mutex);
        counts.threads.push_back(&count_);
    }
    ~ThreadLiveCount();
    ThreadLiveCount(const ThreadLiveCount&) = delete;
    ThreadLiveCount& operator=(const ThreadLiveCount&) = delete;

    std::atomic<std::int32_t>& GetCount() { return count_; }

private:
    std::atomic<std::int32_t> count_{0};
};

// Set once the thread's count is gone: later changes go to the shared word.
thread_local bool t_liveCountRetired = false;
thread_local ThreadLiveCount t_liveCount;
// The thread's count while it is registered, else null. A plain pointer
// needs no construction guard, so the common change tests one word.
thread_local std::atomic<std::int32_t>* t_count = nullptr;

ThreadLiveCount::~ThreadLiveCount()
{
    LiveCounts& counts = GetLiveCounts();
    const std::lock_guard<std::mutex> lock(counts.mutex);
    counts.retired.fetch_add(count_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    std::erase(counts.threads, &count_);
    t_liveCountRetired = true;
    t_count = nullptr;
}

// A thread's first change registers its count; one after the count is gone
// goes to the shared word.
[[gnu::noinline]] void AddLiveObjectsFirst(std::int32_t change)
{
    if (t_liveCountRetired)
    {
        GetLiveCounts().retired.fetch_add(change, std::memory_order_relaxed);
        return;
    }
    std::atomic<std::int32_t>& count = t_liveCount.GetCount();
    count.store(count.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
    t_count = &count;
}

inline void AddLiveObjects(std::int32_t change)
{
    if (std::atomic<std::int32_t>* count = t_count) [[likely]]
    {
        count->store(count->load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
        return;
    }
    AddLiveObjectsFirst(change);
}

PushUserdataFunction g_pushUserdata = nullptr;
std::atomic<ForgetUserdataFunction> g_forgetUserdata{nullptr};

const ClassRegistrar g_objectRegistrar("Object", &Object::Create);
} // namespace

// --- Base: class-level allocation through the pool -------------------------

void* Base::operator new(std::size_t size)
{
    return PoolNew(size);
}

void* Base::operator new(std::size_t size, const char* sourceFile, int sourceLine)
{
    return PoolNewDebug(size, sourceFile, sourceLine);
}

void Base::operator delete(void* block, std::size_t size)
{
    ForgetUserdata(block, size);
    PoolDelete(block, size);
}

void Base::operator delete(void* block, const char* sourceFile, int sourceLine)
{
    PoolDeleteDebug(block, sourceFile, sourceLine);
}

// --- Script bridge ---------------------------------------------------------

void SetPushUserdataFunction(PushUserdataFunction function)
{
    g_pushUserdata = function;
}

void PushUserdata(lua_State* state, void* object, const char* scriptTypeName)
{
    if (g_pushUserdata != nullptr && state != nullptr)
    {
        g_pushUserdata(state, object, scriptTypeName);
    }
}

void SetForgetUserdataFunction(ForgetUserdataFunction function)
{
    g_forgetUserdata.store(function, std::memory_order_release);
}

void ForgetUserdata(const void* begin, std::size_t size)
{
    const ForgetUserdataFunction forget = g_forgetUserdata.load(std::memory_order_acquire);
    if (forget != nullptr && begin != nullptr)
    {
        forget(begin, size);
    }
}

// --- Object ------------------------------------------------------------------

Object::Object()
{
    AddLiveObjects(1);
}

Object::Object(const Object&) : Base()
{
    AddLiveObjects(1);
}

Object::~Object()
{
    AddLiveObjects(-1);
}

LuaScript* Object::GetScript()
{
    return nullptr;
}

void Object::PushToScript(lua_State* state)
{
    PushUserdata(state, this, "Object");
}

Object* Object::Clone() const
{
    return new ("Core_Object", 19) Object();
}

void Object::Write(File&) const {}

void Object::Read(File&) {}

const char* Object::GetClassName() const
{
    return "Object";
}

std::uint32_t Object::GetSize() const
{
    return sizeof(Object);
}

Object* Object::Create()
{
    return new ("Core_Object", 13) Object();
}

void Object::Destroy()
{
    delete this;
}

std::int32_t GetLiveObjectCount()
{
    LiveCounts& counts = GetLiveCounts();
    const std::lock_guard<std::mutex> lock(counts.mutex);
    std::int32_t total = counts.retired.load(std::memory_order_relaxed);
    for (const std::atomic<std::int32_t>* count : counts.threads)
    {
        total += count->load(std::memory_order_relaxed);
    }
    return total;
}

// --- Class registry ----------------------------------------------------------

ClassRegistry::Map& ClassRegistry::GetMap()
{
    // Never destroyed: objects may still be created by name while statics
    // of other modules are torn down.
    static Map* map = new Map();
    return *map;
}

void ClassRegistry::Register(const char* className, CreateFunction create)
{
    GetMap().insert_or_assign(className, Entry{className, create});
}

CreateFunction ClassRegistry::Find(const char* className)
{
    if (className == nullptr)
    {
        return nullptr;
    }
    const Map& map = GetMap();
    const auto it = map.find(className);
    return it == map.end() ? nullptr : it->second.create;
}

std::vector<std::string> ClassRegistry::GetClassNames()
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : GetMap())
    {
        names.emplace_back(name);
    }
    return names;
}

ClassRegistrar::ClassRegistrar(const char* name, CreateFunction function) : className(name), create(function)
{
    ClassRegistry::Register(name, function);
}

Object* CreateObject(const char* className)
{
    const CreateFunction create = ClassRegistry::Find(className);
    return create == nullptr ? nullptr : create();
}

} // namespace Core
