// The tutorial's spawn operations: each clones a hidden prototype of
// "layer1" (of the tutorial's classes), shows and renames the clone, places
// it and adds it to "layer1". The table holds what differs between them.
#include "game/Brillow_BlackHoleClass.h"
#include "game/Brillow_BonusLazerClass.h"
#include "game/Brillow_CloneSpawns.h"
#include "game/Brillow_LazerClass.h"
#include "game/Brillow_MyGame.h"
#include "game/Brillow_SpikeBall.h"
#include "game/Brillow_SpriteMouseClass.h"
#include "game/Brillow_TutorialClass.h"
#include "game/Brillow_ball.h"
#include "game/Brillow_bubblesheildpowerup.h"
#include "game/Brillow_whiteball.h"

#include <algorithm>

namespace
{

using namespace CloneSpawns;

// The enumerators index Spawns, so they must keep the same order as the rows; SpawnKindCount sizes
// the table.
enum SpawnKind : std::uint8_t
{
    ColouredBalls,
    WhiteBalls,
    SpikeBalls,
    ShieldPowerUp,
    BlackHole,
    Lazer,
    Lazer1,
    WhiteLazer,
    SpawnKindCount,
};

// Short names for the two batch kinds used in the table rows.
constexpr Batch Pair = Batch::OneOrTwo;
constexpr Batch Fixed = Batch::Fixed;

// Each row pairs a tutorial class's finder with the name of its prototype and the name its clones
// get, as ballT's "ball" cloned as "bgc"; only the two ball kinds use the OneOrTwo batch.
const Row Spawns[SpawnKindCount] = {
    {&Finder<ballT>, "ball", "bgc", Pair, 0, Stepped(-200, 5), Draw(-270, 200), 0.0f},
    {&Finder<whiteballT>, "whiteball", "wb", Pair, 0, Stepped(-200, 100), Draw(-270, 200), 0.0f},
    {&Finder<SpikeBallT>, "spikeball", "ss", Fixed, 1, Draw(-200, 100), Draw(-270, 200), 0.0f},
    {&Finder<bubblesheildpowerupT>, "sheildpowerup", "bup", Fixed, 1, Draw(-200, 100), Draw(-270, 200),
     10.0f},
    {&Finder<BlackHoleClassT>, "blackHolePU", "bhpu", Fixed, 1, Draw(-370, 350), Draw(-270, 200), 0.0f},
    {&Finder<LazerClassT>, "Lazer", "lz", Fixed, 1, Draw(-200, 360), Keep, 0.0f},
    {&Finder<Lazer1ClassT>, "Lazer1", "lz1", Fixed, 1, Keep, Draw(-150, 150), 0.0f},
    {&Finder<BonusLazerClassT>, "WhiteLazer", "blz", Fixed, 1, At(484.0f), At(-37.0f), 0.0f},
};

// Upper bound on the coloured balls that one DropBalls call spawns.
constexpr std::int32_t MostDropped = 5;

} // namespace

void TutorialClass::SpawnColouredBalls()
{
    Spawn(*this, Spawns[ColouredBalls]);
}

void TutorialClass::SpawnWhiteBalls()
{
    Spawn(*this, Spawns[WhiteBalls]);
}

void TutorialClass::SpawnSpikeBall()
{
    Spawn(*this, Spawns[SpikeBalls]);
}

void TutorialClass::SpawnShieldPowerUp()
{
    Spawn(*this, Spawns[ShieldPowerUp]);
}

void TutorialClass::SpawnBlackHole()
{
    // A hole spawns only when blackHoleAllowed is exactly 1, and the flag is cleared after
    // spawning, so each time it is set to 1 yields one hole and later calls return until it is set
    // to 1 again.
    if (blackHoleAllowed != 1)
    {
        return;
    }
    Spawn(*this, Spawns[BlackHole]);
    blackHoleAllowed = 0;
}

void TutorialClass::SpawnLazer()
{
    Spawn(*this, Spawns[Lazer]);
}

void TutorialClass::SpawnLazer1()
{
    Spawn(*this, Spawns[Lazer1]);
}

void TutorialClass::SpawnWhiteLazer()
{
    Spawn(*this, Spawns[WhiteLazer]);
}

void TutorialClass::DropBalls(float dx, float dy)
{
    MyGame* game = MyGame::Of(*this);
    if (game == nullptr)
    {
        return;
    }
    const Velkor::GameObject* player = FindObject<SpriteMouseClassT>(GetGame(), "playerball");
    const std::int32_t points = game->levelScore;
    // With no points left the score is set to -1 and nothing spawns.
    if (points < 1)
    {
        game->levelScore = -1;
        return;
    }
    // At most five points go: from 7 a call drops 5 and leaves 2, the next drops 2 and leaves 0,
    // and the one after sets -1. The score falls before the lookups below, even if they then fail.
    const std::int32_t dropped = std::min(points, MostDropped);
    game->levelScore = points - dropped;
    const Velkor::GameObject* prototype = FindObject<ballT>(GetGame(), "ball");
    if (player == nullptr || prototype == nullptr)
    {
        return;
    }
    // Clones the "ball" prototype as "bgc" balls at the player's position offset by (dx, dy),
    // passing the number dropped.
    SpawnAt(*this, *prototype, "bgc",
            Math::Vector2D(player->GetPositionX() + dx, player->GetPositionY() + dy), dropped);
}
