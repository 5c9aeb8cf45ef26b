#include "audio/Sound_PlayWatch.h"

#include <algorithm>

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
    return silent <= Grace;
}

} // namespace SoundTest
