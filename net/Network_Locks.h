#pragma once

#include "pal/PAL_ThreadManager.h"

#include <pthread.h>

namespace Network
{

// Scoped holds on the socket engine's locks: each guard takes its lock when
// made (Held() says whether it got it) and lets it go when it ends, or at
// Unlock(), once. No path can leave a lock held or let it go twice.
//
// The guards count the locks this thread holds, so that the points where a
// thread must hold none (an event handed to its handler, the end of a public
// operation, the top of a network thread pass) can say so.
namespace LockBalance
{

// Locks of the socket engine this thread holds now.
int HeldByThisThread();
// Checks that this thread holds none; stops the program when it does.
// `where` names the point in the message.
void ExpectNone(const char* where);
// For the guards only.
void Took();
void LetGo();

} // namespace LockBalance

class MutexGuard
{
public:
    MutexGuard(PAL::ThreadManager& threads, pthread_mutex_t* mutex)
        : threads_(threads), mutex_(mutex), held_(mutex != nullptr && threads.LockMutex(mutex))
    {
        if (held_)
        {
            LockBalance::Took();
        }
    }
    ~MutexGuard() { Unlock(); }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;

    bool Held() const { return held_; }
    pthread_mutex_t* Mutex() const { return mutex_; }
    void Unlock()
    {
        if (held_)
        {
            held_ = false;
            LockBalance::LetGo();
            threads_.UnlockMutex(mutex_);
        }
    }

private:
    PAL::ThreadManager& threads_;
    pthread_mutex_t* mutex_;
    bool held_;
};

// A hold of the session's read-write lock, for reading or for writing.
class RWLockGuard
{
public:
    enum Mode
    {
        Read,
        Write,
    };

    RWLockGuard(PAL::ThreadManager& threads, pthread_rwlock_t* lock, Mode mode)
        : threads_(threads), lock_(lock),
          held_(lock != nullptr && (mode == Read ? threads.ReadLock(lock) : threads.WriteLock(lock)))
    {
        if (held_)
        {
            LockBalance::Took();
        }
    }
    ~RWLockGuard() { Unlock(); }
    RWLockGuard(const RWLockGuard&) = delete;
    RWLockGuard& operator=(const RWLockGuard&) = delete;

    bool Held() const { return held_; }
    void Unlock()
    {
        if (held_)
        {
            held_ = false;
            LockBalance::LetGo();
            threads_.UnlockRWLock(lock_);
        }
    }

private:
    PAL::ThreadManager& threads_;
    pthread_rwlock_t* lock_;
    bool held_;
};

} // namespace Network
