// The session layer's networked objects: the templates clients clone, the
// objects the host shares, their creation, removal and per-period state,
// and what a client does with the host's object messages.
//
// Object payloads are read from a NetworkFile made of the received bytes:
// its reads never pass the payload's end and fail it instead, and an entry
// that does not read whole creates nothing. An object's record has no
// length of its own, so once an entry fails (or names a template this
// machine does not have) the rest of that message cannot be found and is
// dropped; what was read whole before it stays.
#include "framework/Velkor_GameObject.h"
#include "framework/Velkor_Layer.h"
#include "framework/Velkor_Level.h"
#include "framework/Velkor_Network.h"
#include "framework/Velkor_NetworkFile.h"

#include <algorithm>
#include <cstring>

namespace Velkor
{

namespace
{

// Process-wide, as the player and group ids; the first id is 1.
std::uint32_t g_objectIds = 0;

bool ReadU32(NetworkFile& file, std::uint32_t& value)
{
    return file.ReadExact(&value, sizeof value);
}

// The largest payload one reliable message carries.
constexpr std::uint32_t MaxPayload = Network::MaxMessageLength - Network::HeaderSize;

// One entry of messages 7 and 13: layer index, network name, creation record.
void WriteObjectEntry(NetworkFile& file, GameObject& object, std::uint32_t layerIndex)
{
    file << layerIndex;
    WriteNetworkString(file, object.GetNetworkBaseName());
    NetworkDataScope scope(object, file);
    object.NetworkSave(file);
}

} // namespace

std::uint32_t ZibNet::NextObjectID()
{
    return ++g_objectIds;
}

// ---------------------------------------------------------------------------
// Templates

bool ZibNet::AddBaseNetObject(const std::string& name, GameObject* object)
{
    if (object == nullptr || FindBaseNetObject(name) != nullptr)
    {
        return false;
    }
    object->SetNetworkBaseName(name);
    baseNetObjects_.emplace_back(object);
    return true;
}

void ZibNet::ClearBaseNetObjects()
{
    Record("ClearBaseNetObjects");
    baseNetObjects_.clear();
}

GameObject* ZibNet::FindBaseNetObject(const std::string& name) const
{
    for (const Core::RefPtr<GameObject>& object : baseNetObjects_)
    {
        if (object->GetNetworkBaseName() == name)
        {
            return object.Get();
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The networked objects

bool ZibNet::AddNetworkGameObject(const Core::RefPtr<GameObject>& object, std::uint32_t layerIndex,
                                  ZibPlayer* owner)
{
    if (!object || !IsActive() || !IsNetworkGame() || netObjects_.Contains(object.Get()) || host_ == 0)
    {
        return false;
    }
    const std::uint32_t ownerId = owner != nullptr ? owner->GetID() : localPlayer_->GetID();
    object->SetNetworkID(new ("Velkor_NetObjects", __LINE__) NetObjectID(ownerId, NextObjectID(), true));
    NetworkFile file;
    WriteObjectEntry(file, *object, layerIndex);
    if (file.GetSize() > MaxPayload)
    {
        Notice("object \"" + object->GetNetworkBaseName() + "\" not announced: its record of " +
               std::to_string(file.GetSize()) + " bytes passes the message limit");
    }
    else
    {
        SendToGroup(CreateObjectMessage, file.GetData(), file.GetSize(), nullptr, true);
    }
    netObjects_.Add(object);
    return true;
}

bool ZibNet::RemoveNetworkGameObject(const Core::RefPtr<GameObject>& object)
{
    if (!object || !IsActive() || !IsNetworkGame() || !object->IsNetworkObject())
    {
        return false;
    }
    NetworkFile file;
    file << object->GetNetworkID()->GetOwnerID() << object->GetNetworkID()->GetObjectID();
    const bool sent = SendToGroup(RemoveObjectMessage, file.GetData(), file.GetSize(), nullptr, true);
    if (host_ == 0)
    {
        return sent;
    }
    // The host's removal stands whether or not every client heard it.
    ForgetNetObject(object.Get());
    return true;
}

bool ZibNet::AddNetworkObject(GameObject* object)
{
    if (object == nullptr || !IsActive() || !IsNetworkGame())
    {
        return false;
    }
    netObjects_.Add(Core::RefPtr<GameObject>(object));
    return true;
}

GameObject* ZibNet::FindNetObject(std::uint32_t ownerId, std::uint32_t objectId) const
{
    return netObjects_.Find(ownerId, objectId);
}

void ZibNet::TakeOutOfLayer(GameObject& object)
{
    if (object.GetLayer() != nullptr && !object.IsDestroyed())
    {
        object.GetLayer()->QueueRemoveGameObject(&object);
    }
}

void ZibNet::ForgetNetObject(const GameObject* object)
{
    netObjects_.Remove(object);
}

void ZibNet::RemoveAllNetworkGameObjects()
{
    Record("RemoveAllNetworkGameObjects");
    const NetObjectList::Items objects = netObjects_.TakeAll();
    for (const Core::RefPtr<GameObject>& object : objects)
    {
        TakeOutOfLayer(*object);
    }
}

void ZibNet::RemoveNetObjectsControlledBy(ZibPlayer* player)
{
    if (player == nullptr)
    {
        return;
    }
    std::vector<Core::RefPtr<GameObject>> owned;
    for (const Core::RefPtr<GameObject>& object : netObjects_.GetItems())
    {
        if (object->GetNetworkID() && object->GetNetworkID()->GetOwnerID() == player->GetID())
        {
            owned.push_back(object);
        }
    }
    for (const Core::RefPtr<GameObject>& object : owned)
    {
        if (host_ != 0)
        {
            RemoveNetworkGameObject(object);
        }
        ForgetNetObject(object.Get());
        TakeOutOfLayer(*object);
    }
}

bool ZibNet::SendNetworkObjectsTo(ZibPlayer* player)
{
    if (!IsActive() || host_ == 0 || hosting_ == 0 || player == nullptr || player->IsLocal())
    {
        return false;
    }
    // Always sent, empty too: the list is what lets the client take the
    // creations and syncs that follow it.
    std::vector<const GameObject*> listed;
    for (const Core::RefPtr<GameObject>& object : netObjects_.GetItems())
    {
        if (object->GetLayer() != nullptr)
        {
            listed.push_back(object.Get());
        }
    }
    player->SetWantsObjectList(false);
    player->SetGotObjectListThisFrame(true);
    // The list takes the entries that fit one message; the rest follow it
    // as creations, which the client takes once the list has arrived. On
    // one reliable stream they arrive in that order.
    std::vector<std::uint8_t> list(sizeof(std::uint32_t), 0);
    std::uint32_t inList = 0;
    std::vector<std::vector<std::uint8_t>> creations;
    bool all = true;
    for (const GameObject* entry : listed)
    {
        auto& object = const_cast<GameObject&>(*entry);
        NetworkFile file;
        WriteObjectEntry(file, object, object.GetLayer()->GetIndex());
        if (file.GetSize() > MaxPayload)
        {
            Notice("object \"" + object.GetNetworkBaseName() + "\" not sent to player " +
                   std::to_string(player->GetID()) + ": its record of " + std::to_string(file.GetSize()) +
                   " bytes passes the message limit");
            all = false;
        }
        else if (creations.empty() && list.size() + file.GetSize() <= MaxPayload)
        {
            const std::size_t at = list.size();
            list.resize(at + file.GetSize());
            std::memcpy(list.data() + at, file.GetData(), file.GetSize());
            ++inList;
        }
        else
        {
            creations.emplace_back(file.GetData(), file.GetData() + file.GetSize());
        }
    }
    for (std::size_t i = 0; i < sizeof inList; ++i)
    {
        list[i] = static_cast<std::uint8_t>(inList >> (8 * i));
    }
    if (!SendToPlayer(ObjectListMessage, list.data(), static_cast<std::uint32_t>(list.size()), player, true))
    {
        return false;
    }
    for (const std::vector<std::uint8_t>& creation : creations)
    {
        if (!SendToPlayer(CreateObjectMessage, creation.data(), static_cast<std::uint32_t>(creation.size()),
                          player, true))
        {
            return false;
        }
    }
    return all;
}

void ZibNet::SendOwedObjectLists()
{
    const std::vector<Core::RefPtr<ZibPlayer>> players = allPlayers_->GetPlayers();
    for (const Core::RefPtr<ZibPlayer>& player : players)
    {
        player->SetGotObjectListThisFrame(false);
        if (player->WantsObjectList())
        {
            SendNetworkObjectsTo(player.Get());
        }
    }
}

void ZibNet::ForgetDestroyedObjects()
{
    netObjects_.RemoveDestroyed();
}

void ZibNet::SyncObjects()
{
    const NetObjectList::Items& objects = netObjects_.GetItems();
    const auto count = static_cast<std::uint32_t>(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        GameObject& object = *objects[i];
        const Core::RefPtr<NetObjectID>& id = object.GetNetworkID();
        if (!id)
        {
            continue;
        }
        NetworkFile file;
        file << count << id->GetOwnerID() << id->GetObjectID();
        {
            NetworkDataScope scope(object, file);
            object.NetworkSyncSend(file);
        }
        SendToGroup(SyncObjectMessage, file.GetData(), file.GetSize(), nullptr, false);
    }
}

// ---------------------------------------------------------------------------
// Receiving

bool ZibNet::ReceivesObjects() const
{
    return connected_ != 0 && localPlayer_ && localPlayer_->HasReceivedObjects();
}

void ZibNet::HostRemoveObject(ZibPlayer& sender, PayloadReader& reader)
{
    // The owner id was read and found to be the sender's.
    std::uint32_t objectId = 0;
    if (!reader.U32(objectId))
    {
        return;
    }
    GameObject* object = FindNetObject(sender.GetID(), objectId);
    if (object == nullptr)
    {
        return;
    }
    Core::RefPtr<GameObject> keep(object);
    // Relays the removal to every client and forgets it here.
    RemoveNetworkGameObject(keep);
    TakeOutOfLayer(*object);
}

bool ZibNet::ReadObjectEntry(NetworkFile& file)
{
    std::uint32_t layerIndex = 0;
    std::string name;
    if (!ReadU32(file, layerIndex) || !ReadNetworkString(file, name))
    {
        return false;
    }
    const GameObject* base = FindBaseNetObject(name);
    if (base == nullptr)
    {
        return false;
    }
    Core::RefPtr<GameObject> copy(static_cast<GameObject*>(base->Clone()));
    {
        NetworkDataScope scope(*copy, file);
        copy->NetworkLoad(file);
    }
    if (file.Failed())
    {
        return false;
    }
    copy->SetNetworkBaseName(name);
    // An entry for a layer this level does not have, without an identity
    // (nothing could sync or remove it) or with one already held is
    // skipped; the entries after it are still read.
    Level* level = currentLevel_ ? currentLevel_() : nullptr;
    Layer* layer = level != nullptr ? level->GetLayer(layerIndex) : nullptr;
    const Core::RefPtr<NetObjectID>& id = copy->GetNetworkID();
    if (layer == nullptr || !id || FindNetObject(id->GetOwnerID(), id->GetObjectID()) != nullptr)
    {
        return true;
    }
    if (layer->AddGameObject(copy.Get()))
    {
        netObjects_.Add(copy);
    }
    return true;
}

void ZibNet::ClientObjectList(const Network::SocketEvent& event)
{
    if (connected_ == 0 || !localPlayer_)
    {
        return;
    }
    NetworkFile file(event.payload, event.payloadSize);
    std::uint32_t count = 0;
    if (!ReadU32(file, count))
    {
        return;
    }
    // The list replaces the copies held so far, here as on the host.
    const NetObjectList::Items previous = netObjects_.TakeAll();
    for (const Core::RefPtr<GameObject>& object : previous)
    {
        TakeOutOfLayer(*object);
    }
    // Every entry takes at least its layer index and name length, so a
    // lying count ends with the payload.
    for (std::uint32_t i = 0; i < count && ReadObjectEntry(file); ++i)
    {
    }
    localPlayer_->SetReceivedObjects(true);
}

void ZibNet::ClientCreateObject(const Network::SocketEvent& event)
{
    if (!ReceivesObjects())
    {
        return;
    }
    NetworkFile file(event.payload, event.payloadSize);
    ReadObjectEntry(file);
}

void ZibNet::ClientRemoveObject(PayloadReader& reader)
{
    std::uint32_t ownerId = 0;
    std::uint32_t objectId = 0;
    if (connected_ == 0 || !reader.U32(ownerId) || !reader.U32(objectId))
    {
        return;
    }
    if (GameObject* object = FindNetObject(ownerId, objectId))
    {
        Core::RefPtr<GameObject> keep(object);
        ForgetNetObject(object);
        TakeOutOfLayer(*object);
    }
}

void ZibNet::ClientSyncObject(const Network::SocketEvent& event)
{
    if (!ReceivesObjects())
    {
        return;
    }
    NetworkFile file(event.payload, event.payloadSize);
    std::uint32_t count = 0;
    std::uint32_t ownerId = 0;
    std::uint32_t objectId = 0;
    if (!ReadU32(file, count) || !ReadU32(file, ownerId) || !ReadU32(file, objectId))
    {
        return;
    }
    if (GameObject* object = FindNetObject(ownerId, objectId))
    {
        NetworkDataScope scope(*object, file);
        object->NetworkSyncReceive(file);
    }
}

} // namespace Velkor
