/*
 * Answers whether the record drives a network client, and supplies the shared empty record.
 */
#include "framework/Velkor_GameEngines.h"

#include "framework/Velkor_Network.h"

namespace Velkor
{

bool GameEngines::IsNetworkClient() const
{
    return network != nullptr && network->IsNetworkGame() && !network->IsHost();
}

const GameEngines& NoEngines()
{
    static const GameEngines none;
    return none;
}

} // namespace Velkor
