/*
 * Carries socket events from the threads that produce them to the owner's handler through one
 * deque guarded by mutex_. Producers add events with Push or PushAll through PushWith. Consumers
 * take from the front with TakeFront and pass each event to Dispatch, which settles its backlog
 * share and frees a received message unless the handler keeps it. Start picks who consumes: the
 * owner's Pump, a dispatcher thread running DispatcherMain, or that thread starting one
 * EventThreadMain per event, counted under threadMutex_. Stop refuses further pushes and waits for
 * those threads.
 */
#include "net/Network_EventQueue.h"

#include "net/Network_Message.h"

#include "core/Core_Assert.h"
#include "core/Core_Clock.h"
#include "net/Network_Locks.h"
#include "pal/PAL_ThreadManager.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace Network
{

namespace
{

// The argument of one event thread in mode 2.
struct EventJob
{
    // Non-owning, so the queue must outlive the thread; Stop's wait for the running count provides
    // that.
    EventQueue* queue;
    // A copy of the taken event, so the message buffer passes to the event thread with it.
    SocketEvent event;
};

} // namespace

void SocketEvent::AttachMessage(std::uint8_t* buffer, std::uint32_t total)
{
    // The event takes over the buffer and the payload points into it past the 8-byte header: a
    // 20-byte message gives a 12-byte payload.
    message = buffer;
    length = total;
    const MessageHeader header = ReadHeader(buffer);
    messageId = header.id;
    payload = buffer + HeaderSize;
    payloadSize = total - HeaderSize;
}

void SocketEvent::Settle()
{
    if (backlog)
    {
        // The reset below makes later calls do nothing, so the share is given back once however
        // often Settle runs.
        backlog->fetch_sub(backlogBytes);
        backlog.reset();
        backlogBytes = 0;
    }
}

void SocketEvent::FreeMessage()
{
    Network::FreeMessage(message);
    message = nullptr;
    length = 0;
    messageId = NoMessageId;
    payload = nullptr;
    payloadSize = 0;
}

EventQueue::~EventQueue()
{
    // Stop comes first, so no thread can still take or dispatch events while the leftover buffers
    // are freed here.
    Stop();
    for (SocketEvent& event : events_)
    {
        event.FreeMessage();
    }
    Release();
}

void EventQueue::Release()
{
    if (threads_ == nullptr)
    {
        return;
    }
    threads_->DestroyCondition(pushed_);
    threads_->DestroyCondition(threadCondition_);
    threads_->DestroyMutex(threadMutex_);
    threads_->DestroyMutex(mutex_);
    pushed_ = nullptr;
    threadCondition_ = nullptr;
    threadMutex_ = nullptr;
    mutex_ = nullptr;
}

bool EventQueue::Start(PAL::ThreadManager& threads, EventHandler handler, bool threaded,
                       std::uint32_t maxThreads, std::int32_t priority, std::uint32_t waitMs)
{
    if (mutex_ != nullptr)
    {
        return false;
    }
    threads_ = &threads;
    mutex_ = threads.CreateMutex(PAL::ThreadManager::NormalMutex);
    threadMutex_ = threads.CreateMutex(PAL::ThreadManager::NormalMutex);
    threadCondition_ = threads.CreateCondition();
    pushed_ = threads.CreateCondition();
    // Any failure destroys what was made and leaves mutex_ null, so the queue stays unstarted and
    // Start can be tried again.
    if (mutex_ == nullptr || threadMutex_ == nullptr || threadCondition_ == nullptr || pushed_ == nullptr)
    {
        Release();
        return false;
    }
    handler_ = std::move(handler);
    maxThreads_ = maxThreads;
    priority_ = priority;
    waitMs_ = waitMs;
    // threaded=false gives Pumped whatever maxThreads is. threaded with maxThreads 4 gives
    // ThreadPerEvent with at most 4 event threads; threaded with 0 gives Dispatcher.
    mode_ = !threaded ? Pumped : (maxThreads > 0 ? ThreadPerEvent : Dispatcher);
    stopped_ = false;
    if (mode_ != Pumped)
    {
        // Cleared before the thread exists, so Stop waits for the thread to set it on its way out.
        dispatcherEnded_ = false;
        dispatcher_ = threads.CreateThread(nullptr, &DispatcherMain, this, 0, true);
        if (dispatcher_ == nullptr)
        {
            stopped_ = true;
            dispatcherEnded_ = true;
            Release();
            return false;
        }
    }
    return true;
}

template <typename Append>
bool EventQueue::PushWith(PAL::Thread* pushingThread, Append&& append)
{
    // A stop request on the pushing thread refuses the event before locking, and the caller keeps
    // its buffer.
    if (mutex_ == nullptr || (pushingThread != nullptr && pushingThread->IsStopRequested()))
    {
        return false;
    }
    MutexGuard guard(*threads_, mutex_);
    const bool accepted = !stopped_;
    if (accepted)
    {
        append();
        // Stored under the mutex after the append, so a TakeFront that reads non-zero finds the
        // event once it locks.
        queued_.store(events_.size(), std::memory_order_release);
    }
    // A pump sets pumpWaiting_ only under this lock, after finding the queue empty. A push made
    // before that finds no waiter, and the pump sees its event instead.
    const bool wake = accepted && pumpWaiting_;
    guard.Unlock();
    if (wake)
    {
        // Signalled after unlocking, so the woken pump does not at once block on mutex_.
        threads_->SignalCondition(pushed_, false);
    }
    return accepted;
}

bool EventQueue::Push(const SocketEvent& event, PAL::Thread* pushingThread)
{
    return PushWith(pushingThread, [&] { events_.push_back(event); });
}

bool EventQueue::PushAll(std::vector<SocketEvent>& events, PAL::Thread* pushingThread)
{
    if (events.empty())
    {
        // No lock is taken for an empty list; the result comes only from the checks PushWith makes
        // before locking.
        return mutex_ != nullptr && (pushingThread == nullptr || !pushingThread->IsStopRequested());
    }
    const bool accepted = PushWith(pushingThread,
                                   [&]
                                   {
                                       for (SocketEvent& event : events)
                                       {
                                           events_.push_back(std::move(event));
                                       }
                                   });
    if (accepted)
    {
        // Only moved-from shells remain here. On refusal the append never ran, so the caller's
        // events are untouched.
        events.clear();
    }
    return accepted;
}

bool EventQueue::TakeFront(SocketEvent& event)
{
    // The atomic count lets an idle poll skip the mutex. A stale non-zero is resolved by checking
    // events_ again under the lock.
    if (queued_.load(std::memory_order_acquire) == 0 || mutex_ == nullptr)
    {
        return false;
    }
    const MutexGuard guard(*threads_, mutex_);
    const bool taken = guard.Held() && !events_.empty();
    if (taken)
    {
        // Moved out, so the buffer and backlog pointer pass to the caller, who must dispatch or
        // free them.
        event = std::move(events_.front());
        events_.pop_front();
        queued_.store(events_.size(), std::memory_order_release);
    }
    return taken;
}

std::size_t EventQueue::GetQueued()
{
    if (mutex_ == nullptr)
    {
        return 0;
    }
    const MutexGuard guard(*threads_, mutex_);
    return guard.Held() ? events_.size() : 0;
}

void EventQueue::Dispatch(const EventHandler& handler, SocketEvent& event)
{
#if ENGINE_VALIDATE_ENABLED
    // Handlers call back into the session, which takes its locks itself.
    LockBalance::ExpectNone("an event handed to its handler");
#endif
    // Settled before the handler runs, so the backlog shrinks even when the handler keeps the
    // buffer or no handler is set.
    event.Settle();
    if (event.kind == MessageReceived)
    {
        // A handler that stores the buffer returns false and frees it later. Other kinds are never
        // freed here, whatever the handler returns.
        const bool release = !handler || handler(event);
        if (release)
        {
            event.FreeMessage();
        }
        return;
    }
    if (handler)
    {
        handler(event);
    }
}

void EventQueue::WaitForPush(double milliseconds)
{
    const MutexGuard guard(*threads_, mutex_);
    if (guard.Held() && events_.empty())
    {
        // Set only during the wait, so pushes signal only when a pump can hear it; the wait
        // releases mutex_ so pushes can get in.
        pumpWaiting_ = true;
        threads_->WaitConditionFor(pushed_, mutex_, milliseconds);
        pumpWaiting_ = false;
    }
}

void EventQueue::Pump(std::uint32_t maxMs, std::uint32_t idleMs, std::uint32_t* outDispatched,
                      std::uint32_t* outRemaining)
{
    std::uint32_t dispatched = 0;
    // Only Pumped mode dispatches here; in the threaded modes Pump just reports the counts.
    if (mode_ == Pumped && mutex_ != nullptr)
    {
        // The clock is read once per dispatched event and once per wait, not
        // on every look at the queue. `now` is the time of the last reading.
        const double start = Core::GetMilliseconds();
        const double end = start + static_cast<double>(maxMs);
        double now = start;
        double idleFrom = start;
        while (now < end)
        {
            SocketEvent event;
            if (TakeFront(event))
            {
                Dispatch(handler_, event);
                ++dispatched;
                now = Core::GetMilliseconds();
                // Each dispatch restarts the idle window, so only a gap of idleMs with no event
                // ends the pump.
                idleFrom = now;
                continue;
            }
            // With maxMs 100, idleMs 10, waitMs 3 and an empty queue at time 0, idleEnd is 10 and
            // until is min(10, 100, 3) = 3. The pump waits up to 3 ms and looks again, and leaves
            // at 10 ms if nothing came.
            const double idleEnd = idleFrom + static_cast<double>(idleMs);
            if (now >= idleEnd)
            {
                break;
            }
            // Empty before the idle limit: sleep until the next push, the
            // queue's wait time or the limit, whichever comes first, rather
            // than poll the queue. With no wait time it lasts to the limit.
            double until = std::min(idleEnd, end);
            if (waitMs_ > 0)
            {
                until = std::min(until, now + static_cast<double>(waitMs_));
            }
            // until is above now here, because now is below idleEnd and end, and waitMs_ is added
            // only when positive.
            WaitForPush(until - now);
            now = Core::GetMilliseconds();
        }
    }
    if (outDispatched != nullptr)
    {
        *outDispatched = dispatched;
    }
    if (outRemaining != nullptr)
    {
        *outRemaining = static_cast<std::uint32_t>(GetQueued());
    }
}

void EventQueue::DispatchRemaining()
{
    SocketEvent event;
    while (TakeFront(event))
    {
        Dispatch(handler_, event);
        event = SocketEvent();
    }
}

void EventQueue::Stop()
{
    if (mutex_ == nullptr)
    {
        return;
    }
    {
        const MutexGuard guard(*threads_, mutex_);
        // From here every push fails, so producers keep the buffers of events they could not
        // queue.
        stopped_ = true;
    }
    if (dispatcher_ == nullptr)
    {
        return;
    }
    threads_->StopThread(dispatcher_, false);
    {
        const MutexGuard guard(*threads_, threadMutex_);
        // Both are needed: the dispatcher can end while event threads it started are still in
        // their handlers.
        while (!dispatcherEnded_ || runningThreads_ > 0)
        {
            threads_->WaitCondition(threadCondition_, threadMutex_);
        }
    }
    dispatcher_ = nullptr;
}

void EventQueue::DispatcherMain(PAL::Thread* thread)
{
    auto* queue = static_cast<EventQueue*>(thread->GetArgument());
    PAL::ThreadManager& threads = *queue->threads_;
    while (PAL::Thread::IsRunning(thread))
    {
        SocketEvent event;
        if (queue->mode_ == ThreadPerEvent)
        {
            // Checked before taking, so an event is not taken when no thread may start and stays
            // queued for a later pass.
            bool room = false;
            {
                const MutexGuard guard(threads, queue->threadMutex_);
                room = queue->runningThreads_ < queue->maxThreads_;
            }
            if (room && queue->TakeFront(event))
            {
                // Held here until the event's thread takes it over.
                std::unique_ptr<EventJob> job(new (std::nothrow) EventJob{queue, event});
                {
                    const MutexGuard guard(threads, queue->threadMutex_);
                    // Counted before the thread exists, so Stop cannot miss a thread that is just
                    // starting, and the cap covers it.
                    ++queue->runningThreads_;
                }
                if (job != nullptr && threads.CreateThread(nullptr, &EventThreadMain, job.get(),
                                                           queue->priority_, true) != nullptr)
                {
                    job.release();
                }
                else
                {
                    // No thread for it: dispatch here rather than lose it.
                    Dispatch(queue->handler_, event);
                    const MutexGuard guard(threads, queue->threadMutex_);
                    --queue->runningThreads_;
                }
                continue;
            }
        }
        else if (queue->TakeFront(event))
        {
            // Dispatcher mode: one event at a time on this thread, so the handler sees events in
            // push order.
            Dispatch(queue->handler_, event);
            continue;
        }
        // Reached when nothing was taken: the queue was empty or, in ThreadPerEvent, every slot
        // was busy.
        PAL::Thread::Sleep(queue->waitMs_, thread);
    }
    const MutexGuard guard(threads, queue->threadMutex_);
    // Set under threadMutex_, so Stop's loop cannot miss it between its check and its wait.
    queue->dispatcherEnded_ = true;
    threads.SignalCondition(queue->threadCondition_, true);
}

void EventQueue::EventThreadMain(PAL::Thread* thread)
{
    std::unique_ptr<EventJob> job(static_cast<EventJob*>(thread->GetArgument()));
    EventQueue* queue = job->queue;
    Dispatch(queue->handler_, job->event);
    job.reset();
    PAL::ThreadManager& threads = *queue->threads_;
    const MutexGuard guard(threads, queue->threadMutex_);
    // The count drops only after the handler returns, so Stop cannot return while a handler is
    // still running.
    --queue->runningThreads_;
    threads.SignalCondition(queue->threadCondition_, true);
}

} // namespace Network
