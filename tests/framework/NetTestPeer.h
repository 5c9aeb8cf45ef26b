#pragma once

// For tests with a real peer in another process: a forked child reports
// what it sees on a pipe, one line at a time, and reads its commands from a
// second pipe until that closes. Every wait has a limit, and the child is
// reaped however the test ends.

#include "framework/Velkor_Network.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace NetTestPeer
{

// The bytes of `text` as hex, so that a name holding any byte travels on
// one line of a pipe.
inline std::string Hex(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : text)
    {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

inline void WriteLine(int to, const std::string& line)
{
    const std::string text = line + "\n";
    ssize_t written = 0;
    while (written < static_cast<ssize_t>(text.size()))
    {
        const ssize_t now = write(to, text.data() + written, text.size() - written);
        if (now <= 0)
        {
            return;
        }
        written += now;
    }
}

// Reads lines from a pipe, each within a time limit.
class LineReader
{
public:
    explicit LineReader(int from) : from_(from) {}

    // The next line, or "" when none came within `milliseconds`.
    std::string Next(int milliseconds = 10000)
    {
        const auto start = std::chrono::steady_clock::now();
        std::size_t end = 0;
        while ((end = buffered_.find('\n')) == std::string::npos)
        {
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count();
            pollfd ready{from_, POLLIN, 0};
            char chunk[256];
            ssize_t got = 0;
            if (waited > milliseconds || poll(&ready, 1, static_cast<int>(milliseconds - waited)) <= 0 ||
                (got = read(from_, chunk, sizeof chunk)) <= 0)
            {
                return "";
            }
            buffered_.append(chunk, static_cast<std::size_t>(got));
        }
        std::string line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return line;
    }

private:
    int from_;
    std::string buffered_;
};

// True until the pipe's writer closes it; never waits.
inline bool StillOpen(int from)
{
    pollfd ready{from, POLLIN, 0};
    char byte = 0;
    return poll(&ready, 1, 0) <= 0 || read(from, &byte, 1) != 0;
}

// A forked child that runs `body(report, commands)` and ends; the parent
// reads its reports and writes it command lines. Fork it before the test
// starts threads of its own: the child runs on a copy of whatever locks
// they held.
class Child
{
public:
    explicit Child(const std::function<void(int report, int commands)>& body)
    {
        int reports[2];
        int commands[2];
        if (pipe(reports) != 0 || pipe(commands) != 0)
        {
            return;
        }
        pid_ = fork();
        if (pid_ == 0)
        {
            close(reports[0]);
            close(commands[1]);
            body(reports[1], commands[0]);
            _exit(0);
        }
        close(reports[1]);
        close(commands[0]);
        reports_ = reports[0];
        commands_ = commands[1];
        reader_ = LineReader(reports_);
    }

    ~Child()
    {
        Wait();
        if (reports_ >= 0)
        {
            close(reports_);
        }
    }

    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Forked() const { return pid_ > 0; }
    // The child's next report, or "" when none came within `milliseconds`.
    std::string Next(int milliseconds = 10000) { return reader_.Next(milliseconds); }
    void Send(const std::string& line) const
    {
        if (commands_ >= 0)
        {
            WriteLine(commands_, line);
        }
    }
    // Closes the command pipe: the child's sign to end.
    void Stop()
    {
        if (commands_ >= 0)
        {
            close(commands_);
            commands_ = -1;
        }
    }
    // Stops the child and reaps it: its exit status, or -1 when it did not
    // exit by itself.
    int Wait()
    {
        Stop();
        if (pid_ <= 0)
        {
            return status_;
        }
        int status = 0;
        status_ = waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
        return status_;
    }

private:
    pid_t pid_ = -1;
    int reports_ = -1;
    int commands_ = -1;
    int status_ = -1;
    LineReader reader_{-1};
};

inline std::vector<std::string>& Notices()
{
    static std::vector<std::string> notices;
    return notices;
}

inline void KeepNotice(const std::string& line, void*)
{
    Notices().push_back(line);
}

// Catches the network layer's notices for the length of a test.
struct NoticeCatcher
{
    NoticeCatcher()
    {
        Notices().clear();
        Velkor::ZibNet::SetNoticeSink(&KeepNotice, nullptr);
    }
    ~NoticeCatcher() { Velkor::ZibNet::SetNoticeSink(nullptr, nullptr); }
    NoticeCatcher(const NoticeCatcher&) = delete;
    NoticeCatcher& operator=(const NoticeCatcher&) = delete;
};

// The notices caught so far, a line each, for a failure message.
inline std::string Said()
{
    std::string all;
    for (const std::string& notice : Notices())
    {
        all += "\n" + notice;
    }
    return all;
}

} // namespace NetTestPeer
