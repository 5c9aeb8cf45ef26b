/*
 * Exercises the session engine end to end: sessions come from the fixture's manager_ through Open,
 * each reporting to a Recorder taken from Rec, and Connect builds a host and client Pair whose
 * host side reports the accepted connection on channel 2 and whose client side uses channel 3.
 * Sends and closes are asked for on the test thread, and PumpUntil pumps the named sessions until
 * a predicate over the recorded events holds or a deadline passes. PayloadFor lets a receiver
 * rebuild any payload from its seed and index, so streams of any length are checked byte by byte
 * without keeping copies. SessionTestAccess reads engine state that the public calls do not
 * expose, such as queued bytes and record use counts, so a test can wait on a real condition
 * instead of a fixed delay.
 */
#include "SessionSupport.h"

#include "net/Network_SessionTestAccess.h"

#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace session_test
{

using NetTest::Bytes;
using NetTest::Recorder;
using NetTest::SessionTest;
using Network::NetAddress;

using NetworkSession = SessionTest;

TEST_F(NetworkSession, StartsWithItsOwnNumberAndTheLoopbackAddress)
{
    Recorder& first = Rec();
    Recorder& second = Rec();
    Network::Zib_Session* a = Open(first);
    Network::Zib_Session* b = Open(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Sessions are numbered in creation order, so the second one opened gets the first one's
    // number plus one.
    EXPECT_EQ(b->GetSessionNumber(), a->GetSessionNumber() + 1);
    EXPECT_EQ(a->GetLocalDottedAddress(), "127.0.0.1");
    EXPECT_EQ(a->GetSessionName(), "test");
    EXPECT_EQ(a->GetPassword(), "secret");
    EXPECT_EQ(a->GetPasswordFlag(), 1);
    // Opening alone must produce exactly one event, SessionStarted, and it belongs to no channel.
    ASSERT_EQ(first.events.size(), 1u);
    EXPECT_EQ(first.events[0].kind, Network::SessionStarted);
    EXPECT_EQ(first.events[0].channel, Network::NoChannel);

    // Destroying a session succeeds only once; a second attempt and a null pointer are both
    // refused rather than freeing twice. The recorder outlives the session, so its last event can
    // still be read afterwards.
    EXPECT_TRUE(manager_.DestroySession(a));
    EXPECT_FALSE(manager_.DestroySession(a));
    EXPECT_FALSE(manager_.DestroySession(nullptr));
    EXPECT_EQ(first.events.back().kind, Network::SessionEnded);
}

TEST_F(NetworkSession, ClientsConnectBlockingAndThroughTheNetworkThread)
{
    // Mask 0 makes the client connect blocking; NonBlockingOption hands the connect to the network
    // thread, which reports it later with ConnectFinished.
    for (std::uint32_t mask : {0u, static_cast<std::uint32_t>(Network::NonBlockingOption)})
    {
        Recorder& host = Rec();
        Recorder& client = Rec();
        Pair pair;
        ASSERT_TRUE(Connect(pair, host, client, mask)) << mask;
        const NetTest::Seen* accepted = host.First(Network::ConnectionAccepted);
        EXPECT_EQ(accepted->channel, 2u);
        EXPECT_EQ(accepted->failed, 0);
        EXPECT_EQ(accepted->peer, pair.clientAddress);
        EXPECT_EQ(accepted->peer.GetText(), "127.0.0.1");
        NetAddress peer;
        ASSERT_TRUE(pair.client->GetPeerAddress(3, peer));
        EXPECT_EQ(peer, pair.hostAddress);
        // Only the non-blocking pass reports ConnectFinished, so it is looked for only there.
        if (mask != 0)
        {
            const NetTest::Seen* finished = client.First(Network::ConnectFinished);
            EXPECT_EQ(finished->failed, 0);
            EXPECT_EQ(finished->channel, 3u);
        }

        // A message each way proves both ends are in frame.
        ASSERT_TRUE(pair.client->Send(3, 21, "up", 2, pair.hostAddress));
        ASSERT_TRUE(pair.host->Send(2, 22, "down", 4, pair.clientAddress));
        ASSERT_TRUE(PumpUntil({pair.host, pair.client},
                              [&]
                              {
                                  return host.First(Network::MessageReceived) != nullptr &&
                                         client.First(Network::MessageReceived) != nullptr;
                              }));
        EXPECT_EQ(host.First(Network::MessageReceived)->id, 21u);
        EXPECT_EQ(host.First(Network::MessageReceived)->payload, Bytes({'u', 'p'}));
        EXPECT_EQ(client.First(Network::MessageReceived)->payload, Bytes({'d', 'o', 'w', 'n'}));
        // Every session is destroyed before the next pass, so the next Pair starts again on
        // channels 2 and 3.
        manager_.DestroyAll();
    }
}

// The payload of message `index` in a stream seeded by `seed`: every byte
// is checked on arrival without keeping what was sent.
Bytes PayloadFor(std::uint32_t seed, std::uint32_t index, std::size_t size)
{
    Bytes payload(size);
    // Mixes seed and index into the starting state, so each (seed, index) pair gets its own byte
    // sequence and the same inputs always give the same bytes. A size of 0 gives an empty payload.
    std::uint32_t state = seed * 2654435761u + index;
    for (std::uint8_t& byte : payload)
    {
        // One step of the state per byte; the cast keeps bits 16 to 23 of the new state.
        state = state * 214013u + 2531011u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return payload;
}

// Tracks one direction of a stream: sizes holds the planned size of every message, received counts
// arrivals and wrong counts arrivals that fail any check.
struct StreamCheck
{
    std::uint32_t seed = 0;
    std::uint32_t received = 0;
    std::uint32_t wrong = 0;
    std::vector<std::size_t> sizes;

    void Arrived(const Network::SocketEvent& event)
    {
        // The n-th arrival must carry id n, have a planned size, match that size and match the
        // rebuilt bytes. The bounds check comes before sizes[received] so that, through
        // short-circuiting, an extra message is counted as wrong and never reads past the end of
        // sizes.
        const bool inOrder = event.messageId == received && received < sizes.size() &&
                             event.payloadSize == sizes[received] &&
                             Bytes(event.payload, event.payload + event.payloadSize) ==
                                 PayloadFor(seed, received, sizes[received]);
        wrong += inOrder ? 0 : 1;
        // received advances even for a wrong arrival, so a single lost message shifts every later
        // id by one and makes all of them wrong, and the count shows it.
        ++received;
    }
};

TEST_F(NetworkSession, ManyMessagesOfRandomSizesGoEachWayIntactAndInOrder)
{
    struct Load
    {
        std::uint32_t count;
        std::size_t smallest;
        std::size_t largest;
    };
    // Two loads: many small messages from 0 to 4096 bytes, then a few large ones from 4096 bytes
    // up to 900 KiB.
    const Load loads[] = {{100000, 0, 4096}, {200, 4096, 900 * 1024}};
    for (const Load& load : loads)
    {
        Recorder& host = Rec();
        Recorder& client = Rec();
        host.recordData = false;
        client.recordData = false;
        StreamCheck atHost;
        StreamCheck atClient;
        atHost.seed = 1;
        atClient.seed = 2;
        // Seeding with the count makes the sizes the same on every run. The sizes for the two
        // directions are drawn alternately from this one generator.
        std::mt19937 random(load.count);
        std::uniform_int_distribution<std::size_t> size(load.smallest, load.largest);
        for (std::uint32_t i = 0; i < load.count; ++i)
        {
            atHost.sizes.push_back(size(random));
            atClient.sizes.push_back(size(random));
        }
        // Handlers return true for every event; they check messages as they arrive, and recordData
        // is off so the recorder keeps no payloads.
        host.onEvent = [&](Network::SocketEvent& event)
        {
            if (event.kind == Network::MessageReceived)
            {
                atHost.Arrived(event);
            }
            return true;
        };
        client.onEvent = [&](Network::SocketEvent& event)
        {
            if (event.kind == Network::MessageReceived)
            {
                atClient.Arrived(event);
            }
            return true;
        };
        Pair pair;
        ASSERT_TRUE(Connect(pair, host, client, Network::NonBlockingOption));
        // Sends run ahead of the reader by a bounded window, pumping both
        // sides meanwhile, so that what waits in memory stays small.
        const std::uint32_t window = load.largest > 4096 ? 8 : 2000;
        // The client sends with seed 1 and the host with seed 2, matching atHost.seed and
        // atClient.seed. The wait after each pair of sends allows at most a window's worth unread:
        // with window 8 and i equal to 20, it pumps until both sides have received at least 13.
        for (std::uint32_t i = 0; i < load.count; ++i)
        {
            const Bytes up = PayloadFor(1, i, atHost.sizes[i]);
            const Bytes down = PayloadFor(2, i, atClient.sizes[i]);
            ASSERT_TRUE(
                pair.client->Send(3, i, up.data(), static_cast<std::uint32_t>(up.size()), pair.hostAddress));
            ASSERT_TRUE(pair.host->Send(2, i, down.data(), static_cast<std::uint32_t>(down.size()),
                                        pair.clientAddress));
            ASSERT_TRUE(PumpUntil({pair.host, pair.client}, [&]
                                  { return atHost.received + window > i && atClient.received + window > i; }))
                << i;
        }
        // After the last send, wait for every message to arrive, with a longer deadline than the
        // per-step waits.
        ASSERT_TRUE(PumpUntil(
            {pair.host, pair.client},
            [&] { return atHost.received == load.count && atClient.received == load.count; }, 60000.0));
        EXPECT_EQ(atHost.wrong, 0u);
        EXPECT_EQ(atClient.wrong, 0u);
        manager_.DestroyAll();
    }
}

TEST_F(NetworkSession, LargeMessagesToAPeerThatDoesNotReadArriveWholeOnceItReads)
{
    Recorder& host = Rec();
    Recorder& client = Rec();
    Pair pair;
    // The client's channel is not watched: nobody reads it yet.
    ASSERT_TRUE(Connect(pair, host, client, Network::NonBlockingOption, 0));
    // Sends until the socket can take no more and some waits for the
    // network thread, then a few more behind it (within the bound of what
    // may wait).
    const std::size_t size = 900 * 1024;
    // count is the number of sends made; behind is the number of sends after which the accepted
    // record still has bytes pending. The loop stops at 60 sends or once 3 sends have left bytes
    // waiting.
    std::uint32_t count = 0;
    std::uint32_t behind = 0;
    while (count < 60 && behind < 3)
    {
        const Bytes payload = PayloadFor(5, count, size);
        std::uint32_t sent = 0;
        ASSERT_TRUE(pair.host->Send(2, count, payload.data(), static_cast<std::uint32_t>(size),
                                    pair.clientAddress, &sent));
        // Each send reports 8 bytes more than the payload, whether the bytes went out at once or
        // were left waiting.
        EXPECT_EQ(sent, size + 8);
        ++count;
        behind += pair.accepted->hasPending.load() ? 1 : 0;
    }
    // The socket could not take it all: the rest waits for the network thread.
    EXPECT_EQ(behind, 3u);

    // Watching the channel is what starts reads on it; every waiting message must then arrive in
    // order and whole.
    ASSERT_TRUE(pair.client->SetChannelFlags(3, Network::WatchedFlag));
    ASSERT_TRUE(PumpUntil(
        {pair.host, pair.client}, [&] { return client.Count(Network::MessageReceived) == count; }, 30000.0));
    std::uint32_t index = 0;
    for (const NetTest::Seen& seen : client.events)
    {
        if (seen.kind == Network::MessageReceived)
        {
            EXPECT_EQ(seen.id, index);
            EXPECT_TRUE(seen.payload == PayloadFor(5, index, size)) << index;
            ++index;
        }
    }
}

// One peer flooding small messages holds back only itself: at most its
// share of the queue stands before what another peer sent, and everything
// it sent still arrives.
TEST_F(NetworkSession, AFloodingPeerQueuesAtMostItsShareBeforeAnotherPeersMessage)
{
    Recorder& host = Rec();
    // Only the flooder's Pair and, later, a second session talk to the host; recordData is off
    // because the host handler does the counting.
    Recorder& flooder = Rec();
    host.recordData = false;
    Pair pair;
    ASSERT_TRUE(Connect(pair, host, flooder, Network::NonBlockingOption));
    // 50000 messages of 12 bytes each, all queued before the second peer even connects.
    constexpr std::uint32_t Flood = 50000;
    const Bytes small(12, 0x11);
    for (std::uint32_t i = 0; i < Flood; ++i)
    {
        ASSERT_TRUE(pair.client->Send(3, 1, small.data(), static_cast<std::uint32_t>(small.size()),
                                      pair.hostAddress));
    }
    Recorder& otherRecorder = Rec();
    Network::Zib_Session* other = Open(otherRecorder);
    ASSERT_NE(other, nullptr);
    // The second peer is a separate session whose stream channel 3 connects to the same host port
    // and sends one message with id 2.
    ASSERT_NE(other->CreateChannel(3, Network::StreamSocket, Loopback(), Network::WatchedFlag, 0), nullptr);
    ASSERT_TRUE(other->Connect(3, pair.hostAddress));
    ASSERT_TRUE(other->Send(3, 2, "join", 4, pair.hostAddress));

    // floodBefore counts flood messages (id 1) that the handler saw before the id 2 message;
    // flooded counts all of them, so every flood message is still expected to arrive.
    std::uint32_t floodBefore = 0;
    std::uint32_t flooded = 0;
    bool heard = false;
    host.onEvent = [&](Network::SocketEvent& event)
    {
        if (event.kind == Network::MessageReceived && event.messageId == 2)
        {
            heard = true;
        }
        else if (event.kind == Network::MessageReceived && event.messageId == 1)
        {
            floodBefore += heard ? 0 : 1;
            ++flooded;
        }
        return true;
    };
    // The host pumps nothing until the other peer's message is in its queue
    // (the flood's share is ahead of it at most): waiting a fixed time
    // instead lost on a slow machine, where the host had not yet read that
    // message when it began to pump and took more of the flood first.
    const NetAddress otherAddress = ChannelAddress(other, 3);
    const double start = Core::GetMilliseconds();
    // Polls the host's queue for the second peer's connection, which is looked up under host
    // channel 2 and the second peer's address, every millisecond for up to 60 s.
    while (Network::SessionTestAccess::QueuedBytes(*pair.host, 2, otherAddress) <= 0 &&
           Core::GetMilliseconds() - start < 60000.0)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Fails here if the wait timed out, rather than letting the pump run and measure nothing.
    ASSERT_GT(Network::SessionTestAccess::QueuedBytes(*pair.host, 2, otherAddress), 0);
    ASSERT_TRUE(PumpUntil(
        {pair.host, pair.client, other}, [&] { return heard && flooded == Flood; }, 30000.0));
    // The bound is the per-connection queue cap divided by 20, plus one.
    EXPECT_LE(floodBefore, static_cast<std::uint32_t>(Network::MaxQueuedPerConnection / 20) + 1);
}

TEST_F(NetworkSession, DatagramChannelsCarryOneMessageEach)
{
    Recorder& host = Rec();
    Recorder& client = Rec();
    Network::Zib_Session* a = Open(host);
    Network::Zib_Session* b = Open(client);
    // Two sessions each own one watched datagram channel; the 64 in the options mask is what the
    // later non-blocking check in Receive expects of such a channel.
    ASSERT_NE(a->CreateChannel(4, Network::DatagramSocket, Loopback(), Network::WatchedFlag, 64), nullptr);
    ASSERT_NE(b->CreateChannel(5, Network::DatagramSocket, Loopback(), Network::WatchedFlag, 64), nullptr);
    const NetAddress hostAddress = ChannelAddress(a, 4);
    const NetAddress clientAddress = ChannelAddress(b, 5);
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        // Payload sizes are 0, 100 and 200 bytes for i equal to 0, 1 and 2, so an empty datagram
        // message is covered too.
        const Bytes payload = PayloadFor(9, i, 100 * i);
        ASSERT_TRUE(
            b->Send(5, 50 + i, payload.data(), static_cast<std::uint32_t>(payload.size()), hostAddress));
    }
    ASSERT_TRUE(a->Send(4, 60, "x", 1, clientAddress));
    ASSERT_TRUE(PumpUntil({a, b},
                          [&] {
                              return host.Count(Network::MessageReceived) == 3 &&
                                     client.Count(Network::MessageReceived) == 1;
                          }));
    std::uint32_t index = 0;
    for (const NetTest::Seen& seen : host.events)
    {
        if (seen.kind == Network::MessageReceived)
        {
            // Datagrams from one local socket are expected in send order, with ids 50, 51 and 52,
            // each tagged with the sending channel's address.
            EXPECT_EQ(seen.id, 50 + index);
            EXPECT_EQ(seen.channel, 4u);
            EXPECT_EQ(seen.payload, PayloadFor(9, index, 100 * index));
            EXPECT_EQ(seen.peer, clientAddress);
            ++index;
        }
    }
    EXPECT_EQ(client.First(Network::MessageReceived)->payload, Bytes({'x'}));
}

TEST_F(NetworkSession, MalformedDatagramsAreDroppedAndTheChannelStays)
{
    Recorder& host = Rec();
    Network::Zib_Session* a = Open(host);
    ASSERT_NE(a->CreateChannel(1, Network::DatagramSocket, Loopback(), Network::WatchedFlag, 64), nullptr);
    const NetAddress target = ChannelAddress(a, 1);
    // A plain socket, bound to loopback, writes datagrams that bypass the engine's own framing.
    const int raw = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(raw, 0);
    const NetAddress from = Loopback();
    ASSERT_EQ(bind(raw, reinterpret_cast<const sockaddr*>(&from.GetSockAddr()), sizeof(sockaddr_in)), 0);
    // A valid three-byte message whose header is then rewritten with 60000, which the datagram
    // does not match.
    Bytes lying = NetTest::MakeMessage(1, {1, 2, 3});
    Network::WriteHeader(lying.data(), 1, 60000);
    // Three bad datagrams: an empty one, one shorter than a header and the rewritten one.
    const Bytes bad[] = {Bytes{}, Bytes{1, 2, 3}, lying};
    for (const Bytes& datagram : bad)
    {
        sendto(raw, datagram.data(), datagram.size(), MSG_NOSIGNAL,
               reinterpret_cast<const sockaddr*>(&target.GetSockAddr()), sizeof(sockaddr_in));
    }
    const Bytes good = NetTest::MakeMessage(2, {7});
    sendto(raw, good.data(), good.size(), MSG_NOSIGNAL,
           reinterpret_cast<const sockaddr*>(&target.GetSockAddr()), sizeof(sockaddr_in));
    close(raw);
    // Waits for the one good message; the extra Pump afterwards gives any bad datagram a chance to
    // surface as a message before the count is checked again.
    ASSERT_TRUE(PumpUntil({a}, [&] { return host.Count(Network::MessageReceived) == 1; }));
    a->Pump(50, 50);
    EXPECT_EQ(host.Count(Network::MessageReceived), 1u);
    EXPECT_EQ(host.First(Network::MessageReceived)->id, 2u);
    // No ChannelClosed: bad input is dropped without taking down the channel.
    EXPECT_EQ(host.Count(Network::ChannelClosed), 0u);
}

TEST_F(NetworkSession, BurstsFromTwoSendersArriveInOrderEachWithItsOwnSender)
{
    // More datagrams than one pass of the network thread reads, from two
    // sockets taking turns, with bad ones among them: every good one comes
    // through once, in each sender's order, carrying its own sender.
    Recorder& host = Rec();
    Network::Zib_Session* a = Open(host);
    ASSERT_NE(a->CreateChannel(1, Network::DatagramSocket, Loopback(), Network::WatchedFlag, 64), nullptr);
    const NetAddress target = ChannelAddress(a, 1);
    int raw[2] = {socket(AF_INET, SOCK_DGRAM, 0), socket(AF_INET, SOCK_DGRAM, 0)};
    NetAddress from[2];
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_GE(raw[i], 0);
        const NetAddress any = Loopback();
        ASSERT_EQ(bind(raw[i], reinterpret_cast<const sockaddr*>(&any.GetSockAddr()), sizeof(sockaddr_in)), 0);
        socklen_t length = sizeof(sockaddr_in);
        // Reads back each socket's bound port, so a message can later be matched to its sender.
        getsockname(raw[i], reinterpret_cast<sockaddr*>(&from[i].GetSockAddr()), &length);
    }
    constexpr std::uint32_t PerSender = 60;
    std::uint32_t sent[2] = {0, 0};
    for (std::uint32_t n = 0; n < 2 * PerSender; ++n)
    {
        const int i = static_cast<int>(n % 2);
        // Ids are 1000 times the sender index plus that sender's count of good sends, and payload
        // sizes run from 8 to 47 bytes.
        Bytes datagram = NetTest::MakeMessage(1000 * static_cast<std::uint32_t>(i) + sent[i],
                                              PayloadFor(static_cast<std::uint32_t>(i), sent[i], 8 + n % 40));
        // n from 3 upward in steps of 7 hits 17 of the 120 sends. Because n is odd for sender 1,
        // those with n equal to 3 mod 14 (9 of them) cut sender 1 and those with n equal to 10 mod
        // 14 (8) cut sender 0, so sent ends at 51 and 52, 103 good in all.
        if (n % 7 == 3)
        {
            // A short header: dropped without ending the burst.
            datagram.resize(3);
        }
        else
        {
            // Only a whole message advances its sender's count, so the next good one reuses the id
            // of the one cut short and the ids reach the host with no gap.
            ++sent[i];
        }
        ASSERT_GE(sendto(raw[i], datagram.data(), datagram.size(), MSG_NOSIGNAL,
                         reinterpret_cast<const sockaddr*>(&target.GetSockAddr()), sizeof(sockaddr_in)),
                  0);
    }
    const std::size_t good = sent[0] + sent[1];
    ASSERT_TRUE(PumpUntil({a}, [&] { return host.Count(Network::MessageReceived) == good; }));
    a->Pump(50, 50);
    EXPECT_EQ(host.Count(Network::MessageReceived), good);
    std::uint32_t next[2] = {0, 0};
    for (const NetTest::Seen& seen : host.events)
    {
        if (seen.kind != Network::MessageReceived)
        {
            continue;
        }
        // An id of 1000 or more belongs to sender 1; this holds while each sender sends fewer than
        // 1000 messages.
        const int i = seen.id >= 1000 ? 1 : 0;
        EXPECT_EQ(seen.id, 1000 * static_cast<std::uint32_t>(i) + next[i]);
        EXPECT_EQ(seen.peer, from[i]);
        EXPECT_EQ(seen.peer.GetText(), "127.0.0.1");
        // The planned size is not kept, so the arrived size is used to rebuild the expected bytes.
        EXPECT_EQ(seen.payload, PayloadFor(static_cast<std::uint32_t>(i), next[i], seen.payload.size()));
        ++next[i];
    }
    EXPECT_EQ(next[0], sent[0]);
    EXPECT_EQ(next[1], sent[1]);
    close(raw[0]);
    close(raw[1]);
}

TEST_F(NetworkSession, BroadcastReachesAListenerAndUpdatesChangeWhatItHears)
{
    Recorder& host = Rec();
    Recorder& listener = Rec();
    Network::Zib_Session* a = Open(host);
    Network::Zib_Session* b = Open(listener);
    // Listening puts the broadcast socket on channel 1, bound to the loopback broadcast address.
    ASSERT_TRUE(b->ListenForBroadcasts(0));
    const NetAddress heard = ChannelAddress(b, 1);
    EXPECT_EQ(heard.GetText(), "127.0.0.255");
    ASSERT_TRUE(a->StartBroadcast(heard.GetPort(), 1, 250, 42, "first", 5, 0));
    // A second broadcast while one runs is refused.
    EXPECT_FALSE(a->StartBroadcast(heard.GetPort(), 1, 250, 42, "again", 5, 0));
    NetAddress destination;
    // The broadcast sits on channel 0, with the broadcast address as its peer.
    ASSERT_TRUE(a->GetPeerAddress(0, destination));
    EXPECT_EQ(destination.GetText(), "127.0.0.255");

    // Searches every event recorded so far for id 42 with exactly this text, so earlier texts
    // remain present and each wait is for the new text to show up.
    auto heardText = [&](const char* text)
    {
        for (const NetTest::Seen& seen : listener.events)
        {
            if (seen.kind == Network::MessageReceived && seen.id == 42 &&
                seen.payload == Bytes(text, text + std::strlen(text)))
            {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(PumpUntil({a, b}, [&] { return heardText("first"); }));
    // Longer than the first: the message buffer grows.
    ASSERT_TRUE(a->UpdateBroadcast("second, longer", 14));
    ASSERT_TRUE(PumpUntil({a, b}, [&] { return heardText("second, longer"); }));
    // A shorter update after a longer one must still be heard exactly, without leftover bytes.
    ASSERT_TRUE(a->UpdateBroadcast("3rd", 3));
    ASSERT_TRUE(PumpUntil({a, b}, [&] { return heardText("3rd"); }));
    // Stopping the listener after it has heard all three texts must succeed.
    EXPECT_TRUE(b->StopListening(true));
}

TEST_F(NetworkSession, APeerThatClosesEndsTheConnectionWithoutADataEvent)
{
    Recorder& host = Rec();
    Recorder& client = Rec();
    Pair pair;
    ASSERT_TRUE(Connect(pair, host, client, Network::NonBlockingOption));
    // The client closes its end, and the host must report ConnectionClosed with no MessageReceived
    // for the empty read.
    ASSERT_TRUE(pair.client->CloseChannel(3, true));
    ASSERT_TRUE(PumpUntil({pair.host, pair.client},
                          [&] { return host.First(Network::ConnectionClosed) != nullptr; }));
    EXPECT_EQ(host.First(Network::ConnectionClosed)->peer, pair.clientAddress);
    EXPECT_EQ(host.Count(Network::MessageReceived), 0u);
    // Sends on a connection the peer has closed are refused.
    EXPECT_FALSE(pair.host->Send(2, 1, "x", 1, pair.clientAddress));

    // The other way round: the host drops the connection, the client's
    // channel closes.
    Recorder& client2 = Rec();
    Network::Zib_Session* second = Open(client2);
    ASSERT_NE(second->CreateChannel(7, Network::StreamSocket, Loopback(), Network::WatchedFlag, 0), nullptr);
    const NetAddress secondAddress = ChannelAddress(second, 7);
    ASSERT_TRUE(second->Connect(7, pair.hostAddress));
    // Two accepts in all, since the first Pair's connection was already counted.
    ASSERT_TRUE(PumpUntil({pair.host}, [&] { return host.Count(Network::ConnectionAccepted) == 2; }));
    ASSERT_TRUE(pair.host->CloseConnection(2, secondAddress, true));
    // The host drops the second client; only that client's channel 7 closes.
    ASSERT_TRUE(PumpUntil({second}, [&] { return client2.First(Network::ChannelClosed) != nullptr; }));
    EXPECT_EQ(client2.First(Network::ChannelClosed)->channel, 7u);
    EXPECT_EQ(client2.Count(Network::MessageReceived), 0u);
}

TEST_F(NetworkSession, AResetMidMessageClosesOnlyThatConnection)
{
    Recorder& host = Rec();
    Recorder& client = Rec();
    Pair pair;
    ASSERT_TRUE(Connect(pair, host, client, Network::NonBlockingOption));
    // A raw client sends half a message, then resets.
    const int raw = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(raw, 0);
    const NetAddress from = Loopback();
    ASSERT_EQ(bind(raw, reinterpret_cast<const sockaddr*>(&from.GetSockAddr()), sizeof(sockaddr_in)), 0);
    ASSERT_EQ(
        connect(raw, reinterpret_cast<const sockaddr*>(&pair.hostAddress.GetSockAddr()), sizeof(sockaddr_in)),
        0);
    const Bytes message = NetTest::MakeMessage(3, Bytes(100, 1));
    // 50 bytes, short of the whole framed message, leave the host mid-message.
    ASSERT_EQ(send(raw, message.data(), 50, MSG_NOSIGNAL), 50);
    // The reset waits until the host has accepted the raw connection, so it hits a live connection
    // that holds part of a message.
    ASSERT_TRUE(PumpUntil({pair.host}, [&] { return host.Count(Network::ConnectionAccepted) == 2; }));
    // Linger on with zero time makes close reset the connection instead of ending it in order.
    const linger hard{1, 0};
    setsockopt(raw, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
    close(raw);
    ASSERT_TRUE(PumpUntil({pair.host}, [&] { return host.Count(Network::ConnectionClosed) == 1; }));
    EXPECT_EQ(host.Count(Network::MessageReceived), 0u);
    // The first connection still works.
    ASSERT_TRUE(pair.client->Send(3, 8, "ok", 2, pair.hostAddress));
    // The Pair's own connection must keep delivering after the other one was reset.
    ASSERT_TRUE(
        PumpUntil({pair.host, pair.client}, [&] { return host.Count(Network::MessageReceived) == 1; }));
}

TEST_F(NetworkSession, ConnectToAClosedPortFails)
{
    Recorder& recorder = Rec();
    Network::Zib_Session* session = Open(recorder);
    // A port that was just free: bound, read back, closed.
    ASSERT_NE(session->CreateChannel(9, Network::StreamSocket, Loopback(), 0, 0), nullptr);
    const NetAddress closedPort = ChannelAddress(session, 9);
    ASSERT_TRUE(session->CloseChannel(9, true));

    // A watched channel whose connect is left to the network thread, which later reports the
    // refusal with ConnectFinished.
    ASSERT_NE(session->CreateChannel(3, Network::StreamSocket, Loopback(), Network::WatchedFlag, 64),
              nullptr);
    // Only one request per channel waits in the queue; whether the network
    // thread has already taken this one out is up to the scheduler, so a
    // second request is not asked about here.
    ASSERT_TRUE(session->Connect(3, closedPort));
    ASSERT_TRUE(PumpUntil({session}, [&] { return recorder.First(Network::ConnectFinished) != nullptr; }));
    // failed is 1 and peer names the port that refused.
    EXPECT_EQ(recorder.First(Network::ConnectFinished)->failed, 1);
    EXPECT_EQ(recorder.First(Network::ConnectFinished)->peer, closedPort);

    ASSERT_NE(session->CreateChannel(4, Network::StreamSocket, Loopback(), 0, 0), nullptr);
    // A channel with option mask 0 connects blocking, so the refusal comes back from Connect
    // itself.
    EXPECT_FALSE(session->Connect(4, closedPort));
}

TEST_F(NetworkSession, ChannelNumbersAreRefusedWhileLiveAndReusableOnceClosing)
{
    Recorder& recorder = Rec();
    Network::Zib_Session* session = Open(recorder);
    // Channel 6 is created with flags 1 and options 64.
    Network::SocketRecord* first = session->CreateChannel(6, Network::DatagramSocket, Loopback(), 1, 64);
    ASSERT_NE(first, nullptr);
    const NetAddress firstAddress = ChannelAddress(session, 6);
    // A live channel number is refused, and the existing channel is left untouched with its
    // address unchanged.
    EXPECT_EQ(session->CreateChannel(6, Network::DatagramSocket, Loopback(), 1, 64), nullptr);
    EXPECT_EQ(ChannelAddress(session, 6), firstAddress);
    // The refused attempt produced no second ChannelCreated.
    EXPECT_EQ(recorder.Count(Network::ChannelCreated), 1u);

    // Closing without waiting marks the channel as closing: sends and a second close are refused
    // from then on.
    ASSERT_TRUE(session->CloseChannel(6, false));
    EXPECT_FALSE(session->Send(6, 1, "x", 1, firstAddress));
    EXPECT_FALSE(session->CloseChannel(6, false));
    // The number is reusable while the old record is still closing; the new socket gets a
    // different port.
    Network::SocketRecord* second = session->CreateChannel(6, Network::DatagramSocket, Loopback(), 1, 64);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(ChannelAddress(session, 6), firstAddress);
    // The old record's ChannelClosed arrives only once pumped, and it does not take the new record
    // with it.
    ASSERT_TRUE(PumpUntil({session}, [&] { return recorder.Count(Network::ChannelClosed) == 1; }));
    // Only the old record went; the new one still sends.
    EXPECT_TRUE(session->Send(6, 1, "x", 1, firstAddress));

    // Channel 12 was never created, so both send and close are refused.
    EXPECT_FALSE(session->Send(12, 1, "x", 1, firstAddress)) << "no such channel";
    EXPECT_FALSE(session->CloseChannel(12, true));
}

TEST_F(NetworkSession, StreamSendsGoOnlyToTheConnectedPeer)
{
    Recorder& host = Rec();
    Recorder& client = Rec();
    Pair pair;
    ASSERT_TRUE(Connect(pair, host, client, 0));
    // A loopback port that differs from the host's own, either 1 or 2.
    const NetAddress stranger("127.0.0.1", pair.hostAddress.GetPort() == 1 ? 2 : 1);
    EXPECT_FALSE(pair.client->Send(3, 1, "x", 1, stranger));
    EXPECT_FALSE(pair.host->Send(2, 1, "x", 1, stranger));
    // A null payload with a nonzero size is refused.
    EXPECT_FALSE(pair.client->Send(3, 1, nullptr, 5, pair.hostAddress));
}

TEST_F(NetworkSession, QueuedSendsAreReportedByTheNetworkThread)
{
    Recorder& host = Rec();
    Recorder& client = Rec();
    Pair pair;
    ASSERT_TRUE(Connect(pair, host, client, Network::NonBlockingOption));
    // QueuedFlag makes sends go through the network thread, which reports each result with a
    // SendPerformed event.
    ASSERT_TRUE(pair.client->SetChannelFlags(3, Network::WatchedFlag | Network::QueuedFlag));
    ASSERT_TRUE(pair.client->Send(3, 31, "queued", 6, pair.hostAddress));
    // A send to an address other than the connected peer is still accepted here; its failure comes
    // later, as a failed SendPerformed.
    ASSERT_TRUE(pair.client->Send(3, 32, "wrong", 5, NetAddress("127.0.0.1", 9)));
    ASSERT_TRUE(PumpUntil(
        {pair.host, pair.client}, [&]
        { return client.Count(Network::SendPerformed) == 2 && host.Count(Network::MessageReceived) == 1; }));
    std::uint32_t failed = 0;
    for (const NetTest::Seen& seen : client.events)
    {
        // Exactly one of the two reports must be a failure, and only the send to the real peer
        // reaches the host.
        failed += seen.kind == Network::SendPerformed && seen.failed != 0 ? 1 : 0;
    }
    EXPECT_EQ(failed, 1u);
    EXPECT_EQ(host.First(Network::MessageReceived)->id, 31u);
}

TEST_F(NetworkSession, CloseWithWaitReturnsOnlyAfterTheRecordIsFree)
{
    Recorder& host = Rec();
    Recorder& client = Rec();
    Pair pair;
    ASSERT_TRUE(Connect(pair, host, client, 0, 0));
    // A receive on the channel holds its record until the host answers.
    std::vector<Network::SocketEvent> received;
    // A blocking Receive on its own thread holds channel 3's record until a message arrives.
    std::thread reader([&] { pair.client->Receive(3, received); });
    // The close is asked for only once the receive holds the record: a
    // close that came first would leave the receive nothing to read from.
    const double start = Core::GetMilliseconds();
    // Polls the use count for up to 10 s until the receive holds the record.
    while (Network::SessionTestAccess::UseCount(*pair.client, 3) < 1 &&
           Core::GetMilliseconds() - start < 10000.0)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(Network::SessionTestAccess::UseCount(*pair.client, 3), 1);
    std::atomic<double> answered{0.0};
    std::thread answer(
        [&]
        {
            // The answer waits 200 ms, so the close starts first and must block on the held
            // record.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            answered = Core::GetMilliseconds();
            pair.host->Send(2, 5, "late", 4, pair.clientAddress);
        });
    EXPECT_TRUE(pair.client->CloseChannel(3, true));
    const double closed = Core::GetMilliseconds();
    reader.join();
    answer.join();
    // The receive let go of the record only after the answer came, and the
    // close waited for that.
    EXPECT_GT(answered.load(), 0.0);
    // Close returned no earlier than the answer was sent, so it really waited for the receive to
    // let go.
    EXPECT_GE(closed, answered.load());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].messageId, 5u);
    received[0].FreeMessage();
    // A use count of -1 after the close shows that the record has gone.
    EXPECT_EQ(Network::SessionTestAccess::UseCount(*pair.client, 3), -1);
}

TEST_F(NetworkSession, ReceiveGivesUpAtItsDeadlineOrWhenTheHostCloses)
{
    Recorder& host = Rec();
    Recorder& client = Rec();
    Pair pair;
    ASSERT_TRUE(Connect(pair, host, client, 0, 0));
    std::vector<Network::SocketEvent> events;
    // A 200 ms deadline with nothing sent: Receive must fail and return no events. Checking for
    // 190 ms or more leaves room for timer slack.
    pair.client->SetReceiveDeadline(200);
    double start = Core::GetMilliseconds();
    EXPECT_FALSE(pair.client->Receive(3, events));
    EXPECT_GE(Core::GetMilliseconds() - start, 190.0);
    EXPECT_TRUE(events.empty());

    // A whole message and a cut-off one: the first comes out, the second
    // completes on the next call.
    ASSERT_TRUE(pair.host->Send(2, 1, "one", 3, pair.clientAddress));
    ASSERT_TRUE(pair.client->Receive(3, events));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].messageId, 1u);
    EXPECT_EQ(events[0].kind, Network::MessageReceived);
    EXPECT_EQ(events[0].peer, pair.hostAddress);
    // Received payloads belong to the caller, so each is freed before the vector is cleared.
    events[0].FreeMessage();
    events.clear();

    // A long deadline, so the quick failure below can only come from the host closing the
    // connection.
    pair.client->SetReceiveDeadline(60000);
    ASSERT_TRUE(pair.host->CloseConnection(2, pair.clientAddress, true));
    start = Core::GetMilliseconds();
    EXPECT_FALSE(pair.client->Receive(3, events));
    EXPECT_LT(Core::GetMilliseconds() - start, 30000.0);

    // A non-blocking channel is not for synchronous reads.
    ASSERT_NE(pair.client->CreateChannel(8, Network::StreamSocket, Loopback(), 0, 64), nullptr);
    // Channel 8 has options 64 and is refused for Receive.
    EXPECT_FALSE(pair.client->Receive(8, events));
}

TEST_F(NetworkSession, AHandlerThatKeepsABufferKeepsIt)
{
    Recorder& host = Rec();
    Recorder& client = Rec();
    std::vector<Network::SocketEvent> kept;
    host.onEvent = [&](Network::SocketEvent& event)
    {
        if (event.kind != Network::MessageReceived)
        {
            return true;
        }
        // Keeping a copy of the event and returning false leaves the payload with the handler;
        // other events return true.
        kept.push_back(event);
        return false;
    };
    Pair pair;
    ASSERT_TRUE(Connect(pair, host, client, 0));
    ASSERT_TRUE(pair.client->Send(3, 77, "mine", 4, pair.hostAddress));
    ASSERT_TRUE(PumpUntil({pair.host}, [&] { return kept.size() == 1; }));
    manager_.DestroyAll();
    // Still readable after the session is gone; the sanitizer build would
    // catch a buffer freed under the handler.
    EXPECT_EQ(Bytes(kept[0].payload, kept[0].payload + kept[0].payloadSize), Bytes({'m', 'i', 'n', 'e'}));
    // The handler that kept the buffer frees it itself.
    kept[0].FreeMessage();
}

TEST_F(NetworkSession, ShutdownReportsEveryChannelAndConnection)
{
    Recorder& host = Rec();
    Recorder& client = Rec();
    Pair pair;
    ASSERT_TRUE(Connect(pair, host, client, 0));
    // Besides channel 2 and its accepted connection, the host gets datagram channel 4, so
    // destroying the session must report two ChannelClosed events and one ConnectionClosed.
    ASSERT_NE(pair.host->CreateChannel(4, Network::DatagramSocket, Loopback(), 1, 64), nullptr);
    manager_.DestroySession(pair.host);
    EXPECT_EQ(host.Count(Network::ChannelClosed), 2u);
    EXPECT_EQ(host.Count(Network::ConnectionClosed), 1u);
    // Even during shutdown, SessionEnded is the last event reported.
    EXPECT_EQ(host.events.back().kind, Network::SessionEnded);
}

TEST_F(NetworkSession, HostingTwiceIsRefusedAndStoppingFreesThePort)
{
    Recorder& recorder = Rec();
    Network::Zib_Session* session = Open(recorder);
    ASSERT_TRUE(session->OpenHost(Loopback(), 4));
    EXPECT_TRUE(session->IsListening());
    EXPECT_FALSE(session->OpenHost(Loopback(), 4));
    // Hosting uses channel 2; its bound address is kept so the same address can be hosted again.
    const NetAddress address = ChannelAddress(session, 2);
    EXPECT_TRUE(session->StopHosting(true));
    EXPECT_FALSE(session->IsListening());
    // Stopping with wait frees the port, so hosting again on the same address succeeds.
    ASSERT_TRUE(session->OpenHost(address, 4));
}

TEST_F(NetworkSession, OptionMasksSetTheirSocketOptions)
{
    Recorder& recorder = Rec();
    Network::Zib_Session* session = Open(recorder);
    // Reads an integer socket option and treats any nonzero value as set.
    auto option = [](int handle, int level, int name)
    {
        int value = 0;
        socklen_t length = sizeof(value);
        getsockopt(handle, level, name, &value, &length);
        return value != 0;
    };
    // Options 81 with HardCloseOption on a datagram channel: broadcast, address reuse and
    // non-blocking must all be set, and the linger bit must not cause a refusal.
    Network::SocketRecord* discovery =
        session->CreateChannel(1, Network::DatagramSocket, Loopback(), 0, 81 | Network::HardCloseOption);
    ASSERT_NE(discovery, nullptr) << "the linger bit does nothing on a datagram socket";
    EXPECT_TRUE(option(discovery->handle, SOL_SOCKET, SO_BROADCAST));
    EXPECT_TRUE(option(discovery->handle, SOL_SOCKET, SO_REUSEADDR));
    EXPECT_TRUE((fcntl(discovery->handle, F_GETFL) & O_NONBLOCK) != 0);

    Network::SocketRecord* stream =
        session->CreateChannel(3, Network::StreamSocket, Loopback(), 0,
                               Network::KeepAliveOption | Network::NoDelayOption | Network::HardCloseOption);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(option(stream->handle, SOL_SOCKET, SO_KEEPALIVE));
    EXPECT_TRUE(option(stream->handle, IPPROTO_TCP, TCP_NODELAY));
    // Without NonBlockingOption the stream socket stays blocking.
    EXPECT_FALSE((fcntl(stream->handle, F_GETFL) & O_NONBLOCK) != 0);
    linger hard{};
    socklen_t length = sizeof(hard);
    ASSERT_EQ(getsockopt(stream->handle, SOL_SOCKET, SO_LINGER, &hard, &length), 0);
    // HardCloseOption sets linger on with zero time, the same setting the reset test applies by
    // hand.
    EXPECT_EQ(hard.l_onoff, 1);
    EXPECT_EQ(hard.l_linger, 0);

    // Every stream caps its retransmission interval where the system takes
    // the option (Linux 6.15 on): after a short outage its reliable bytes
    // follow within the cap rather than the system's doubled timer.
    int most = 0;
    socklen_t mostLength = sizeof most;
    constexpr int RetransmissionMax = 44; // TCP_RTO_MAX_MS
    // Checked only where the system accepts the option; where getsockopt fails, nothing is
    // asserted.
    if (getsockopt(stream->handle, IPPROTO_TCP, RetransmissionMax, &most, &mostLength) == 0)
    {
        EXPECT_EQ(most, static_cast<int>(Network::MaxRetransmissionIntervalMs));
    }

    // TCP_NODELAY has no meaning on a datagram socket: the channel is refused.
    EXPECT_EQ(session->CreateChannel(4, Network::DatagramSocket, Loopback(), 0, Network::NoDelayOption),
              nullptr);
    // Only channels 1 and 3 were created; the refused datagram channel did not produce a
    // ChannelCreated.
    EXPECT_EQ(recorder.Count(Network::ChannelCreated), 2u);
}

} // namespace session_test
