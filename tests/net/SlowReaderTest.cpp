// A host relaying one peer's flood to a peer that reads slowly: the slow
// peer's backlog is bounded and ends its connection with the reason, the
// host's memory stays within that bound, and a third peer's messages go on
// arriving in good time all along.
#include "SessionSupport.h"

#include "net/Network_SessionTestAccess.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace slow_reader_test
{

using NetTest::Bytes;
using NetTest::Recorder;
using Network::NetAddress;

using NetworkSlowReader = NetTest::SessionTest;

// A plain blocking loopback socket connected to `host`, with a receive
// buffer of `receiveBuffer` bytes when not 0 (set before the connect, so
// the kernel does not grow it); -1 on failure.
int ConnectRaw(const NetAddress& host, int receiveBuffer, NetAddress& outLocal)
{
    const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
    {
        return -1;
    }
    if (receiveBuffer > 0)
    {
        setsockopt(handle, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
    // Every blocking call gives up after 100 ms, so a thread using the
    // socket sees its stop flag in good time.
    const timeval bound{0, 100000};
    setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    socklen_t length = sizeof(sockaddr_in);
    if (connect(handle, reinterpret_cast<const sockaddr*>(&host.GetSockAddr()), sizeof(sockaddr_in)) != 0 ||
        getsockname(handle, reinterpret_cast<sockaddr*>(&outLocal.GetSockAddr()), &length) != 0)
    {
        close(handle);
        return -1;
    }
    outLocal.RefreshText();
    return handle;
}

TEST_F(NetworkSlowReader, ASlowReaderIsDroppedAtItsBoundAndCostsAThirdPeerNothing)
{
    Recorder& hostRecorder = Rec();
    Recorder& bystanderRecorder = Rec();
    hostRecorder.recordData = false;
    bystanderRecorder.recordData = false;
    Network::Zib_Session* host = Open(hostRecorder);
    Network::Zib_Session* bystander = Open(bystanderRecorder);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(bystander, nullptr);
    ASSERT_TRUE(host->OpenHost(Loopback(), 16));
    const NetAddress hostAddress = ChannelAddress(host, 2);

    NetAddress slowAddress;
    NetAddress floodAddress;
    const int slow = ConnectRaw(hostAddress, 64 << 10, slowAddress);
    const int flood = ConnectRaw(hostAddress, 0, floodAddress);
    ASSERT_GE(slow, 0);
    ASSERT_GE(flood, 0);
    ASSERT_NE(bystander->CreateChannel(3, Network::StreamSocket, Loopback(), Network::WatchedFlag, 0),
              nullptr);
    ASSERT_TRUE(bystander->Connect(3, hostAddress));
    const NetAddress bystanderAddress = ChannelAddress(bystander, 3);
    ASSERT_TRUE(PumpUntil({host}, [&] { return hostRecorder.Count(Network::ConnectionAccepted) == 3; }));

    // The host relays the flood to the slow reader and echoes the
    // bystander's messages back to it, as a host relays players' messages.
    std::uint8_t closeReason = 0xFF;
    hostRecorder.onEvent = [&](Network::SocketEvent& event)
    {
        if (event.kind == Network::ConnectionClosed && event.peer == slowAddress)
        {
            closeReason = event.failed;
        }
        if (event.kind != Network::MessageReceived)
        {
            return true;
        }
        const NetAddress& to = event.messageId == 1 ? slowAddress : bystanderAddress;
        host->Send(2, event.messageId, event.payload, event.payloadSize, to);
        return true;
    };
    double longestDelay = 0.0;
    std::uint32_t echoes = 0;
    bystanderRecorder.onEvent = [&](Network::SocketEvent& event)
    {
        if (event.kind == Network::MessageReceived && event.messageId == 2 &&
            event.payloadSize == sizeof(double))
        {
            double sentAt = 0.0;
            std::memcpy(&sentAt, event.payload, sizeof sentAt);
            longestDelay = std::max(longestDelay, Core::GetMilliseconds() - sentAt);
            ++echoes;
        }
        return true;
    };

    // The handlers use this body's locals: they must not outlive it, and
    // the sessions dispatch what is left when the fixture destroys them.
    struct Quiet
    {
        Recorder& host;
        Recorder& bystander;
        ~Quiet()
        {
            host.onEvent = nullptr;
            bystander.onEvent = nullptr;
        }
    } quiet{hostRecorder, bystanderRecorder};

    // 60 KB data messages, as fast as the host takes them; and about 64 KB
    // read every 100 ms at the other end.
    std::atomic<bool> stop{false};
    std::thread flooder(
        [&]
        {
            const Bytes message = NetTest::MakeMessage(1, Bytes(60000, 0x5A));
            while (!stop.load())
            {
                std::size_t sent = 0;
                while (sent < message.size() && !stop.load())
                {
                    const ssize_t result =
                        send(flood, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
                    if (result < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    {
                        return;
                    }
                    sent += result > 0 ? static_cast<std::size_t>(result) : 0;
                }
            }
        });
    std::atomic<bool> slowClosed{false};
    std::thread reader(
        [&]
        {
            std::vector<std::uint8_t> room(64 << 10);
            while (!stop.load())
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const ssize_t result = recv(slow, room.data(), room.size(), MSG_DONTWAIT);
                if (result == 0 || (result < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                {
                    slowClosed = true;
                    return;
                }
            }
        });

    std::int64_t mostPending = 0;
    double droppedAt = 0.0;
    const double start = Core::GetMilliseconds();
    double lastSend = 0.0;
    std::uint32_t sends = 0;
    // The host's frame here is its pump (5 ms at most, and what the
    // handler's sends cost): printed, not judged, as a figure of the run.
    double longestFrame = 0.0;
    // Runs until the slow reader has been gone for a second, within a
    // generous deadline.
    while (Core::GetMilliseconds() - start < 60000.0 &&
           (droppedAt == 0.0 || Core::GetMilliseconds() - droppedAt < 1000.0))
    {
        const double now = Core::GetMilliseconds();
        if (now - lastSend >= 20.0)
        {
            lastSend = now;
            if (!bystander->Send(3, 2, &now, sizeof now, hostAddress))
            {
                ADD_FAILURE() << "the bystander's send failed";
                break;
            }
            ++sends;
        }
        const double frameFrom = Core::GetMilliseconds();
        host->Pump(5, 0);
        longestFrame = std::max(longestFrame, Core::GetMilliseconds() - frameFrom);
        bystander->Pump(1, 0);
        mostPending = std::max(mostPending, Network::SessionTestAccess::PendingBytes(*host, 2, slowAddress));
        if (droppedAt == 0.0 && closeReason != 0xFF)
        {
            droppedAt = Core::GetMilliseconds();
        }
    }
    stop = true;
    flooder.join();
    reader.join();
    close(slow);
    close(flood);

    ASSERT_NE(droppedAt, 0.0) << "the slow reader was never dropped";
    EXPECT_EQ(closeReason, Network::SendBacklogFull);
    EXPECT_GT(mostPending, 0) << "the case needs a backlog";
    EXPECT_LE(mostPending, static_cast<std::int64_t>(Network::MaxPendingSend));
    // Every echo sent before the end came back, none of them late.
    ASSERT_TRUE(PumpUntil({host, bystander}, [&] { return echoes == sends; }));
    std::printf("slow reader dropped %.0f ms in; most waiting for it %lld bytes; bystander's longest "
                "round trip %.1f ms over %u; host's longest pump %.1f ms\n",
                droppedAt - start, static_cast<long long>(mostPending), longestDelay, echoes, longestFrame);
    EXPECT_GT(echoes, 10u);
    EXPECT_LT(longestDelay, 1000.0);
}

} // namespace slow_reader_test
