/*
 * Times each silence of a watched sound from its first silent look; a playing look ends that
 * silence. longest_ keeps the largest span seen, even for a silence still going, and Report prints
 * only if some silence happened.
 */
#include "audio/Sound_PlayWatch.h"

#include <algorithm>
#include <cstdio>

namespace SoundTest
{

bool PlayWatch::Heard(bool playing, Clock::time_point now)
{
    if (playing)
    {
        silentSince_.reset();
        return true;
    }
    if (!silentSince_)
    {
        silentSince_ = now;
        ++silences_;
    }
    const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(now - *silentSince_);
    longest_ = std::max(longest_, silent);
    // True while the silence is at most Grace long.
    return silent <= Grace;
}

void PlayWatch::Report(const char* name) const
{
    if (silences_ > 0)
    {
        std::printf("the %s fell silent %d times, the longest for %lld ms, and played again\n", name,
                    silences_, static_cast<long long>(longest_.count()));
    }
}

} // namespace SoundTest
