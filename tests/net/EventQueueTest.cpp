/*
 * Drives EventQueue in its pumped mode, where the caller's Pump runs the handler, and in its
 * threaded modes, where threads from the ThreadManager run it. Events carry buffers from
 * AllocateMessage, and the handler's return value settles their ownership: true lets the queue
 * free the buffer, false leaves it with the handler. The tests check dispatch order, Pump's time
 * and idle limits, waking on a push, and batch pushes through PushAll. They also check that after
 * Stop a push is refused and the event stays the caller's to free.
 */
#include "net/Network_EventQueue.h"
#include "net/Network_Message.h"

#include "NetTestSupport.h"

#include "core/Core_Clock.h"
#include "core/Core_Startup.h"
#include "pal/PAL_ThreadManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace event_queue_test
{

using Network::EventQueue;
using Network::SocketEvent;

// Builds a MessageReceived event that owns a fresh buffer holding a message with the given id and
// a two-byte payload; the caller must either push it or free it.
SocketEvent DataEvent(std::uint32_t id)
{
    const NetTest::Bytes bytes = NetTest::MakeMessage(id, {1, 2});
    std::uint8_t* buffer = Network::AllocateMessage(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer);
    SocketEvent event;
    event.kind = Network::MessageReceived;
    event.AttachMessage(buffer, static_cast<std::uint32_t>(bytes.size()));
    return event;
}

// Startup is declared first, so it is constructed before the thread manager and destroyed after
// it.
class EventQueueTest : public ::testing::Test
{
protected:
    Core::Startup guard_;
    PAL::ThreadManager threads_;
};

TEST_F(EventQueueTest, PumpedQueueDispatchesInOrderAndFreesUnlessTheHandlerKeeps)
{
    std::vector<std::uint32_t> ids;
    std::uint8_t* kept = nullptr;
    EventQueue queue;
    // With the third argument false the queue runs in Pumped mode and calls the handler only
    // inside Pump.
    ASSERT_TRUE(queue.Start(
        threads_,
        [&](SocketEvent& event)
        {
            ids.push_back(event.messageId);
            // Returning false for message 2 keeps its buffer, which the test reads and frees
            // itself below.
            if (event.messageId == 2)
            {
                kept = event.message;
                return false;
            }
            return true;
        },
        false, 0, 0, 0));
    EXPECT_EQ(queue.GetMode(), EventQueue::Pumped);
    for (std::uint32_t id = 1; id <= 3; ++id)
    {
        ASSERT_TRUE(queue.Push(DataEvent(id)));
    }
    SocketEvent other;
    other.kind = Network::ChannelCreated;
    ASSERT_TRUE(queue.Push(other));
    std::uint32_t dispatched = 0;
    // Seeded with 9 so the check shows that Pump wrote the count.
    std::uint32_t remaining = 9;
    queue.Pump(1000, 0, &dispatched, &remaining);
    EXPECT_EQ(dispatched, 4u);
    EXPECT_EQ(remaining, 0u);
    // The ChannelCreated event carries no message, so its id reads as NoMessageId.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 3, Network::NoMessageId}));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(Network::ReadHeader(kept).id, 2u);
    Network::FreeMessage(kept);

    queue.Stop();
    SocketEvent late = DataEvent(4);
    // After Stop the push is refused, and the event's buffer is still the caller's to free.
    EXPECT_FALSE(queue.Push(late));
    late.FreeMessage();
}

TEST_F(EventQueueTest, PumpStopsAtItsTimeLimitWithEventsLeft)
{
    EventQueue queue;
    ASSERT_TRUE(queue.Start(
        threads_,
        [](SocketEvent&)
        {
            // Each dispatch takes 20 ms, so a 30 ms limit lets through at least one of the ten but
            // not all of them.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return true;
        },
        false, 0, 0, 0));
    for (std::uint32_t id = 0; id < 10; ++id)
    {
        ASSERT_TRUE(queue.Push(DataEvent(id)));
    }
    std::uint32_t dispatched = 0;
    std::uint32_t remaining = 0;
    queue.Pump(30, 0, &dispatched, &remaining);
    EXPECT_GE(dispatched, 1u);
    EXPECT_LT(dispatched, 10u);
    // Dispatched plus remaining accounts for every event pushed.
    EXPECT_EQ(dispatched + remaining, 10u);
    // Drains what the time limit left, so no buffer outlives the test.
    queue.DispatchRemaining();
    EXPECT_EQ(queue.GetQueued(), 0u);
}

TEST_F(EventQueueTest, EventPushedWhilePumpIdlesIsDispatchedInThatPump)
{
    std::vector<std::uint32_t> ids;
    EventQueue queue;
    ASSERT_TRUE(queue.Start(
        threads_,
        [&](SocketEvent& event)
        {
            ids.push_back(event.messageId);
            return true;
        },
        false, 0, 0, 0));
    // The pump sleeps while the queue is empty; a push must wake it before
    // its idle limit ends the call.
    std::thread pusher(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_TRUE(queue.Push(DataEvent(7)));
        });
    std::uint32_t dispatched = 0;
    // The 1000 ms idle allowance is far longer than the 20 ms before the push, so this single call
    // should see the event.
    queue.Pump(60000, 1000, &dispatched);
    pusher.join();
    EXPECT_EQ(dispatched, 1u);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{7}));
}

TEST_F(EventQueueTest, BatchesKeepTheirOrderWakeAnIdlePumpAndStayTheCallersWhenRefused)
{
    std::vector<std::uint32_t> ids;
    EventQueue queue;
    ASSERT_TRUE(queue.Start(
        threads_,
        [&](SocketEvent& event)
        {
            ids.push_back(event.messageId);
            return true;
        },
        false, 0, 0, 0));
    ASSERT_TRUE(queue.Push(DataEvent(1)));
    std::vector<SocketEvent> none;
    // An empty batch is accepted.
    EXPECT_TRUE(queue.PushAll(none));
    // The batch lands behind the single push, while the pump waits for it.
    std::thread pusher(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::vector<SocketEvent> batch{DataEvent(2), DataEvent(3), DataEvent(4)};
            EXPECT_TRUE(queue.PushAll(batch));
            // A successful PushAll empties the caller's vector, taking the events over.
            EXPECT_TRUE(batch.empty());
        });
    std::uint32_t dispatched = 0;
    const double start = Core::GetMilliseconds();
    // A Pump can return from idling before the batch lands, so calls repeat until all four are
    // dispatched or 10 s have passed.
    while (dispatched < 4 && Core::GetMilliseconds() - start < 10000)
    {
        std::uint32_t now = 0;
        queue.Pump(60000, 500, &now);
        dispatched += now;
    }
    pusher.join();
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 3, 4}));

    queue.Stop();
    std::vector<SocketEvent> late{DataEvent(5), DataEvent(6)};
    EXPECT_FALSE(queue.PushAll(late));
    // A refused batch stays whole and in order, so the caller frees each event.
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late[1].messageId, 6u);
    for (SocketEvent& event : late)
    {
        event.FreeMessage();
    }
}

TEST_F(EventQueueTest, ThreadedModesDispatchEveryEvent)
{
    struct Case
    {
        std::uint32_t maxThreads;
        EventQueue::Mode mode;
    };
    // Threaded with a limit of 0 is expected to give Dispatcher, and with a limit of 3
    // ThreadPerEvent.
    for (const Case& c : {Case{0, EventQueue::Dispatcher}, Case{3, EventQueue::ThreadPerEvent}})
    {
        std::mutex mutex;
        std::vector<std::uint32_t> ids;
        EventQueue queue;
        ASSERT_TRUE(queue.Start(
            threads_,
            [&](SocketEvent& event)
            {
                std::lock_guard<std::mutex> lock(mutex);
                ids.push_back(event.messageId);
                return true;
            },
            true, c.maxThreads, 0, 1));
        EXPECT_EQ(queue.GetMode(), c.mode);
        for (std::uint32_t id = 0; id < 50; ++id)
        {
            ASSERT_TRUE(queue.Push(DataEvent(id)));
        }
        const double start = Core::GetMilliseconds();
        for (;;)
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Waits for all 50 events or 10 s, reading under the same lock the handler takes.
                if (ids.size() == 50 || Core::GetMilliseconds() - start > 10000)
                {
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        queue.Stop();
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_EQ(ids.size(), 50u);
        // Push order is checked only in Dispatcher mode.
        if (c.mode == EventQueue::Dispatcher)
        {
            for (std::uint32_t id = 0; id < 50; ++id)
            {
                EXPECT_EQ(ids[id], id);
            }
        }
    }
}

} // namespace event_queue_test
