#pragma once

#include "BenchRatio.h"

namespace bench
{

// The play-like levels' frame update beside the same balls on the engine
// pieces without the framework.
void CompareSpriteFrames(RatioReporter& reporter);

} // namespace bench
