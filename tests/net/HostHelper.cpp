// A host in a process of its own, for the restart test: net_host_helper PORT
// opens a session host on 127.0.0.1:PORT (0: any port) and prints
// "listening PORT", or "failed REASON" and exits with 1; then it prints
// "accepted" for each connection until it is killed.

#include "net/Network_Engine.h"

#include "core/Core_Startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const Core::Startup startup;
    const int port = argc > 1 ? std::atoi(argv[1]) : 0;
    Network::SetLocalAddressOverride("127.0.0.1");
    Network::Zib_Network_Manager manager;
    manager.Start();
    Network::Zib_Session* session = manager.CreateSession(
        "helper", "", 0,
        [](Network::SocketEvent& event)
        {
            if (event.kind == Network::ConnectionAccepted && event.failed == 0)
            {
                std::printf("accepted\n");
                std::fflush(stdout);
            }
            return true;
        },
        0, false, 0, 0, 1);
    if (session == nullptr)
    {
        std::printf("failed no session\n");
        return 1;
    }
    if (!session->OpenHost(Network::NetAddress("127.0.0.1", port), 16))
    {
        std::printf("failed %s\n", Network::DescribeSocketError(session->GetLastError()).c_str());
        std::fflush(stdout);
        return 1;
    }
    Network::NetAddress bound;
    session->GetChannelAddress(2, bound);
    std::printf("listening %d\n", static_cast<int>(bound.GetPort()));
    std::fflush(stdout);
    for (;;)
    {
        session->Pump(100, 100);
    }
}
