// Networked objects: the host's announcements and syncs as they leave the
// session layer, and a client's handling of made-up object messages. No
// socket is opened; one layer is active at a time, so a host's messages are
// taken from its recorder and then handed to a client.
#include "framework/Velkor_Layer.h"
#include "framework/Velkor_Level.h"
#include "framework/Velkor_Network.h"
#include "framework/Velkor_NetworkFile.h"
#include "framework/Velkor_Sprite.h"
#include "framework/Velkor_Text.h"
#include "framework/Velkor_ZibNetTestAccess.h"

#include "core/Core_DamagedCopies.h"
#include "net/Network_Message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace net_objects_test
{

using Access = Velkor::ZibNetTestAccess;
using Bytes = std::vector<std::uint8_t>;
using Session = Access::Session;

// Packs each value as a 32-bit word with PayloadWriter, so the result can be compared with, or
// delivered as, a message payload.
Bytes U32s(std::initializer_list<std::uint32_t> values)
{
    Bytes bytes;
    Velkor::PayloadWriter writer(bytes);
    for (std::uint32_t v : values)
    {
        writer.U32(v);
    }
    return bytes;
}

class NetObjectsTest : public ::testing::Test
{
protected:
    static constexpr std::uint32_t HostId = 1;
    static constexpr std::uint32_t ClientId = 2;

    void SetUp() override
    {
        net = new Velkor::ZibNet();
        level = new Velkor::Level();
        for (float z : {0.0f, 1.0f, 2.0f})
        {
            level->AddLayer(new Velkor::Layer(z, nullptr));
        }
        // The network layer reaches the current level only through this query; a test swaps it to
        // act as if there were no level.
        net->SetLevelQuery([this] { return level.Get(); });
    }

    void TearDown() override
    {
        // Shuts the session down and detaches the recorder before net and level are released.
        net->Shutdown();
        net->SetTransport(nullptr);
        net.Reset();
        level.Reset();
    }

    // A template as the game registers it: a sprite named "ball".
    static Core::RefPtr<Velkor::Sprite> Ball()
    {
        Core::RefPtr<Velkor::Sprite> ball(new Velkor::Sprite());
        ball->SetName("ball");
        return ball;
    }

    // BeHost and BeClient may run in turn on the same net. Each Pretend switches the session kind
    // and recorder, so messages recorded as host can then be delivered to the same layer acting as
    // client.
    void BeHost()
    {
        Access::Pretend(*net, Session::Host, HostId, &sent);
        Access::AddRemote(*net, ClientId, "ann");
        ASSERT_TRUE(net->AddBaseNetObject("Ball", Ball().Get()));
    }

    void BeClient()
    {
        Access::Pretend(*net, Session::Client, ClientId, &sent);
        Access::AddRemote(*net, HostId, "host", true);
        // The client registers the same template under "Ball", since it builds copies by the name
        // an entry carries.
        ASSERT_TRUE(net->AddBaseNetObject("Ball", Ball().Get()));
    }

    // A networked ball at (x, y) in layer `layerIndex`, made by the host.
    Core::RefPtr<Velkor::GameObject> HostBall(float x, float y, std::uint32_t layerIndex = 1)
    {
        // Clones the registered template and tags it with its template name, which the creation
        // announcement then carries.
        Core::RefPtr<Velkor::GameObject> ball(
            static_cast<Velkor::GameObject*>(net->FindBaseNetObject("Ball")->Clone()));
        ball->SetNetworkBaseName("Ball");
        ball->SetPosition(x, y);
        // Registration, plus the announcement on a host, happens here. The object joins the layer
        // only through the queued add, which the next Walk applies.
        EXPECT_TRUE(net->AddNetworkGameObject(ball, layerIndex, nullptr));
        level->GetLayer(layerIndex)->QueueAddGameObject(ball.Get());
        return ball;
    }

    void FromHost(std::uint32_t messageId, const Bytes& payload,
                  std::uint32_t channel = Velkor::ClientStreamChannel)
    {
        // Delivered as from the host's address, where FromClient uses the client's. The default
        // channel is the stream channel that side receives on.
        Access::Deliver(*net, channel, messageId, payload, Access::HostAddress());
    }

    void FromClient(std::uint32_t messageId, const Bytes& payload,
                    std::uint32_t channel = Velkor::HostStreamChannel)
    {
        Access::Deliver(*net, channel, messageId, payload, Access::AddressOf(ClientId));
    }

    void Walk()
    {
        for (const auto& layer : level->GetLayers())
        {
            // A zero-time frame of each layer, which applies the queued adds and removals.
            layer->FrameUpdate(0.0f);
        }
    }

    std::size_t ObjectsInLevel() const
    {
        std::vector<Core::RefPtr<Velkor::GameObject>> objects;
        level->GetGameObjects(objects);
        return objects.size();
    }

    // A 9 payload for (owner, id) at (x, y), written by a sprite as the host
    // writes it.
    static Bytes Sync(std::uint32_t owner, std::uint32_t id, float x, float y)
    {
        Core::RefPtr<Velkor::Sprite> ball = Ball();
        ball->SetPosition(x, y);
        Velkor::NetworkFile file;
        // The header is a count of 1, then owner and id, then the sprite's own sync record.
        // Between calls only the ids and position differ.
        file << std::uint32_t{1} << owner << id;
        ball->NetworkSyncSend(file);
        return Bytes(file.GetData(), file.GetData() + file.GetSize());
    }

    // Where the first entry of a list of balls ends.
    static std::uint32_t EntryEnd(const Bytes& list)
    {
        Velkor::NetworkFile reader(list.data(), static_cast<std::uint32_t>(list.size()));
        std::uint32_t word = 0;
        std::string name;
        // Skips the count and the first layer index, then the template name, then reads one
        // creation record through a fresh template. The read position is then where the next
        // entry's layer index begins.
        reader >> word >> word;
        Velkor::ReadNetworkString(reader, name);
        Ball()->NetworkLoad(reader);
        EXPECT_FALSE(reader.Failed());
        return reader.GetReadPosition();
    }

    Core::RefPtr<Velkor::ZibNet> net;
    Core::RefPtr<Velkor::Level> level;
    Velkor::RecordingTransport sent;
};

TEST_F(NetObjectsTest, TemplatesAreRegisteredOncePerName)
{
    Core::RefPtr<Velkor::Sprite> first = Ball();
    Core::RefPtr<Velkor::Sprite> second = Ball();
    EXPECT_TRUE(net->AddBaseNetObject("Ball", first.Get()));
    EXPECT_FALSE(net->AddBaseNetObject("Ball", second.Get()));
    // A null template is refused.
    EXPECT_FALSE(net->AddBaseNetObject("Null", nullptr));
    EXPECT_EQ(net->FindBaseNetObject("Ball"), first.Get());
    EXPECT_EQ(first->GetNetworkBaseName(), "Ball");
    EXPECT_EQ(second->GetNetworkBaseName(), "0") << "a refused template keeps its name field";
    EXPECT_EQ(net->FindBaseNetObject("Wall"), nullptr);
    // Clearing the templates leaves even "Ball" unknown.
    net->ClearBaseNetObjects();
    EXPECT_EQ(net->FindBaseNetObject("Ball"), nullptr);
}

TEST_F(NetObjectsTest, AnObjectAddedTwiceIsRegisteredAndAnnouncedOnce)
{
    BeHost();
    Core::RefPtr<Velkor::GameObject> ball = HostBall(3.0f, 4.0f, 2);
    // A second add of the same object is refused, leaving one registration and one announcement.
    EXPECT_FALSE(net->AddNetworkGameObject(ball, 2, nullptr));
    ASSERT_EQ(net->GetNetworkObjects().size(), 1u);
    const auto announced = sent.Of(Velkor::CreateObjectMessage);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].channel, Velkor::HostStreamChannel) << "reliable";
    EXPECT_TRUE(announced[0].to == Access::AddressOf(ClientId));
    // Layer index, the network name, then the object's creation record.
    const Bytes& bytes = announced[0].bytes;
    ASSERT_GE(bytes.size(), 12u);
    // The announcement opens with layer index 2 as a 32-bit word, then the name as its length (4)
    // followed by its characters.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 12), (Bytes{2, 0, 0, 0, 4, 0, 0, 0, 'B', 'a', 'l', 'l'}));

    const Core::RefPtr<Velkor::NetObjectID>& id = ball->GetNetworkID();
    ASSERT_TRUE(id);
    EXPECT_EQ(id->GetOwnerID(), HostId);
    EXPECT_TRUE(id->IsMadeByHost());
    EXPECT_EQ(net->FindNetObject(HostId, id->GetObjectID()), ball.Get());
    EXPECT_EQ(net->FindNetObject(ClientId, id->GetObjectID()), nullptr);

    // The next object gets the next id; a named owner owns it.
    Core::RefPtr<Velkor::GameObject> other(new Velkor::Sprite());
    // Passing a player makes that player the owner, while object ids keep counting up across
    // owners.
    ASSERT_TRUE(net->AddNetworkGameObject(other, 0, net->FindPlayerByID(ClientId)));
    EXPECT_EQ(other->GetNetworkID()->GetObjectID(), id->GetObjectID() + 1);
    EXPECT_EQ(other->GetNetworkID()->GetOwnerID(), ClientId);
}

TEST_F(NetObjectsTest, AClientNeitherAnnouncesNorRemovesOnItsOwn)
{
    BeClient();
    Core::RefPtr<Velkor::GameObject> ball(new Velkor::Sprite());
    // A client cannot register an object itself, so nothing is announced or listed.
    EXPECT_FALSE(net->AddNetworkGameObject(ball, 0, nullptr));
    EXPECT_TRUE(sent.Of(Velkor::CreateObjectMessage).empty());
    EXPECT_TRUE(net->GetNetworkObjects().empty());

    // Its removal of a copy is a request to the host.
    ball->SetNetworkID(new Velkor::NetObjectID(HostId, 40));
    // A copy with host ids can be listed directly. Removing it only sends a request carrying the
    // owner and id.
    ASSERT_TRUE(net->AddNetworkObject(ball.Get()));
    EXPECT_TRUE(net->RemoveNetworkGameObject(ball));
    const auto asked = sent.Of(Velkor::RemoveObjectMessage);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].bytes, U32s({HostId, 40}));
    EXPECT_EQ(asked[0].channel, Velkor::ClientStreamChannel);
    EXPECT_EQ(net->GetNetworkObjects().size(), 1u) << "kept until the host removes it";
}

TEST_F(NetObjectsTest, AHostWithoutObjectsAnswersWithAnEmptyListAfterWhichCreationsAppear)
{
    BeHost();
    // The request carries the requesting player's id. A host with no objects answers with a count
    // of 0.
    FromClient(Velkor::ObjectListRequestMessage, U32s({ClientId}));
    const auto lists = sent.Of(Velkor::ObjectListMessage);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].bytes, U32s({0}));
    EXPECT_EQ(lists[0].channel, Velkor::HostStreamChannel);
    EXPECT_TRUE(lists[0].to == Access::AddressOf(ClientId));
    // A request naming another player is not answered.
    sent.sent.clear();
    FromClient(Velkor::ObjectListRequestMessage, U32s({3}));
    EXPECT_TRUE(sent.Of(Velkor::ObjectListMessage).empty());

    // A later creation, written by the host.
    HostBall(10.0f, 20.0f);
    const Bytes creation = sent.Of(Velkor::CreateObjectMessage).at(0).bytes;
    const std::uint32_t objectId = net->GetNetworkObjects().at(0)->GetNetworkID()->GetObjectID();

    // The same net now acts as the client and is fed the host's recorded messages.
    BeClient();
    FromHost(Velkor::CreateObjectMessage, creation);
    EXPECT_TRUE(net->GetNetworkObjects().empty()) << "no list yet: the creation is ignored";
    FromHost(Velkor::ObjectListMessage, lists[0].bytes);
    EXPECT_TRUE(net->GetLocalPlayer()->HasReceivedObjects());
    FromHost(Velkor::CreateObjectMessage, creation);
    Walk();
    ASSERT_EQ(net->GetNetworkObjects().size(), 1u);
    Velkor::GameObject* copy = net->FindNetObject(HostId, objectId);
    ASSERT_NE(copy, nullptr);
    // The copy lands in layer 1, HostBall's default, with the template's name and the host's
    // position.
    EXPECT_EQ(copy->GetLayer(), level->GetLayer(1));
    EXPECT_EQ(copy->GetNetworkBaseName(), "Ball");
    EXPECT_EQ(copy->GetName(), "ball");
    EXPECT_EQ(copy->GetPosition(), Math::Vector2D(10.0f, 20.0f));
    EXPECT_EQ(level->GetLayer(1)->GetGameObjectsCount(), 1u);
    // The same creation again makes no second copy.
    FromHost(Velkor::CreateObjectMessage, creation);
    Walk();
    EXPECT_EQ(ObjectsInLevel(), 1u);
}

TEST_F(NetObjectsTest, TheListReplacesTheCopiesAndSkipsEntriesForMissingLayers)
{
    BeHost();
    HostBall(1.0f, 1.0f, 0);
    HostBall(2.0f, 2.0f, 1);
    HostBall(3.0f, 3.0f, 2);
    Walk();
    sent.sent.clear();
    FromClient(Velkor::ObjectListRequestMessage, U32s({ClientId}));
    Bytes list = sent.Of(Velkor::ObjectListMessage).at(0).bytes;
    // The list opens with the count (3) and the first entry's layer index (0).
    ASSERT_EQ(Bytes(list.begin(), list.begin() + 8), U32s({3, 0}));
    // The middle entry names layer 7 of this three-layer level: its index
    // follows the first entry's record.
    list[EntryEnd(list)] = 7;

    BeClient();
    // A copy held before the list goes: the list replaces it.
    Core::RefPtr<Velkor::GameObject> stale(new Velkor::Sprite());
    stale->SetNetworkID(new Velkor::NetObjectID(HostId, 999));
    // A copy that sits in layer 0 and is listed before the list arrives.
    level->GetLayer(0)->QueueAddGameObject(stale.Get());
    net->AddNetworkObject(stale.Get());

    FromHost(Velkor::ObjectListMessage, list);
    Walk();
    // Two copies remain: the entry naming layer 7 was skipped, and the entries on either side kept
    // their order.
    ASSERT_EQ(net->GetNetworkObjects().size(), 2u);
    EXPECT_EQ(net->GetNetworkObjects()[0]->GetPosition(), Math::Vector2D(1.0f, 1.0f));
    EXPECT_EQ(net->GetNetworkObjects()[0]->GetLayer(), level->GetLayer(0));
    EXPECT_EQ(net->GetNetworkObjects()[1]->GetPosition(), Math::Vector2D(3.0f, 3.0f));
    EXPECT_EQ(net->GetNetworkObjects()[1]->GetLayer(), level->GetLayer(2));
    // The stale copy was taken out of its layer, not only unlisted.
    EXPECT_EQ(stale->GetLayer(), nullptr);
    EXPECT_EQ(ObjectsInLevel(), 2u);
    EXPECT_TRUE(net->GetLocalPlayer()->HasReceivedObjects());

    // Without a current level every entry is skipped.
    net->SetLevelQuery([] { return static_cast<Velkor::Level*>(nullptr); });
    // With no level every entry is skipped, and the copies made from the earlier list are gone as
    // well.
    FromHost(Velkor::ObjectListMessage, list);
    EXPECT_TRUE(net->GetNetworkObjects().empty());
}

TEST_F(NetObjectsTest, SyncsMoveCopiesUntilTheHostRemovesThem)
{
    BeClient();
    // A sync arriving before any list has no copy to move.
    FromHost(Velkor::SyncObjectMessage, Sync(HostId, 5, 1.0f, 1.0f), Velkor::ClientDatagramChannel);
    // A list with one ball (owner 1, id 5) at the origin.
    Core::RefPtr<Velkor::Sprite> ball = Ball();
    ball->SetNetworkID(new Velkor::NetObjectID(HostId, 5));
    Velkor::NetworkFile list;
    // A list payload built by hand: count 1, layer 0, the template name, then the ball's creation
    // record.
    list << std::uint32_t{1} << std::uint32_t{0};
    Velkor::WriteNetworkString(list, "Ball");
    ball->NetworkSave(list);
    FromHost(Velkor::ObjectListMessage, Bytes(list.GetData(), list.GetData() + list.GetSize()));
    Walk();
    Velkor::GameObject* copy = net->FindNetObject(HostId, 5);
    ASSERT_NE(copy, nullptr);

    FromHost(Velkor::SyncObjectMessage, Sync(HostId, 5, 8.0f, -2.0f), Velkor::ClientDatagramChannel);
    EXPECT_EQ(copy->GetPosition(), Math::Vector2D(8.0f, -2.0f)) << "the first sync snaps";
    // A sync from anyone but the host, or for another object, moves nothing.
    Access::Deliver(*net, Velkor::ClientDatagramChannel, Velkor::SyncObjectMessage,
                    Sync(HostId, 5, 0.0f, 0.0f), Access::AddressOf(7));
    // Owner 2 names no copy on this client.
    FromHost(Velkor::SyncObjectMessage, Sync(ClientId, 5, 0.0f, 0.0f), Velkor::ClientDatagramChannel);
    Walk();
    EXPECT_EQ(copy->GetPosition(), Math::Vector2D(8.0f, -2.0f));

    // Holds a reference so `copy` stays valid after the removal drops the list's and layer's hold
    // on it.
    Core::RefPtr<Velkor::GameObject> keep(copy);
    // Removal unlists the copy at once; the copy leaves its layer at the next Walk.
    FromHost(Velkor::RemoveObjectMessage, U32s({HostId, 5}));
    EXPECT_TRUE(net->GetNetworkObjects().empty());
    Walk();
    EXPECT_EQ(copy->GetLayer(), nullptr);
    const Math::Vector2D before = copy->GetPosition();
    FromHost(Velkor::SyncObjectMessage, Sync(HostId, 5, 50.0f, 50.0f), Velkor::ClientDatagramChannel);
    EXPECT_EQ(copy->GetPosition(), before) << "a sync for a removed copy is ignored";
    EXPECT_EQ(ObjectsInLevel(), 0u);
}

TEST_F(NetObjectsTest, TheHostSyncsEachObjectAfterTheLevelNameAndDropsRemovalsOfOthersObjects)
{
    BeHost();
    // With a level-name hook set, the host's update sends the level name ahead of the syncs.
    net->SetLevelHooks([] { return std::string("Arena"); }, nullptr);
    Core::RefPtr<Velkor::GameObject> hosts = HostBall(1.0f, 2.0f);
    Core::RefPtr<Velkor::GameObject> anns(static_cast<Velkor::GameObject*>(Ball()->Clone()));
    ASSERT_TRUE(net->AddNetworkGameObject(anns, 0, net->FindPlayerByID(ClientId)));
    level->GetLayer(0)->QueueAddGameObject(anns.Get());
    Walk();
    sent.sent.clear();
    // One update. Pings are filtered out below, leaving the level name, then one sync per object,
    // both owners' objects included.
    net->Update(1.0f / 60.0f);
    std::vector<std::uint32_t> order;
    for (const auto& s : sent.sent)
    {
        if (s.messageId != Velkor::PingMessage)
        {
            order.push_back(s.messageId);
        }
    }
    EXPECT_EQ(order, (std::vector<std::uint32_t>{Velkor::LevelNameMessage, Velkor::SyncObjectMessage,
                                                 Velkor::SyncObjectMessage}));
    const auto syncs = sent.Of(Velkor::SyncObjectMessage);
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_EQ(syncs[0].channel, Velkor::HostDatagramChannel) << "unreliable";
    // The sync header is the count (2), then owner and id of the host's ball, which was listed
    // first.
    EXPECT_EQ(Bytes(syncs[0].bytes.begin(), syncs[0].bytes.begin() + 12),
              U32s({2, HostId, hosts->GetNetworkID()->GetObjectID()}));

    // The client may remove its own object, not the host's.
    sent.sent.clear();
    // A client naming the host's object gets no answer, and nothing is removed.
    FromClient(Velkor::RemoveObjectMessage, U32s({HostId, hosts->GetNetworkID()->GetObjectID()}));
    EXPECT_TRUE(sent.sent.empty());
    EXPECT_EQ(net->GetNetworkObjects().size(), 2u);
    const Bytes own = U32s({ClientId, anns->GetNetworkID()->GetObjectID()});
    // Its own object is removed, and the removal is relayed with the same payload.
    FromClient(Velkor::RemoveObjectMessage, own);
    const auto relayed = sent.Of(Velkor::RemoveObjectMessage);
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0].bytes, own);
    Walk();
    ASSERT_EQ(net->GetNetworkObjects().size(), 1u);
    EXPECT_EQ(anns->GetLayer(), nullptr);
    EXPECT_EQ(hosts->GetLayer(), level->GetLayer(1));
}

// Every prefix and 1,000 byte-flipped copies of valid 7, 9 and 13 payloads:
// each sits in a buffer of exactly its size (a read past it is a sanitizer
// finding), a damaged entry creates nothing, and a good message read after
// it still works.
TEST_F(NetObjectsTest, DamagedObjectPayloadsAreReadWithinTheirBytesAndCreateNothingDamaged)
{
    BeHost();
    HostBall(4.0f, 5.0f, 0);
    HostBall(6.0f, 7.0f, 2);
    Walk();
    const Bytes creation = sent.Of(Velkor::CreateObjectMessage).at(0).bytes;
    const std::uint32_t firstId = net->GetNetworkObjects()[0]->GetNetworkID()->GetObjectID();
    sent.sent.clear();
    FromClient(Velkor::ObjectListRequestMessage, U32s({ClientId}));
    const Bytes list = sent.Of(Velkor::ObjectListMessage).at(0).bytes;
    // A sync for the first ball. The ball sits at (4, 5) and only an undamaged sync moves it to
    // (9, 9).
    const Bytes sync = Sync(HostId, firstId, 9.0f, 9.0f);
    const Bytes empty = U32s({0});

    // A prefix holds the first entry whole from where it ends.
    const std::uint32_t firstEntryEnd = EntryEnd(list);

    BeClient();
    // Each case pairs a payload with its message id and the channel a client receives it on.
    const struct
    {
        const char* name;
        std::uint32_t messageId;
        const Bytes& payload;
        std::uint32_t channel;
    } cases[] = {{"creation", Velkor::CreateObjectMessage, creation, Velkor::ClientStreamChannel},
                 {"list", Velkor::ObjectListMessage, list, Velkor::ClientStreamChannel},
                 {"sync", Velkor::SyncObjectMessage, sync, Velkor::ClientDatagramChannel}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Before each copy, an empty list clears every copy. For the sync case, the creation then
        // puts back the one object to move.
        const auto reset = [&]
        {
            FromHost(Velkor::ObjectListMessage, empty);
            Walk();
            ASSERT_EQ(ObjectsInLevel(), 0u);
            if (c.messageId == Velkor::SyncObjectMessage)
            {
                // The object the sync names, not synced yet: the first
                // sync that reads whole snaps it.
                FromHost(Velkor::CreateObjectMessage, creation);
            }
        };
        // Yields each damaged payload with a flag telling a cut prefix from a byte-flipped copy.
        for (const auto& [damaged, prefix] : Core::Testing::DamagedCopies(c.payload, {1, 1000, 47}))
        {
            reset();
            FromHost(c.messageId, damaged, c.channel);
            Walk();
            if (prefix)
            {
                const std::size_t length = damaged.size();
                // Only a list prefix at least as long as the first entry holds a whole entry, and
                // it makes one copy. Any other prefix of a list or creation makes none.
                const std::size_t whole =
                    c.messageId == Velkor::ObjectListMessage && length >= firstEntryEnd ? 1 : 0;
                if (c.messageId == Velkor::SyncObjectMessage)
                {
                    // A cut sync never moves the object from (4, 5).
                    ASSERT_EQ(net->GetNetworkObjects().at(0)->GetPosition(), Math::Vector2D(4.0f, 5.0f))
                        << length;
                }
                else
                {
                    ASSERT_EQ(net->GetNetworkObjects().size(), whole) << length;
                    ASSERT_EQ(ObjectsInLevel(), whole) << length;
                }
                continue;
            }
            // Never more copies than entries, and every copy is in a layer
            // of this level with an identity.
            ASSERT_LE(net->GetNetworkObjects().size(), c.messageId == Velkor::ObjectListMessage ? 2u : 1u);
            for (const auto& object : net->GetNetworkObjects())
            {
                ASSERT_TRUE(object->IsNetworkObject());
                ASSERT_NE(object->GetLayer(), nullptr);
            }
        }
        // The whole message still works after all that.
        reset();
        FromHost(c.messageId, c.payload, c.channel);
        Walk();
        if (c.messageId == Velkor::SyncObjectMessage)
        {
            EXPECT_EQ(net->GetNetworkObjects().at(0)->GetPosition(), Math::Vector2D(9.0f, 9.0f));
        }
        else
        {
            // The whole list makes both balls, and the creation makes one.
            EXPECT_EQ(ObjectsInLevel(), c.messageId == Velkor::ObjectListMessage ? 2u : 1u);
        }
    }
}

TEST_F(NetObjectsTest, AListNamingAnUnknownTemplateKeepsTheEntriesBeforeIt)
{
    BeHost();
    HostBall(1.0f, 1.0f, 0);
    Core::RefPtr<Velkor::Sprite> crate(new Velkor::Sprite());
    // A second template that only the host knows. Its object sits between two balls in the list.
    ASSERT_TRUE(net->AddBaseNetObject("Crate", crate.Get()));
    Core::RefPtr<Velkor::GameObject> copy(static_cast<Velkor::GameObject*>(crate->Clone()));
    copy->SetNetworkBaseName("Crate");
    ASSERT_TRUE(net->AddNetworkGameObject(copy, 0, nullptr));
    level->GetLayer(0)->QueueAddGameObject(copy.Get());
    HostBall(3.0f, 3.0f, 0);
    Walk();
    sent.sent.clear();
    FromClient(Velkor::ObjectListRequestMessage, U32s({ClientId}));
    const Bytes list = sent.Of(Velkor::ObjectListMessage).at(0).bytes;

    BeClient(); // knows "Ball" only
    FromHost(Velkor::ObjectListMessage, list);
    Walk();
    // Only the first ball survives: reading stops at the unknown template, so the third entry is
    // lost too. The list still counts as received.
    ASSERT_EQ(net->GetNetworkObjects().size(), 1u);
    EXPECT_EQ(net->GetNetworkObjects()[0]->GetPosition(), Math::Vector2D(1.0f, 1.0f));
    EXPECT_TRUE(net->GetLocalPlayer()->HasReceivedObjects());
}

// A text's creation record is the object's, then its string; its sync
// record the object's, then its string and the overlay flag as one byte. A
// peer's copy shows both.
TEST_F(NetObjectsTest, ATextsRecordsEndWithItsStringAndFlagAndACopyShowsThem)
{
    // Empty, short and 255-character strings. hud flips on each round, so both flag values are
    // written.
    const std::string strings[] = {"", "Score", std::string(255, 'w')};
    bool hud = false;
    for (const std::string& text : strings)
    {
        SCOPED_TRACE(text.size());
        hud = !hud;
        Core::RefPtr<Velkor::Text> source(new Velkor::Text(text, ""));
        source->SetHUDObject(hud);
        // The expected tail: the length as a 32-bit word, then the characters.
        Bytes tail = U32s({static_cast<std::uint32_t>(text.size())});
        for (const char c : text)
        {
            tail.push_back(static_cast<std::uint8_t>(c));
        }

        Velkor::NetworkFile base;
        // Calling GameObject::NetworkSave explicitly gives the base record alone. The Text record
        // must be exactly that plus the tail.
        source->GameObject::NetworkSave(base);
        Velkor::NetworkFile creation;
        source->NetworkSave(creation);
        const Bytes created(creation.GetData(), creation.GetData() + creation.GetSize());
        ASSERT_EQ(created.size(), base.GetSize() + tail.size());
        EXPECT_EQ(Bytes(created.end() - static_cast<std::ptrdiff_t>(tail.size()), created.end()), tail);

        Velkor::NetworkFile baseSync;
        source->GameObject::NetworkSyncSend(baseSync);
        Velkor::NetworkFile sync;
        source->NetworkSyncSend(sync);
        const Bytes synced(sync.GetData(), sync.GetData() + sync.GetSize());
        Bytes syncTail = tail;
        syncTail.push_back(hud ? 1 : 0);
        ASSERT_EQ(synced.size(), baseSync.GetSize() + syncTail.size());
        EXPECT_EQ(Bytes(synced.end() - static_cast<std::ptrdiff_t>(syncTail.size()), synced.end()), syncTail);

        // The copy starts with different text, to show that the creation record overwrites it.
        Core::RefPtr<Velkor::Text> copy(new Velkor::Text("old", ""));
        Velkor::NetworkFile createdReader(created.data(), static_cast<std::uint32_t>(created.size()));
        copy->NetworkLoad(createdReader);
        EXPECT_FALSE(createdReader.Failed());
        EXPECT_EQ(copy->GetText(), text);
        // Text and flag are changed, so the sync must restore both.
        copy->SetText("changed");
        copy->SetHUDObject(!hud);
        Velkor::NetworkFile syncReader(synced.data(), static_cast<std::uint32_t>(synced.size()));
        copy->NetworkSyncReceive(syncReader);
        EXPECT_FALSE(syncReader.Failed());
        EXPECT_EQ(copy->GetText(), text);
        EXPECT_EQ(copy->IsHUDObject(), hud);

        // A sync cut before its flag byte changes nothing.
        copy->SetText("kept");
        // One byte short drops the flag. The sync must then change nothing, not even the text it
        // could have read.
        Velkor::NetworkFile cut(synced.data(), static_cast<std::uint32_t>(synced.size() - 1));
        copy->NetworkSyncReceive(cut);
        EXPECT_EQ(copy->GetText(), "kept");
    }
}

TEST_F(NetObjectsTest, ACopyWhoseLifeEndsLeavesTheNetworkedObjects)
{
    BeClient();
    Core::RefPtr<Velkor::Sprite> ball = Ball();
    ball->SetNetworkID(new Velkor::NetObjectID(HostId, 5));
    // A life of half a second, so three one-second frames end it.
    ball->SetLifeTime(0.5f);
    Velkor::NetworkFile list;
    list << std::uint32_t{1} << std::uint32_t{0};
    Velkor::WriteNetworkString(list, "Ball");
    ball->NetworkSave(list);
    FromHost(Velkor::ObjectListMessage, Bytes(list.GetData(), list.GetData() + list.GetSize()));
    ASSERT_EQ(net->GetNetworkObjects().size(), 1u);
    for (int frame = 0; frame < 3; ++frame)
    {
        for (const auto& layer : level->GetLayers())
        {
            layer->FrameUpdate(1.0f);
        }
    }
    // The layers dropped the copy, but it stays listed until the network layer updates.
    EXPECT_EQ(ObjectsInLevel(), 0u);
    net->Update(0.0f);
    EXPECT_TRUE(net->GetNetworkObjects().empty());
}

// 12,000 balls pass the largest message: the list carries what fits and
// the rest follow as creations, each message within the limit, and the
// client ends with every ball; a frame of syncs, one per ball, then moves
// each copy (each sync finds its copy by id, so the frame is not N^2).
TEST_F(NetObjectsTest, AHostWithTwelveThousandBallsGivesAJoiningClientEveryOne)
{
    constexpr std::size_t Balls = 12000;
    BeHost();
    for (std::size_t i = 0; i < Balls; ++i)
    {
        // The balls are spread over the three layers, each at its own x so every copy's later move
        // can be checked.
        HostBall(static_cast<float>(i), 1.0f, static_cast<std::uint32_t>(i % 3));
    }
    Walk();
    std::vector<std::uint32_t> ids;
    for (const auto& ball : net->GetNetworkObjects())
    {
        ids.push_back(ball->GetNetworkID()->GetObjectID());
    }
    sent.sent.clear();
    FromClient(Velkor::ObjectListRequestMessage, U32s({ClientId}));
    const std::vector<Velkor::RecordingTransport::Sent> messages = sent.sent;
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().messageId, Velkor::ObjectListMessage);
    std::uint64_t total = 0;
    for (const auto& m : messages)
    {
        // Each payload must fit the largest message once its header is taken off. Every message
        // goes reliably on the host's stream channel.
        ASSERT_LE(m.bytes.size(), Network::MaxMessageLength - Network::HeaderSize);
        ASSERT_EQ(m.channel, Velkor::HostStreamChannel);
        total += m.bytes.size();
    }
    EXPECT_GT(total, std::uint64_t{Network::MaxMessageLength}) << "the case needs a list past one message";
    EXPECT_GT(messages.size(), 1u);

    BeClient();
    // Delivered in sending order: the list first, then the creations for the balls it could not
    // hold.
    for (const auto& m : messages)
    {
        FromHost(m.messageId, m.bytes);
    }
    Walk();
    EXPECT_EQ(net->GetNetworkObjects().size(), Balls);
    EXPECT_EQ(ObjectsInLevel(), Balls);

    for (std::size_t i = 0; i < Balls; ++i)
    {
        FromHost(Velkor::SyncObjectMessage, Sync(HostId, ids[i], static_cast<float>(i), -1.0f),
                 Velkor::ClientDatagramChannel);
    }
    // Counts copies found by id that sit at their own (i, -1) after the frame of syncs.
    std::size_t moved = 0;
    for (std::size_t i = 0; i < Balls; ++i)
    {
        const Velkor::GameObject* copy = net->FindNetObject(HostId, ids[i]);
        moved += copy != nullptr && copy->GetPosition() == Math::Vector2D(static_cast<float>(i), -1.0f) ? 1 : 0;
    }
    EXPECT_EQ(moved, Balls);
    net->Validate();
}

// A client asking for the list again and again gets one list per frame.
TEST_F(NetObjectsTest, ListRequestsFloodingInAreAnsweredOncePerFrame)
{
    BeHost();
    for (int i = 0; i < 50; ++i)
    {
        HostBall(static_cast<float>(i), 0.0f);
    }
    Walk();
    sent.sent.clear();
    // 20000 requests within one frame draw a single list at once.
    for (int i = 0; i < 20000; ++i)
    {
        FromClient(Velkor::ObjectListRequestMessage, U32s({ClientId}));
    }
    EXPECT_EQ(sent.Of(Velkor::ObjectListMessage).size(), 1u);
    // Each update answers at most the one request still owed.
    net->Update(1.0f / 60.0f);
    EXPECT_EQ(sent.Of(Velkor::ObjectListMessage).size(), 2u) << "the owed one, in the next frame";
    net->Update(1.0f / 60.0f);
    EXPECT_EQ(sent.Of(Velkor::ObjectListMessage).size(), 2u) << "nothing more is owed";
}

} // namespace net_objects_test
