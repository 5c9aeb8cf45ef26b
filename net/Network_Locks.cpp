/*
 * Keeps a thread-local count of socket engine locks held, raised and lowered by the lock guards,
 * so ExpectNone can report and stop at any point where a lock is still held.
 */
#include "net/Network_Locks.h"

#include "core/Core_Assert.h"

#include <cstdio>

namespace Network
{

namespace
{

thread_local int t_held = 0;

} // namespace

namespace LockBalance
{

int HeldByThisThread()
{
    return t_held;
}

void Took()
{
    ++t_held;
}

void LetGo()
{
    ENGINE_ASSERT(t_held > 0);
    --t_held;
}

void ExpectNone(const char* where)
{
    if (t_held != 0)
    {
        std::fprintf(stderr, "socket engine: %d lock(s) held by this thread at %s\n", t_held, where);
    }
    ENGINE_CHECK(t_held == 0 && "a socket engine lock is held where none may be");
}

} // namespace LockBalance

} // namespace Network
