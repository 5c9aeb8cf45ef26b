/*
 * Exercises PAL::ThreadManager threads: an init callback runs, then a main callback until the stop
 * flag is raised. A stop cuts a sleep short, a thread record outlives its thread, and a thread
 * that ignores its stop is handed to the second manager when its own manager is destroyed. It also
 * checks that mutexes, read-write locks and conditions are counted per manager, refused when null,
 * foreign or still held, and that a condition wakes a waiter. Threads share state with the test
 * through their argument pointer, and tests poll that state with WaitFor instead of joining.
 */
#include "pal/PAL_ThreadManager.h"

#include "core/Core_Clock.h"
#include "core/Core_Startup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace thread_manager_test
{

using PAL::Thread;
using PAL::ThreadManager;

// Threads allocate, so every test holds a start guard: the allocator mutex
// then serialises them with the main thread.
class ThreadManagerTest : public ::testing::Test
{
protected:
    Core::Startup guard_;
};

template <typename Predicate> bool WaitFor(Predicate predicate, int limitMs = 5000)
{
    // Polls the predicate about every millisecond until it holds. It returns false after limitMs,
    // so a test fails instead of hanging; the first check comes before any wait.
    const double start = Core::GetMilliseconds();
    while (!predicate())
    {
        if (Core::GetMilliseconds() - start > limitMs)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct SleepProbe
{
    std::atomic<bool> sleeping{false};
    // Starts true, so reading false proves that Sleep reported an interrupted sleep.
    std::atomic<bool> result{true};
    std::atomic<double> returnedAt{0.0};
};

constexpr std::uint32_t LongSleepMs = 120000;

void SleepLong(Thread* thread)
{
    auto* probe = static_cast<SleepProbe*>(thread->GetArgument());
    probe->sleeping = true;
    // Passing the record lets a raised stop end the sleep early, with false returned.
    probe->result = Thread::Sleep(LongSleepMs, thread);
    probe->returnedAt = Core::GetMilliseconds();
}

// The sleep is two minutes long, so its end within the wait below can only
// be the stop's doing, however slowly a loaded machine runs the thread.
TEST_F(ThreadManagerTest, StopRaisedDuringSleepEndsIt)
{
    ThreadManager manager;
    SleepProbe probe;
    Thread* thread = manager.CreateThread(
        nullptr, &SleepLong, &probe, ThreadManager::GetPriority(ThreadManager::PriorityLevel::Normal), false);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(WaitFor([&] { return probe.sleeping.load(); }));
    // Most likely inside the sleep by now; a stop raised just before it
    // must end the sleep as well, so the verdict does not hang on this.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double raisedAt = Core::GetMilliseconds();
    manager.StopThread(thread, false);
    // Allowed up to a minute, half the sleep, so a stop that failed to end the sleep shows as a
    // failed wait here.
    ASSERT_TRUE(WaitFor([&] { return manager.GetThreadCount() == 0; }, 60000));

    EXPECT_FALSE(probe.result.load());
    // The record of a stopped thread reports -1 as its result.
    EXPECT_EQ(thread->GetResult(), -1);
    // With LongSleepMs at 120000, the sleep must have returned less than 60000 ms after the stop
    // was raised.
    EXPECT_LT(probe.returnedAt.load() - raisedAt, LongSleepMs / 2.0);
}

struct Counter
{
    std::atomic<int> initCalls{0};
    std::atomic<int> passes{0};
    std::atomic<bool> sawArgument{false};
};

void CountInit(Thread* thread)
{
    static_cast<Counter*>(thread->GetArgument())->initCalls++;
}

void CountUntilStopped(Thread* thread)
{
    auto* counter = static_cast<Counter*>(thread->GetArgument());
    counter->sawArgument = true;
    while (Thread::IsRunning(thread))
    {
        counter->passes++;
        // Allocation from a managed thread goes through the allocator mutex.
        delete new int(counter->passes.load());
        // The record is passed, so a raised stop ends this 1 ms sleep early.
        Thread::Sleep(1, thread);
    }
}

TEST_F(ThreadManagerTest, ThreadRunsInitThenMainUntilStopped)
{
    ThreadManager manager;
    Counter counter;
    // CountInit runs once, then CountUntilStopped; both receive the same Counter through the
    // argument.
    Thread* thread = manager.CreateThread(&CountInit, &CountUntilStopped, &counter, 0, true);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->GetOwner(), &manager);
    // More than three passes shows that the main loop repeats, not only that it started.
    ASSERT_TRUE(WaitFor([&] { return counter.passes.load() > 3; }));
    EXPECT_EQ(manager.GetThreadCount(), 1u);
    EXPECT_EQ(counter.initCalls.load(), 1);

    manager.StopThread(thread, true);
    ASSERT_TRUE(WaitFor([&] { return manager.GetThreadCount() == 0; }));
    // The flag stays readable on the record after the thread has left the manager's list.
    EXPECT_TRUE(thread->IsStopRequested());
    EXPECT_EQ(thread->GetResult(), -1);

    // The record outlives its thread: stopping it again is harmless.
    manager.StopThread(thread, true);
    manager.StopThread(nullptr, true);
    EXPECT_FALSE(Thread::IsRunning(nullptr));
}

TEST_F(ThreadManagerTest, ZeroSleepAndSleepWithoutRecordIgnoreStopFlags)
{
    ThreadManager manager;
    Counter counter;
    Thread* thread = manager.CreateThread(nullptr, &CountUntilStopped, &counter, 0, true);
    ASSERT_NE(thread, nullptr);
    manager.StopThread(thread, false);
    ASSERT_TRUE(WaitFor([&] { return manager.GetThreadCount() == 0; }));

    // The thread has ended with its stop flag raised, yet a zero sleep still reports true, and a
    // sleep without a record waits its full time.
    EXPECT_TRUE(Thread::Sleep(0, thread));
    EXPECT_TRUE(Thread::Sleep(0));
    const double start = Core::GetMilliseconds();
    EXPECT_TRUE(Thread::Sleep(15));
    // Allows half a millisecond of clock granularity below the 15 ms asked for.
    EXPECT_GE(Core::GetMilliseconds() - start, 14.5);
    // With the record, the raised flag makes the sleep return false.
    EXPECT_FALSE(Thread::Sleep(15, thread));
}

struct Stubborn
{
    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
};

// Ignores its stop flag until released, then behaves.
void IgnoreStopUntilReleased(Thread* thread)
{
    auto* stubborn = static_cast<Stubborn*>(thread->GetArgument());
    stubborn->started = true;
    // std::this_thread sleeps do not look at the stop flag, so a stop alone cannot end this loop.
    while (!stubborn->release.load())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    while (Thread::IsRunning(thread))
    {
        Thread::Sleep(1, thread);
    }
}

TEST_F(ThreadManagerTest, StragglerIsHandedToTheSecondManagerAfterAboutHalfASecond)
{
    ThreadManager& second = ThreadManager::GetSecond();
    // The second manager is shared by the process, so its count is compared with a baseline.
    const std::size_t secondBefore = second.GetThreadCount();
    Stubborn stubborn;
    auto* manager = new ThreadManager();
    Thread* thread = manager->CreateThread(nullptr, &IgnoreStopUntilReleased, &stubborn, 0, true);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(WaitFor([&] { return stubborn.started.load(); }));

    const double start = Core::GetMilliseconds();
    // The destructor stops the thread and waits about half a second, then hands the still-running
    // thread to the second manager.
    delete manager;
    const double waited = Core::GetMilliseconds() - start;
    EXPECT_GE(waited, 450.0);
    EXPECT_LT(waited, 2000.0);

    EXPECT_EQ(thread->GetOwner(), &second);
    EXPECT_TRUE(thread->IsStopRequested());
    EXPECT_EQ(second.GetThreadCount(), secondBefore + 1);

    // Once it looks at its flag, the second manager's stop ends it and the
    // record leaves the second manager's list.
    stubborn.release = true;
    // The record leaves the second manager's list once the thread ends.
    ASSERT_TRUE(WaitFor([&] { return second.GetThreadCount() == secondBefore; }));
    EXPECT_EQ(thread->GetResult(), -1);
}

TEST_F(ThreadManagerTest, NullHandlesAreRefused)
{
    ThreadManager manager;
    // Every call given a null handle returns false.
    EXPECT_FALSE(manager.LockMutex(nullptr));
    EXPECT_FALSE(manager.UnlockMutex(nullptr));
    EXPECT_FALSE(manager.DestroyMutex(nullptr));
    EXPECT_FALSE(manager.ReadLock(nullptr));
    EXPECT_FALSE(manager.WriteLock(nullptr));
    EXPECT_FALSE(manager.TryWriteLock(nullptr));
    EXPECT_FALSE(manager.UnlockRWLock(nullptr));
    EXPECT_FALSE(manager.DestroyRWLock(nullptr));
    EXPECT_FALSE(manager.SignalCondition(nullptr, false));
    EXPECT_FALSE(manager.SignalCondition(nullptr, true));
    EXPECT_FALSE(manager.DestroyCondition(nullptr));
    // Real objects for the calls where only the other argument is null.
    pthread_mutex_t* mutex = manager.CreateMutex(ThreadManager::NormalMutex);
    pthread_cond_t* condition = manager.CreateCondition();
    EXPECT_FALSE(manager.WaitCondition(nullptr, mutex));
    EXPECT_FALSE(manager.WaitCondition(condition, nullptr));
    // A mutex kind value the manager does not accept yields no mutex.
    EXPECT_EQ(manager.CreateMutex(7), nullptr);
}

TEST_F(ThreadManagerTest, LocksAreListedUntilDestroyed)
{
    ThreadManager manager;
    ThreadManager other;
    pthread_mutex_t* normal = manager.CreateMutex(ThreadManager::NormalMutex);
    pthread_mutex_t* recursive = manager.CreateMutex(ThreadManager::RecursiveMutex);
    pthread_mutex_t* checked = manager.CreateMutex(ThreadManager::ErrorCheckMutex);
    pthread_rwlock_t* rwlock = manager.CreateRWLock();
    pthread_cond_t* condition = manager.CreateCondition();
    ASSERT_TRUE(normal && recursive && checked && rwlock && condition);
    EXPECT_EQ(manager.GetMutexCount(), 3u);
    EXPECT_EQ(manager.GetRWLockCount(), 1u);
    EXPECT_EQ(manager.GetConditionCount(), 1u);

    // A recursive mutex may be locked twice by the same thread and needs two unlocks.
    EXPECT_TRUE(manager.LockMutex(recursive));
    EXPECT_TRUE(manager.LockMutex(recursive));
    EXPECT_TRUE(manager.UnlockMutex(recursive));
    EXPECT_TRUE(manager.UnlockMutex(recursive));
    EXPECT_TRUE(manager.LockMutex(checked));
    EXPECT_FALSE(manager.LockMutex(checked)); // relocking reports the deadlock
    EXPECT_TRUE(manager.UnlockMutex(checked));
    // Two read locks may be held at once, and a read holder makes a write try fail.
    EXPECT_TRUE(manager.ReadLock(rwlock));
    EXPECT_TRUE(manager.ReadLock(rwlock));
    EXPECT_FALSE(manager.TryWriteLock(rwlock));
    EXPECT_TRUE(manager.UnlockRWLock(rwlock));
    EXPECT_TRUE(manager.UnlockRWLock(rwlock));
    EXPECT_TRUE(manager.TryWriteLock(rwlock));
    EXPECT_TRUE(manager.UnlockRWLock(rwlock));
    // Signalling with no waiter still succeeds.
    EXPECT_TRUE(manager.SignalCondition(condition, false));

    // A lock belongs to the manager that made it.
    EXPECT_FALSE(other.DestroyMutex(normal));
    EXPECT_TRUE(manager.DestroyMutex(normal));
    EXPECT_TRUE(manager.DestroyRWLock(rwlock));
    EXPECT_TRUE(manager.DestroyCondition(condition));
    // The recursive and error-checking mutexes stay listed.
    EXPECT_EQ(manager.GetMutexCount(), 2u);
    EXPECT_EQ(manager.GetRWLockCount(), 0u);
    EXPECT_EQ(manager.GetConditionCount(), 0u);
    // The rest goes with the manager.
}

struct Holder
{
    ThreadManager* manager = nullptr;
    pthread_mutex_t* mutex = nullptr;
    pthread_rwlock_t* rwlock = nullptr;
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
};

void HoldLocks(Thread* thread)
{
    auto* holder = static_cast<Holder*>(thread->GetArgument());
    // Taken on the worker thread, so the main thread's destroy calls below meet locks held
    // elsewhere.
    holder->manager->LockMutex(holder->mutex);
    EXPECT_TRUE(holder->manager->ReadLock(holder->rwlock));
    holder->holding = true;
    while (!holder->release.load())
    {
        // Sleeps without the record; only release ends this loop.
        Thread::Sleep(1);
    }
    holder->manager->UnlockRWLock(holder->rwlock);
    holder->manager->UnlockMutex(holder->mutex);
    holder->holding = false;
}

TEST_F(ThreadManagerTest, HeldLocksAreNeitherUnlockedNorDestroyed)
{
    ThreadManager manager;
    Holder holder;
    holder.manager = &manager;
    holder.mutex = manager.CreateMutex(ThreadManager::NormalMutex);
    holder.rwlock = manager.CreateRWLock();
    ASSERT_NE(manager.CreateThread(nullptr, &HoldLocks, &holder, 0, true), nullptr);
    ASSERT_TRUE(WaitFor([&] { return holder.holding.load(); }));

    // Refusals are reported on stderr, naming the refusing method; the capture collects that
    // report.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(manager.DestroyMutex(holder.mutex));
    EXPECT_FALSE(manager.DestroyRWLock(holder.rwlock));
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("DestroyMutex"), std::string::npos);
    EXPECT_NE(report.find("DestroyRWLock"), std::string::npos);
    // Refused locks stay listed.
    EXPECT_EQ(manager.GetMutexCount(), 1u);
    EXPECT_EQ(manager.GetRWLockCount(), 1u);

    // The owner still holds and releases them normally.
    holder.release = true;
    ASSERT_TRUE(WaitFor([&] { return manager.GetThreadCount() == 0; }));
    EXPECT_FALSE(holder.holding.load());
    // Once the thread has unlocked and ended, both destroys succeed.
    EXPECT_TRUE(manager.DestroyMutex(holder.mutex));
    EXPECT_TRUE(manager.DestroyRWLock(holder.rwlock));
}

struct Handshake
{
    ThreadManager* manager = nullptr;
    pthread_mutex_t* mutex = nullptr;
    pthread_cond_t* condition = nullptr;
    bool ready = false; // guarded by mutex
    bool done = false;  // guarded by mutex
};

void WaitForReady(Thread* thread)
{
    auto* shake = static_cast<Handshake*>(thread->GetArgument());
    shake->manager->LockMutex(shake->mutex);
    // Loops on the flag, not on a single wait, so a spurious wake-up or a signal sent before the
    // wait changes nothing.
    while (!shake->ready)
    {
        // Releases the mutex while waiting and holds it again on return.
        shake->manager->WaitCondition(shake->condition, shake->mutex);
    }
    shake->done = true;
    // Broadcast, waking the main thread that waits for done.
    shake->manager->SignalCondition(shake->condition, true);
    shake->manager->UnlockMutex(shake->mutex);
}

TEST_F(ThreadManagerTest, ConditionWakesAWaiter)
{
    ThreadManager manager;
    Handshake shake;
    shake.manager = &manager;
    shake.mutex = manager.CreateMutex(ThreadManager::NormalMutex);
    shake.condition = manager.CreateCondition();
    ASSERT_NE(manager.CreateThread(nullptr, &WaitForReady, &shake, 0, true), nullptr);

    // ready is set under the mutex, so the worker either sees it before waiting or is already
    // waiting when the signal comes.
    ASSERT_TRUE(manager.LockMutex(shake.mutex));
    shake.ready = true;
    EXPECT_TRUE(manager.SignalCondition(shake.condition, false));
    // The worker sets done and signals with the mutex held, so this wait cannot miss it.
    while (!shake.done)
    {
        ASSERT_TRUE(manager.WaitCondition(shake.condition, shake.mutex));
    }
    ASSERT_TRUE(manager.UnlockMutex(shake.mutex));
}

TEST(ThreadPriorities, LevelsAreOrderedAndZeroUnderSchedOther)
{
    using Level = ThreadManager::PriorityLevel;
    // Under SCHED_OTHER, Linux allows only priority 0, so all five levels map to 0.
    const std::int32_t levels[] = {
        ThreadManager::GetPriority(Level::Lowest), ThreadManager::GetPriority(Level::Low),
        ThreadManager::GetPriority(Level::Normal), ThreadManager::GetPriority(Level::High),
        ThreadManager::GetPriority(Level::Highest)};
    for (std::int32_t level : levels)
    {
        EXPECT_EQ(level, 0);
    }
}

} // namespace thread_manager_test
