#pragma once

// Watches, for a test that listens in real time, a sound that should keep
// playing. On a loaded machine the engine's streaming thread can come late
// enough for a stream to run dry for a moment; the engine then starts it
// again. What a test can hold the engine to is that every such moment ends
// soon, not that none happens.

#include <chrono>
#include <optional>

namespace SoundTest
{

class PlayWatch
{
public:
    using Clock = std::chrono::steady_clock;
    // Long enough for a streaming thread that was kept waiting to come back
    // and start the stream again; a stream that is not restarted stays dry.
    static constexpr std::chrono::milliseconds Grace{2000};

    // Notes whether the sound plays at `now`. False once it has been silent
    // for longer than Grace.
    bool Heard(bool playing, Clock::time_point now);
    // Whether it was silent at the last look.
    bool Silent() const { return silentSince_.has_value(); }
    // Prints how often the sound called `name` fell silent and for how long
    // at most, when it did.
    void Report(const char* name) const;

private:
    std::optional<Clock::time_point> silentSince_;
    int silences_ = 0;
    std::chrono::milliseconds longest_{0};
};

} // namespace SoundTest
