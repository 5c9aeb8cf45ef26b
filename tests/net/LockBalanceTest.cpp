// The socket engine's scoped locks: a guard lets its lock go once whatever
// path leaves it, the per-thread count of held locks comes back to zero
// after the session's operations, and the lock-balance walk stops on a lock
// left held.
#include "SessionSupport.h"

#include "net/Network_Locks.h"

#include "core/Core_Assert.h"

namespace lock_balance_test
{

using NetTest::Recorder;
using NetTest::SessionTest;
using Network::MutexGuard;
using Network::RWLockGuard;
using Network::LockBalance::HeldByThisThread;

using NetworkLocks = SessionTest;

TEST_F(NetworkLocks, AGuardLetsItsLockGoOnceOnEveryPath)
{
    PAL::ThreadManager threads;
    pthread_mutex_t* mutex = threads.CreateMutex(PAL::ThreadManager::NormalMutex);
    pthread_rwlock_t* lock = threads.CreateRWLock();
    ASSERT_NE(mutex, nullptr);
    ASSERT_NE(lock, nullptr);
    {
        MutexGuard guard(threads, mutex);
        ASSERT_TRUE(guard.Held());
        EXPECT_EQ(HeldByThisThread(), 1);
        guard.Unlock();
        guard.Unlock();
        EXPECT_EQ(HeldByThisThread(), 0) << "let go once, however often asked";
    }
    for (const RWLockGuard::Mode mode : {RWLockGuard::Read, RWLockGuard::Write})
    {
        {
            const RWLockGuard guard(threads, lock, mode);
            ASSERT_TRUE(guard.Held());
            const MutexGuard inner(threads, mutex);
            EXPECT_EQ(HeldByThisThread(), 2);
        }
        EXPECT_EQ(HeldByThisThread(), 0);
        ASSERT_TRUE(threads.TryWriteLock(lock)) << "the scope's end let the lock go";
        threads.UnlockRWLock(lock);
    }
    // A lock that could not be taken is neither held nor let go.
    const MutexGuard none(threads, nullptr);
    EXPECT_FALSE(none.Held());
    EXPECT_EQ(HeldByThisThread(), 0);
    threads.DestroyRWLock(lock);
    threads.DestroyMutex(mutex);
}

// Every public operation, on its success and its refusal paths, returns
// with no lock held by the caller.
TEST_F(NetworkLocks, TheSessionsOperationsReturnHoldingNoLock)
{
    Recorder& host = Rec();
    Recorder& client = Rec();
    Pair pair;
    ASSERT_TRUE(Connect(pair, host, client, Network::NonBlockingOption));
    EXPECT_EQ(HeldByThisThread(), 0);
    Network::NetAddress address;
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"send", [&] { pair.client->Send(3, 7, "hi", 2, pair.hostAddress); }},
        {"send to a stranger", [&] { pair.client->Send(3, 7, "hi", 2, Loopback(9)); }},
        {"send on no channel", [&] { pair.client->Send(99, 7, "hi", 2, pair.hostAddress); }},
        {"channel twice", [&] { pair.client->CreateChannel(3, Network::StreamSocket, Loopback(), 0, 0); }},
        {"addresses",
         [&] { pair.client->GetChannelAddress(3, address), pair.client->GetPeerAddress(3, address); }},
        {"flags", [&] { pair.client->SetChannelFlags(3, Network::WatchedFlag); }},
        {"connect twice", [&] { pair.client->Connect(3, pair.hostAddress); }},
        {"pump",
         [&] {
             PumpUntil({pair.host, pair.client}, [&] { return host.Count(Network::MessageReceived) > 0; });
         }},
        {"close", [&] { pair.host->CloseConnection(2, pair.clientAddress, true); }},
        {"close again", [&] { pair.host->CloseConnection(2, pair.clientAddress, false); }},
    };
    for (const auto& [name, operation] : operations)
    {
        operation();
        EXPECT_EQ(HeldByThisThread(), 0) << name;
    }
}

TEST_F(NetworkLocks, TheWalkStopsOnALockLeftHeld)
{
    Network::LockBalance::ExpectNone("a test with no lock held");
    EXPECT_DEATH(
        {
            PAL::ThreadManager threads;
            pthread_mutex_t* mutex = threads.CreateMutex(PAL::ThreadManager::NormalMutex);
            const MutexGuard forgotten(threads, mutex);
            Network::LockBalance::ExpectNone("the planted break");
        },
        "1 lock\\(s\\) held by this thread at the planted break");
#if ENGINE_VALIDATE_ENABLED
    // Trees built with the validation switch run the walk where the engine
    // hands an event to its handler.
    EXPECT_DEATH(
        {
            PAL::ThreadManager threads;
            pthread_mutex_t* mutex = threads.CreateMutex(PAL::ThreadManager::NormalMutex);
            const MutexGuard forgotten(threads, mutex);
            Network::SocketEvent event;
            Network::EventQueue::Dispatch([](Network::SocketEvent&) { return true; }, event);
        },
        "held by this thread at an event handed to its handler");
#endif
}

} // namespace lock_balance_test
