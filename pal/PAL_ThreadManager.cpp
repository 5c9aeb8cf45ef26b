/*
 * Keeps a registry of threads and of pthread mutexes, read-write locks and condition variables,
 * one set per ThreadManager. A thread's record sits in its manager's threads_ list while it runs
 * and moves to finished_ when ThreadEntry ends. A destroyed manager hands still-running records to
 * the second manager, or orphans them so each thread frees its own record. The global g_ownership
 * lock guards each record's owner, the list of live managers and the orphan count. The Installer
 * at the bottom creates both managers during static initialization and registers hooks that the
 * core start-up code uses for its allocator mutex and to stop every thread.
 */
#include "pal/PAL_ThreadManager.h"

#include "core/Core_MemoryManager.h"
#include "core/Core_Startup.h"
#include "core/Core_Stopwatch.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

namespace PAL
{

namespace
{

// Guards every record's owner word, the list of live managers, the orphan
// count and hand-overs between managers. A thread reads its owner and takes
// the owner's mutex under it, so no manager can be freed in between. Lock
// order: this lock, then a manager's mutex, then the heir's mutex.
pthread_mutex_t g_ownership = PTHREAD_MUTEX_INITIALIZER;
// Head of a list linked through nextLive_. Each manager adds itself in its constructor and removes
// itself in WaitAndHandOver, both under g_ownership.
ThreadManager* g_liveManagers = nullptr;
// The manager that adopts the running threads of a manager being destroyed. It is cleared when it
// is destroyed itself, so any later manager orphans its threads instead.
ThreadManager* g_second = nullptr;
// Records whose thread still runs although no manager holds them.
std::size_t g_orphans = 0;

// Locks in the constructor and unlocks in the destructor. Copying is deleted, so one lock is never
// released twice.
class ScopedLock
{
public:
    explicit ScopedLock(pthread_mutex_t& mutex) : mutex_(mutex) { pthread_mutex_lock(&mutex_); }
    ~ScopedLock() { pthread_mutex_unlock(&mutex_); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    pthread_mutex_t& mutex_;
};

// SCHED_OTHER priorities, computed once in GetPriorities.
struct Priorities
{
    std::int32_t lowest;
    std::int32_t low;
    std::int32_t normal;
    std::int32_t high;
    std::int32_t highest;
};

const Priorities& GetPriorities()
{
    // Example with min 1 and max 99: normal is (1+99)/2 = 50, low is 1+49/2 = 25, and high is
    // 50+49/2 = 74, using integer division.
    static const Priorities priorities = []
    {
        Priorities p{};
        p.lowest = sched_get_priority_min(SCHED_OTHER);
        p.highest = sched_get_priority_max(SCHED_OTHER);
        p.normal = (p.lowest + p.highest) / 2;
        p.low = p.lowest + (p.normal - p.lowest) / 2;
        p.high = p.normal + (p.highest - p.normal) / 2;
        return p;
    }();
    return priorities;
}

void PlainSleep(std::uint32_t milliseconds)
{
    // A zero-length sleep only yields the processor.
    if (milliseconds == 0)
    {
        sched_yield();
        return;
    }
    // Example: 2500 ms becomes 2 s and 500000000 ns.
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
    // After a signal interrupts it, nanosleep resumes with the time still remaining, so the total
    // stays near the request. Any other error ends the sleep early.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

// A lock that was still held when its manager went away: destroying or
// freeing it could pull it from under a thread, so it stays allocated and
// reachable for the rest of the process.
void KeepForever(void* object)
{
    // The vector is never freed, so every pointer pushed here stays reachable through static
    // destruction.
    static std::vector<void*>* kept = new std::vector<void*>();
    kept->push_back(object);
}

void ReportHeld(const char* operation)
{
    std::fprintf(stderr, "PAL::ThreadManager::%s: the lock is held by a thread; it is kept\n", operation);
}

// Removes the first matching entry and reports whether one was found. Callers also use this as the
// membership test.
template <typename T> bool Unlist(std::vector<T*>& list, T* item)
{
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end())
    {
        return false;
    }
    list.erase(found);
    return true;
}

template <typename T> bool Contains(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

// ---------------------------------------------------------------------------
// Thread

bool Thread::IsRunning(Thread* thread)
{
    if (thread == nullptr)
    {
        return false;
    }
    // Running means no stop was requested and some manager still owns the record.
    if (!thread->stop_.load(std::memory_order_acquire) &&
        thread->owner_.load(std::memory_order_acquire) != nullptr)
    {
        return true;
    }
    // Side effect: a thread that is found not running gets its result set to -1.
    thread->result_.store(-1, std::memory_order_release);
    return false;
}

// With a thread, the sleep is cut into 1 ms naps so that a stop request or loss of owner ends it
// early with false. Without a thread, or for zero, it is one plain sleep that always returns true.
bool Thread::Sleep(std::uint32_t milliseconds, Thread* thread)
{
    if (thread == nullptr || milliseconds == 0)
    {
        PlainSleep(milliseconds);
        return true;
    }
    Core::Stopwatch stopwatch;
    stopwatch.Start();
    do
    {
        if (!IsRunning(thread))
        {
            return false;
        }
        PlainSleep(1);
    } while (stopwatch.GetElapsed() < static_cast<double>(milliseconds));
    return true;
}

// ---------------------------------------------------------------------------
// ThreadManager: construction, the process-wide managers

ThreadManager::ThreadManager()
{
    // The mutex is initialised before the manager joins the live list. From then on,
    // StopEveryThread may lock it.
    pthread_mutex_init(&mutex_, nullptr);
    // Calling this here builds the priority table while the manager is being constructed.
    GetPriorities();
    ScopedLock ownership(g_ownership);
    nextLive_ = g_liveManagers;
    g_liveManagers = this;
}

ThreadManager::~ThreadManager()
{
    // Order matters: request stops, give threads up to waitLimit_ 1 ms naps to finish, then hand
    // over the rest. Only after that are the objects this manager made freed.
    StopAllThreads(false);
    WaitAndHandOver();

    // No thread refers to this manager any more: its records were handed on
    // and it left the live list under the ownership lock.
    pthread_mutex_t* allocatorMutex = Core::GetAllocatorMutex();
    for (pthread_mutex_t* mutex : mutexes_)
    {
        if (mutex == allocatorMutex)
        {
            // Only reached at exit while a start guard still lives: the memory
            // manager keeps locking with it to the end.
            continue;
        }
        // If the try-lock fails, another thread holds the mutex. Destroying it would pull it away
        // from that thread, so it is kept forever.
        if (pthread_mutex_trylock(mutex) != 0)
        {
            ReportHeld("~ThreadManager");
            KeepForever(mutex);
            continue;
        }
        pthread_mutex_unlock(mutex);
        if (pthread_mutex_destroy(mutex) != 0)
        {
            ReportHeld("~ThreadManager");
            KeepForever(mutex);
            continue;
        }
        delete mutex;
    }
    for (pthread_rwlock_t* lock : rwlocks_)
    {
        // Fails while any reader or writer holds the lock; such a lock is kept rather than
        // destroyed.
        if (pthread_rwlock_trywrlock(lock) != 0)
        {
            ReportHeld("~ThreadManager");
            KeepForever(lock);
            continue;
        }
        pthread_rwlock_unlock(lock);
        pthread_rwlock_destroy(lock);
        delete lock;
    }
    for (pthread_cond_t* condition : conditions_)
    {
        // Waiters are woken before the condition is destroyed.
        pthread_cond_broadcast(condition);
        pthread_cond_destroy(condition);
        delete condition;
    }
    for (Thread* thread : finished_)
    {
        delete thread;
    }
    pthread_mutex_destroy(&mutex_);
}

ThreadManager& ThreadManager::GetFirst()
{
    // Function-local statics are built on the first call and destroyed in reverse order of
    // construction at exit.
    static ThreadManager manager;
    return manager;
}

ThreadManager& ThreadManager::GetSecond()
{
    static ThreadManager manager;
    // The lambda runs once. It publishes the manager as heir under g_ownership, where
    // WaitAndHandOver reads it.
    static const bool registered = []
    {
        ScopedLock ownership(g_ownership);
        g_second = &manager;
        return true;
    }();
    (void)registered;
    return manager;
}

std::int32_t ThreadManager::GetPriority(PriorityLevel level)
{
    const Priorities& p = GetPriorities();
    switch (level)
    {
    case PriorityLevel::Lowest:
        return p.lowest;
    case PriorityLevel::Low:
        return p.low;
    case PriorityLevel::Normal:
        return p.normal;
    case PriorityLevel::High:
        return p.high;
    case PriorityLevel::Highest:
        return p.highest;
    }
    // A level outside the enumeration falls back to the normal priority.
    return p.normal;
}

// ---------------------------------------------------------------------------
// Threads

void* ThreadManager::ThreadEntry(void* record)
{
    // Runs init and then main on the new thread. It then looks up the current owner under
    // g_ownership, because a hand-over may have changed the owner while the thread ran.
    Thread* thread = static_cast<Thread*>(record);
    if (thread->init_ != nullptr)
    {
        thread->init_(thread);
    }
    if (thread->main_ != nullptr)
    {
        thread->main_(thread);
    }

    pthread_mutex_lock(&g_ownership);
    ThreadManager* owner = thread->owner_.load(std::memory_order_acquire);
    if (owner == nullptr)
    {
        // Freed before the count drops: once it reads 0 the stop guard may
        // take the allocator mutex away.
        delete thread;
        --g_orphans;
        pthread_mutex_unlock(&g_ownership);
        return nullptr;
    }
    {
        // Lock order is g_ownership, then the owner's mutex, as the rule at the top of the file
        // requires.
        ScopedLock lock(owner->mutex_);
        Unlist(owner->threads_, thread);
        // Capacity was reserved when the record joined this manager, so this
        // does not allocate.
        owner->finished_.push_back(thread);
    }
    pthread_mutex_unlock(&g_ownership);
    return nullptr;
}

Thread* ThreadManager::CreateThread(ThreadFunction init, ThreadFunction main, void* argument,
                                    std::int32_t priority, bool inheritScheduling)
{
    Thread* thread = new ("PAL_ThreadManager", 187) Thread();
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
    {
        delete thread;
        return nullptr;
    }
    sched_param scheduling{};
    scheduling.sched_priority = priority;
    // Threads are detached and never joined; ThreadEntry's ending path releases each record. If
    // any attribute call fails, the attributes and the record are released and null is returned.
    if (pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) != 0 ||
        pthread_attr_setschedpolicy(&attributes, SCHED_OTHER) != 0 ||
        pthread_attr_setschedparam(&attributes, &scheduling) != 0 ||
        pthread_attr_setinheritsched(&attributes,
                                     inheritScheduling ? PTHREAD_INHERIT_SCHED : PTHREAD_EXPLICIT_SCHED) != 0)
    {
        pthread_attr_destroy(&attributes);
        delete thread;
        return nullptr;
    }
    thread->init_ = init;
    thread->main_ = main;
    thread->argument_ = argument;
    // The owner is stored before the thread starts, so ThreadEntry always finds one.
    thread->owner_.store(this, std::memory_order_release);

    int created = 0;
    {
        ScopedLock lock(mutex_);
        threads_.push_back(thread);
        // Capacity grows to hold every listed record. Example: 3 finished and 2 listed reserves 5,
        // so each running thread's later push_back into finished_ fits.
        finished_.reserve(finished_.size() + threads_.size());
        // pthread_create runs under mutex_, and ThreadEntry needs that mutex to unlist itself. A
        // thread that ends at once therefore waits until its record is listed.
        created = pthread_create(&thread->handle_, &attributes, &ThreadEntry, thread);
        if (created != 0)
        {
            threads_.pop_back();
        }
    }
    pthread_attr_destroy(&attributes);
    if (created != 0)
    {
        delete thread;
        return nullptr;
    }
    return thread;
}

void ThreadManager::StopThread(Thread* thread, bool lowerPriority)
{
    if (thread == nullptr)
    {
        return;
    }
    ScopedLock lock(mutex_);
    // The stop flag is set even when the record is no longer listed.
    thread->stop_.store(true, std::memory_order_release);
    // The handle names a live thread only while its record is listed here.
    if (lowerPriority && Contains(threads_, thread))
    {
        sched_param scheduling{};
        scheduling.sched_priority = GetPriority(PriorityLevel::Lowest);
        pthread_setschedparam(thread->handle_, SCHED_OTHER, &scheduling);
    }
}

void ThreadManager::StopAllThreads(bool lowerPriority)
{
    ScopedLock lock(mutex_);
    sched_param scheduling{};
    scheduling.sched_priority = GetPriority(PriorityLevel::Lowest);
    for (Thread* thread : threads_)
    {
        thread->stop_.store(true, std::memory_order_release);
        if (lowerPriority)
        {
            pthread_setschedparam(thread->handle_, SCHED_OTHER, &scheduling);
        }
    }
}

void ThreadManager::WaitAndHandOver()
{
    // Gives at most waitLimit_ checks about 1 ms apart; a limit of 0 skips the wait.
    for (std::uint32_t step = 0; step < waitLimit_; ++step)
    {
        if (GetThreadCount() == 0)
        {
            break;
        }
        PlainSleep(1);
    }

    ScopedLock ownership(g_ownership);
    // A manager never hands threads to itself. Once the second manager is gone, later managers
    // orphan their threads.
    if (g_second == this)
    {
        g_second = nullptr;
    }
    ThreadManager* heir = g_second;
    {
        ScopedLock lock(mutex_);
        if (heir != nullptr)
        {
            ScopedLock heirLock(heir->mutex_);
            for (Thread* thread : threads_)
            {
                thread->owner_.store(heir, std::memory_order_release);
                heir->threads_.push_back(thread);
            }
            // Keeps ThreadEntry's push into the heir's finished_ list from allocating.
            heir->finished_.reserve(heir->finished_.size() + heir->threads_.size());
        }
        else
        {
            // Nobody can adopt them: the threads free their own records.
            for (Thread* thread : threads_)
            {
                thread->owner_.store(nullptr, std::memory_order_release);
                // One count per record; ThreadEntry lowers it after freeing the record.
                ++g_orphans;
            }
        }
        threads_.clear();
    }
    // Walks the list by link address, so removing the head needs no special case.
    for (ThreadManager** link = &g_liveManagers; *link != nullptr; link = &(*link)->nextLive_)
    {
        if (*link == this)
        {
            *link = nextLive_;
            break;
        }
    }
}

// Stops every listed thread of every live manager, then polls about every 1 ms. Returns true once
// no listed threads and no orphans remain. Returns false after the check at step 500, roughly half
// a second later.
bool ThreadManager::StopEveryThread()
{
    {
        ScopedLock ownership(g_ownership);
        for (ThreadManager* manager = g_liveManagers; manager != nullptr; manager = manager->nextLive_)
        {
            // Each manager's mutex is taken under g_ownership, which follows the lock order.
            manager->StopAllThreads(false);
        }
    }
    for (std::uint32_t step = 0;; ++step)
    {
        bool running = false;
        {
            ScopedLock ownership(g_ownership);
            running = g_orphans != 0;
            // The scan stops early at the first sign of a running thread.
            for (ThreadManager* manager = g_liveManagers; manager != nullptr && !running;
                 manager = manager->nextLive_)
            {
                running = manager->GetThreadCount() != 0;
            }
        }
        if (!running)
        {
            return true;
        }
        if (step == 500)
        {
            return false;
        }
        PlainSleep(1);
    }
}

std::size_t ThreadManager::GetThreadCount() const
{
    ScopedLock lock(mutex_);
    return threads_.size();
}

std::size_t ThreadManager::GetMutexCount() const
{
    ScopedLock lock(mutex_);
    return mutexes_.size();
}

std::size_t ThreadManager::GetRWLockCount() const
{
    ScopedLock lock(mutex_);
    return rwlocks_.size();
}

std::size_t ThreadManager::GetConditionCount() const
{
    ScopedLock lock(mutex_);
    return conditions_.size();
}

// ---------------------------------------------------------------------------
// Mutexes

pthread_mutex_t* ThreadManager::CreateMutex(std::int32_t type)
{
    // An unknown type returns null before anything is allocated.
    int kind = 0;
    switch (type)
    {
    case NormalMutex:
        kind = PTHREAD_MUTEX_NORMAL;
        break;
    case RecursiveMutex:
        kind = PTHREAD_MUTEX_RECURSIVE;
        break;
    case ErrorCheckMutex:
        kind = PTHREAD_MUTEX_ERRORCHECK;
        break;
    default:
        return nullptr;
    }
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0)
    {
        return nullptr;
    }
    auto* mutex = new ("PAL_ThreadManager", __LINE__) pthread_mutex_t;
    const bool ready =
        pthread_mutexattr_settype(&attributes, kind) == 0 && pthread_mutex_init(mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    if (!ready)
    {
        delete mutex;
        return nullptr;
    }
    // A mutex is listed only after it initialised successfully, so the destructor only sees usable
    // mutexes.
    ScopedLock lock(mutex_);
    mutexes_.push_back(mutex);
    return mutex;
}

bool ThreadManager::DestroyMutex(pthread_mutex_t* mutex)
{
    if (mutex == nullptr)
    {
        return false;
    }
    {
        ScopedLock lock(mutex_);
        // Only mutexes this manager created and still lists can be destroyed here; anything else
        // gives false.
        if (!Contains(mutexes_, mutex))
        {
            return false;
        }
        // A successful try-lock proves nobody else holds it; destroy still
        // refuses a recursive mutex that the caller holds more than once.
        if (pthread_mutex_trylock(mutex) != 0)
        {
            ReportHeld("DestroyMutex");
            return false;
        }
        pthread_mutex_unlock(mutex);
        if (pthread_mutex_destroy(mutex) != 0)
        {
            ReportHeld("DestroyMutex");
            return false;
        }
        Unlist(mutexes_, mutex);
    }
    // Freed outside the manager's mutex once it has left the list.
    delete mutex;
    return true;
}

bool ThreadManager::LockMutex(pthread_mutex_t* mutex)
{
    // These wrappers return false for a null pointer or any pthread error.
    return mutex != nullptr && pthread_mutex_lock(mutex) == 0;
}

bool ThreadManager::UnlockMutex(pthread_mutex_t* mutex)
{
    return mutex != nullptr && pthread_mutex_unlock(mutex) == 0;
}

// ---------------------------------------------------------------------------
// Read-write locks

pthread_rwlock_t* ThreadManager::CreateRWLock()
{
    auto* lock = new ("PAL_ThreadManager", __LINE__) pthread_rwlock_t;
    if (pthread_rwlock_init(lock, nullptr) != 0)
    {
        delete lock;
        return nullptr;
    }
    ScopedLock guard(mutex_);
    rwlocks_.push_back(lock);
    return lock;
}

bool ThreadManager::DestroyRWLock(pthread_rwlock_t* lock)
{
    if (lock == nullptr)
    {
        return false;
    }
    {
        ScopedLock guard(mutex_);
        if (!Contains(rwlocks_, lock))
        {
            return false;
        }
        // A failed try-lock means a reader or writer still holds the lock; it stays listed and
        // false is returned.
        if (pthread_rwlock_trywrlock(lock) != 0)
        {
            ReportHeld("DestroyRWLock");
            return false;
        }
        pthread_rwlock_unlock(lock);
        pthread_rwlock_destroy(lock);
        Unlist(rwlocks_, lock);
    }
    delete lock;
    return true;
}

bool ThreadManager::ReadLock(pthread_rwlock_t* lock)
{
    return lock != nullptr && pthread_rwlock_rdlock(lock) == 0;
}

bool ThreadManager::WriteLock(pthread_rwlock_t* lock)
{
    return lock != nullptr && pthread_rwlock_wrlock(lock) == 0;
}

bool ThreadManager::TryWriteLock(pthread_rwlock_t* lock)
{
    return lock != nullptr && pthread_rwlock_trywrlock(lock) == 0;
}

bool ThreadManager::UnlockRWLock(pthread_rwlock_t* lock)
{
    return lock != nullptr && pthread_rwlock_unlock(lock) == 0;
}

// ---------------------------------------------------------------------------
// Condition variables

pthread_cond_t* ThreadManager::CreateCondition()
{
    auto* condition = new ("PAL_ThreadManager", __LINE__) pthread_cond_t;
    if (pthread_cond_init(condition, nullptr) != 0)
    {
        delete condition;
        return nullptr;
    }
    ScopedLock lock(mutex_);
    conditions_.push_back(condition);
    return condition;
}

bool ThreadManager::DestroyCondition(pthread_cond_t* condition)
{
    if (condition == nullptr)
    {
        return false;
    }
    {
        ScopedLock lock(mutex_);
        // Unlisting first means the destructor can no longer reach this condition.
        if (!Unlist(conditions_, condition))
        {
            return false;
        }
    }
    pthread_cond_broadcast(condition);
    pthread_cond_destroy(condition);
    delete condition;
    return true;
}

bool ThreadManager::WaitCondition(pthread_cond_t* condition, pthread_mutex_t* mutex)
{
    return condition != nullptr && mutex != nullptr && pthread_cond_wait(condition, mutex) == 0;
}

bool ThreadManager::WaitConditionFor(pthread_cond_t* condition, pthread_mutex_t* mutex, double milliseconds)
{
    if (condition == nullptr || mutex == nullptr)
    {
        return false;
    }
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    // Negative waits clamp to 0. Example: 1500.5 ms becomes 1500500000 ns, which adds 1 s and
    // 500500000 ns.
    const auto nanoseconds = static_cast<long long>(std::max(0.0, milliseconds) * 1.0e6);
    until.tv_sec += static_cast<time_t>(nanoseconds / 1000000000LL);
    until.tv_nsec += static_cast<long>(nanoseconds % 1000000000LL);
    // Carries a second when the nanosecond sum reaches one billion.
    if (until.tv_nsec >= 1000000000L)
    {
        ++until.tv_sec;
        until.tv_nsec -= 1000000000L;
    }
    // The deadline is on the monotonic clock, so wall-clock changes do not move it. Returns false
    // on timeout or error.
    return pthread_cond_clockwait(condition, mutex, CLOCK_MONOTONIC, &until) == 0;
}

bool ThreadManager::SignalCondition(pthread_cond_t* condition, bool broadcast)
{
    if (condition == nullptr)
    {
        return false;
    }
    return (broadcast ? pthread_cond_broadcast(condition) : pthread_cond_signal(condition)) == 0;
}

// ---------------------------------------------------------------------------
// Start-up wiring: the start guard makes the allocator mutex through the
// first manager and stops every managed thread before dropping it.

namespace
{

// Made through the first manager, whose destructor recognises this mutex and skips it while the
// memory manager still uses it.
pthread_mutex_t* CreateAllocatorMutex()
{
    return ThreadManager::GetFirst().CreateMutex(ThreadManager::NormalMutex);
}

void DestroyAllocatorMutex(pthread_mutex_t* mutex)
{
    ThreadManager::GetFirst().DestroyMutex(mutex);
}

// Runs during static initialization of this file, before any call through the hooks.
struct Installer
{
    Installer()
    {
        // The second manager is made after the first, so it is destroyed
        // before it at exit.
        ThreadManager::GetFirst();
        ThreadManager::GetSecond();
        // The hooks give the core start-up code its allocator mutex and a way to stop every
        // managed thread.
        Core::StartupHooks hooks;
        hooks.createMutex = &CreateAllocatorMutex;
        hooks.destroyMutex = &DestroyAllocatorMutex;
        hooks.stopThreads = &ThreadManager::StopEveryThread;
        Core::SetStartupHooks(hooks);
    }
};

const Installer g_installer;

} // namespace

} // namespace PAL
