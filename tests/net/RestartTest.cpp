// A host killed and started again on its port hosts at once, although its
// old connection still holds the port in TIME-WAIT; a port held by a live
// host is refused, with the reason.
#include "SessionSupport.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

extern char** environ;

namespace restart_test
{

using NetTest::Recorder;
using Network::NetAddress;

// The helper host process, its standard output read line by line.
class HelperHost
{
public:
    explicit HelperHost(int port)
    {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        const std::string portText = std::to_string(port);
        char* arguments[] = {const_cast<char*>(NET_HOST_HELPER), const_cast<char*>(portText.c_str()),
                             nullptr};
        if (posix_spawn(&pid_, NET_HOST_HELPER, &actions, nullptr, arguments, environ) != 0)
        {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        output_ = pipeEnds[0];
    }

    ~HelperHost()
    {
        Kill();
        if (output_ >= 0)
        {
            close(output_);
        }
    }

    HelperHost(const HelperHost&) = delete;
    HelperHost& operator=(const HelperHost&) = delete;

    // The next line it prints, or "" when none comes within the deadline.
    std::string Line(double deadlineMs = 20000.0)
    {
        const double start = Core::GetMilliseconds();
        for (;;)
        {
            const std::size_t end = buffered_.find('\n');
            if (end != std::string::npos)
            {
                std::string line = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                return line;
            }
            const double left = deadlineMs - (Core::GetMilliseconds() - start);
            pollfd watch{output_, POLLIN, 0};
            if (left <= 0.0 || poll(&watch, 1, static_cast<int>(left) + 1) <= 0)
            {
                return {};
            }
            char bytes[256];
            const ssize_t read = ::read(output_, bytes, sizeof bytes);
            if (read <= 0)
            {
                return {};
            }
            buffered_.append(bytes, static_cast<std::size_t>(read));
        }
    }

    void Kill()
    {
        if (pid_ > 0)
        {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    bool Started() const { return pid_ > 0 && output_ >= 0; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffered_;
};

using NetworkRestart = NetTest::SessionTest;

TEST_F(NetworkRestart, AHostKilledAndStartedAgainOnItsPortHostsAtOnce)
{
    int port = 0;
    {
        HelperHost first(0);
        ASSERT_TRUE(first.Started());
        const std::string listening = first.Line();
        ASSERT_EQ(listening.rfind("listening ", 0), 0u) << listening;
        port = std::stoi(listening.substr(10));

        // A connection the killed host's side ends first, so that side
        // lingers in TIME-WAIT on the port.
        const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(client, 0);
        const NetAddress address = Loopback(port);
        ASSERT_EQ(
            connect(client, reinterpret_cast<const sockaddr*>(&address.GetSockAddr()), sizeof(sockaddr_in)),
            0);
        EXPECT_EQ(first.Line(), "accepted");
        first.Kill();
        // The client reads the end of the stream, then closes its side.
        char byte = 0;
        pollfd watch{client, POLLIN, 0};
        ASSERT_EQ(poll(&watch, 1, 20000), 1);
        EXPECT_EQ(recv(client, &byte, 1, 0), 0);
        close(client);
    }

    const double start = Core::GetMilliseconds();
    HelperHost second(port);
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.Line(), "listening " + std::to_string(port));
    EXPECT_LT(Core::GetMilliseconds() - start, 20000.0);

    // While it lives, nobody else hosts on its port, and says why.
    Recorder& recorder = Rec();
    Network::Zib_Session* session = Open(recorder);
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(session->OpenHost(Loopback(port), 4));
    EXPECT_EQ(session->GetLastError(), EADDRINUSE);
    EXPECT_EQ(Network::DescribeSocketError(session->GetLastError()), "the port is in use");
    HelperHost third(port);
    ASSERT_TRUE(third.Started());
    EXPECT_EQ(third.Line(), "failed the port is in use");
}

} // namespace restart_test
