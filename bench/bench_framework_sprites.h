#pragma once

#include "BenchRatio.h"

namespace bench
{

// The play-like levels' frame update beside the same balls on the engine
// pieces without the framework.
void CompareSpriteFrames(RatioReporter& reporter);
// After the runs: fails the plain frame's runs whose contacts, sprites
// drawn or bounces part from the level's over the same frames.
void CheckSpriteFrames(RatioReporter& reporter);

} // namespace bench
