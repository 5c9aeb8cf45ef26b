// The session layer's receive handlers fed made-up socket events: no socket
// is opened except where Start itself is under test.
#include "NetTestPeer.h"
#include "framework/Velkor_Network.h"
#include "framework/Velkor_ZibNetTestAccess.h"

#include "input/Input_KeyCodes.h"
#include "input/Input_KeyboardImp.h"
#include "input/Input_MouseImp.h"
#include "input/Input_Records.h"
#include "net/Network_Address.h"
#include "pal/PAL_ThreadManager.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace net_session_test
{

using Velkor::NetMessage;
using Velkor::PayloadWriter;
using Velkor::ZibNet;
using Access = Velkor::ZibNetTestAccess;
using NetTestPeer::Hex;
using NetTestPeer::NoticeCatcher;
using NetTestPeer::Notices;
using NetTestPeer::WriteLine;
using Bytes = std::vector<std::uint8_t>;

// What the layer reported to the game.
struct Reported
{
    // The value of GetKind() for the reported message, which the checks compare with
    // NetMessage::JoinRequest, PlayerAdded, PlayerRemoved, SessionEnded, Data and JoinReply.
    std::uint32_t kind;
    std::string detail; // player name, text, or the join reply code
};

// A function-local static, so every test in the binary appends to and reads the same list. SetUp
// clears it, and tests clear it again mid-way when only the reports after some step should count.
std::vector<Reported>& Events()
{
    static std::vector<Reported> events;
    return events;
}

// What Callback answers for a join request. Setting it false makes the game refuse joins, which
// the host answers with the reply code -4 in JoinChecksRunInOrder. SetUp sets it back to true so
// that a refusing case cannot carry into the next test.
bool g_admit = true;

// Turns each message the layer reports into a Reported entry, picking the detail by the message's
// dynamic type. A player message gives the player's name, a text message gives "sender: text", and
// a data message gives either the join reply code or its first two values joined by a slash. A
// message of any other type is recorded with an empty detail.
bool Callback(const Core::RefPtr<NetMessage>& message)
{
    Reported reported{message->GetKind(), {}};
    if (const auto* player = dynamic_cast<const Velkor::NetPlayerMessage*>(message.Get()))
    {
        reported.detail = player->GetPlayer()->GetName();
    }
    else if (const auto* text = dynamic_cast<const Velkor::NetTextMessage*>(message.Get()))
    {
        reported.detail = text->GetSender()->GetName() + ": " + text->GetText();
    }
    else if (const auto* data = dynamic_cast<const Velkor::NetDataMessage*>(message.Get()))
    {
        // A join reply's detail is its signed code. A refusal such as -2 reads "-2" and an
        // accepted id such as 6 reads "6", which are the strings
        // AJoinReplyOfZeroIsAcceptedAndANegativeOneIsNot compares.
        if (message->GetKind() == NetMessage::JoinReply)
        {
            std::int32_t code = 0;
            std::memcpy(&code, reinterpret_cast<const void*>(data->GetValue(0)), sizeof code);
            reported.detail = std::to_string(code);
        }
        else
        {
            // For the client's relayed data message with values 7 and 2, followed by two bytes,
            // this gives "7/2".
            reported.detail = std::to_string(data->GetValue(0)) + "/" + std::to_string(data->GetValue(1));
        }
    }
    // Recorded before the answer is decided, so a refused join request still shows in Events.
    Events().push_back(reported);
    // Only a join request can be turned down here; every other kind gets true whatever g_admit
    // holds.
    return message->GetKind() != NetMessage::JoinRequest || g_admit;
}

// The kinds of every recorded report, in the order the layer delivered them, so that a whole
// sequence such as PlayerRemoved then SessionEnded can be compared in one check.
std::vector<std::uint32_t> Kinds()
{
    std::vector<std::uint32_t> kinds;
    for (const Reported& r : Events())
    {
        kinds.push_back(r.kind);
    }
    return kinds;
}

// Payloads are built with the layer's own PayloadWriter, so their byte order is whatever its
// reader expects. U32s({2, 1}) yields eight bytes; in the text cases that is a sender id 2
// followed by a group id 1.
Bytes U32s(std::initializer_list<std::uint32_t> values)
{
    Bytes bytes;
    PayloadWriter writer(bytes);
    for (std::uint32_t v : values)
    {
        writer.U32(v);
    }
    return bytes;
}

// `a` is taken by value, so the caller's vector is left as it was and calls can nest, as in
// Cat(Cat(U32s(...), Str(...)), ...).
Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Text as the layer's readers expect it, ended by one NUL: Str("hi") is three bytes. Cases that
// test a missing terminator build their bytes with Bytes{...} instead.
Bytes Str(const std::string& text)
{
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

Bytes Broadcast(const std::string& name, const std::string& id, std::uint32_t current = 1)
{
    Velkor::SessionBroadcast b;
    b.address = Network::NetAddress("127.0.0.1", 4100);
    b.maxPlayers = 4;
    b.currentPlayers = current;
    b.passwordProtected = true;
    b.name = name;
    b.networkId = id;
    Bytes bytes;
    Velkor::WriteSessionBroadcast(bytes, b);
    return bytes;
}

class NetSessionTest : public ::testing::Test
{
protected:
    // A fresh layer for each test. Events and g_admit are globals, so they are reset here rather
    // than by the fixture's construction.
    // APlayerRecordNamingTheClientsIdEndsTheSessionWithWhatWasWrong calls TearDown and then SetUp
    // itself to get a new layer for each of its cases.
    void SetUp() override
    {
        Events().clear();
        g_admit = true;
        net = new ZibNet();
    }

    // The layer is shut down first and the recording transport is then detached, because `sent` is
    // a fixture member that Pretend handed to the layer by address; only after that is the layer
    // released.
    void TearDown() override
    {
        net->Shutdown();
        net->SetTransport(nullptr);
        net.Reset();
    }

    // A host (local player 1) with clients 2 "ann" and 3 "bob".
    void HostWithTwoClients(std::uint32_t maxPlayers = 8, const std::string& password = "")
    {
        // Puts the layer straight into hosting without opening a socket: local player 1, sending
        // into `sent` and reporting through Callback. With ann and bob added, the all-players
        // group holds three players, the number many checks compare against.
        Access::Pretend(*net, Access::Session::Host, 1, &sent, &Callback, password, maxPlayers);
        ann = Access::AddRemote(*net, 2, "ann");
        bob = Access::AddRemote(*net, 3, "bob");
    }

    void FromClient(std::uint32_t playerId, std::uint32_t messageId, const Bytes& payload,
                    std::uint32_t channel = Velkor::HostStreamChannel)
    {
        Access::Deliver(*net, channel, messageId, payload, Access::AddressOf(playerId));
    }

    // Delivers as if the message came from the host's address, by default on the client's stream
    // channel. Pings and level names pass the datagram channel explicitly.
    void FromHost(std::uint32_t messageId, const Bytes& payload,
                  std::uint32_t channel = Velkor::ClientStreamChannel)
    {
        Access::Deliver(*net, channel, messageId, payload, Access::HostAddress());
    }

    // The next joining player's id is past the pretend players' ids.
    static void SkipPretendIds()
    {
        // The empty body is deliberate: each call in the condition takes one id, and the loop
        // stops once an id of 10 or more has come back. Joiners then get ids that cannot collide
        // with the pretend players 1 to 9.
        while (Access::TakePlayerID() < 10)
        {
        }
    }

    // Held by reference count. TearDown's Reset drops it, and cases that restart call TearDown and
    // SetUp to replace it.
    Core::RefPtr<ZibNet> net;
    // Records what the layer sends. `sent` holds each message with its id, channel, bytes and
    // destination, and Of(id) filters it by message id. `closed` lists the channels closed and
    // `closedConnections` the peer addresses closed.
    Velkor::RecordingTransport sent;
    // Raw pointers to the players HostWithTwoClients added; they stay null in tests that never
    // call it.
    Velkor::ZibPlayer* ann = nullptr;
    Velkor::ZibPlayer* bob = nullptr;
};

// Each case starts a fresh listening state and delivers one payload. An announcement is kept only
// when every field reads whole from exactly the bytes given.
TEST_F(NetSessionTest, SessionBroadcastsAreReadWholeOrNotAtAll)
{
    // Broadcast gives a 43-byte payload here; every other case is this payload altered or cut, so
    // each one differs from a sound announcement in one way only.
    const Bytes good = Broadcast("arena", "brillow");
    Bytes lyingLength = good;
    // In this 43-byte payload the name's length L sits in bytes 25 to 28 and the name's five bytes
    // start at byte 29, so a length of 200 reaches far past the end.
    lyingLength[25] = 200; // L runs past the payload
    Bytes nameWithoutNul = good;
    // Byte 29 + 5 = 34 is the NUL right after "arena"; overwriting it leaves the name unterminated
    // within its declared length.
    nameWithoutNul[29 + 5] = 'x'; // the NUL at L is gone
    Bytes idWithoutNul = good;
    idWithoutNul.back() = 'x';
    const struct
    {
        const char* name;
        Bytes payload;
        bool kept;
    } cases[] = {
        {"whole", good, true},
        {"28 bytes", Bytes(good.begin(), good.begin() + 28), false},
        {"L past the payload", lyingLength, false},
        {"name without its NUL", nameWithoutNul, false},
        {"network id without its NUL", idWithoutNul, false},
        {"cut inside the network id", Bytes(good.begin(), good.end() - 3), false},
        {"L of zero",
         [&]
         {
             Bytes b = good;
             // All four bytes of L are zeroed, giving a name of zero length, which is refused like
             // the other damaged cases.
             b[25] = b[26] = b[27] = b[28] = 0;
             return b;
         }(),
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Called for each case because the list must start empty: the "whole" case leaves one
        // entry behind, and the next case expects none.
        Access::PretendListening(*net, &Callback);
        // Exactly-sized buffers: a read past the payload is a sanitizer finding.
        Access::Deliver(*net, Velkor::DiscoveryChannel, Velkor::SessionBroadcastMessage, c.payload,
                        Network::NetAddress("127.0.0.1", 4100));
        // ASSERT rather than EXPECT, so that [0] below is never read from an empty list.
        ASSERT_EQ(net->GetBroadcastList().size(), c.kept ? 1u : 0u);
        if (c.kept)
        {
            const Velkor::ZibBroadcast& found = net->GetBroadcastList()[0];
            EXPECT_EQ(found.GetHostName(), "arena");
            EXPECT_EQ(found.GetNetworkID(), "brillow");
            EXPECT_EQ(found.GetSessionMaxPlayers(), 4u);
            EXPECT_EQ(found.GetSessionPlayersNumber(), 1u);
            EXPECT_TRUE(found.IsPasswordProtected());
            EXPECT_EQ(found.GetAddress(), "127.0.0.1:4100");
        }
    }
}

TEST_F(NetSessionTest, ASessionHeardAgainIsRefreshedAndOneNotHeardForHalfASecondIsDropped)
{
    Access::PretendListening(*net, &Callback);
    const Network::NetAddress from("127.0.0.1", 4100);
    Access::Deliver(*net, Velkor::DiscoveryChannel, 0, Broadcast("arena", "brillow", 1), from);
    // The entry is now 0.3 s old.
    net->Update(0.3f);
    // The sender address is the same, so the existing entry is updated in place: its player count
    // becomes 2 and its age goes back to 0.
    Access::Deliver(*net, Velkor::DiscoveryChannel, 0, Broadcast("arena", "brillow", 2), from);
    ASSERT_EQ(net->GetBroadcastList().size(), 1u) << "same host address: refreshed in place";
    EXPECT_EQ(net->GetBroadcastList()[0].GetSessionPlayersNumber(), 2u);
    EXPECT_EQ(net->GetBroadcastList()[0].GetAge(), 0.0f);
    // 0.3 s after the refresh the entry is still kept. Without the refresh it would be 0.6 s old
    // here and already gone.
    net->Update(0.3f);
    EXPECT_EQ(net->GetBroadcastList().size(), 1u);
    // 0.6 s have passed since it was last heard, which is more than half a second, so it is
    // dropped.
    net->Update(0.3f);
    EXPECT_TRUE(net->GetBroadcastList().empty());
}

TEST_F(NetSessionTest, MalformedMessagesToTheHostAreDroppedWithoutAnAnswer)
{
    // A well-formed join payload with an empty password and the name "eve". Three cases cut it so
    // that the record ends early or loses its final NUL.
    const Bytes record = Access::JoinRequest("", "eve");
    const struct
    {
        const char* name;
        std::uint32_t messageId;
        Bytes payload;
    } cases[] = {
        {"password without NUL", 1, Bytes{'s', 'e', 'c', 'r', 'e', 't'}},
        {"player record cut short", 1, Bytes(record.begin(), record.begin() + 10)},
        {"player name without NUL", 1, Bytes(record.begin(), record.end() - 1)},
        {"empty join", 1, {}},
        {"member list of 6 bytes", 5, Cat(Cat(U32s({2, 7}), Str("team")), Bytes{3, 0, 0, 0, 2, 0})},
        {"group name without NUL", 5, Cat(U32s({2, 7}), Bytes{'t', 'e', 'a', 'm'})},
        {"text without NUL", 10, Cat(U32s({2, 1}), Bytes{'h', 'i'})},
        {"data size past the payload", 11, Cat(U32s({2, 1, 9, 100}), Bytes{1, 2, 3})},
        {"data cut in its header", 11, U32s({2, 1, 9})},
        {"partial key entry", 14, Cat(U32s({2}), Bytes(13, 0))},
        {"short mouse state", 15, Cat(U32s({2}), Bytes(27, 0))},
        {"ping reply without sequence", 18, U32s({2})},
        {"sender id cut", 10, Bytes{2, 0}},
        {"unknown id", 30, U32s({2, 1})},
    };
    // Each case rebuilds the host with ann and bob and clears what was sent and reported, so only
    // the reaction to the one bad message is checked. The member list of 6 bytes is one id plus
    // two stray bytes. In the data cases the fourth word is the count of bytes that follow: it
    // says 100 where three follow, or it is missing.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        HostWithTwoClients();
        Events().clear();
        sent.sent.clear();
        // Joins come from a connection that is no player yet.
        const std::uint32_t from = c.messageId == 1 ? 9 : 2;
        FromClient(from, c.messageId, c.payload);
        EXPECT_TRUE(sent.sent.empty());
        EXPECT_TRUE(Events().empty());
        // Still three players (the host, ann and bob): nobody was added or removed, and no group
        // was made from a half-read message.
        EXPECT_EQ(net->GetAllPlayersGroup()->GetSize(), 3u);
        EXPECT_TRUE(net->GetGroups().empty());
        // The next message reads normally.
        FromClient(2, 10, Cat(U32s({2, 1}), Str("after")));
        ASSERT_EQ(Events().size(), 1u);
        EXPECT_EQ(Events()[0].detail, "ann: after");
    }
}

// The host runs its checks in this order: full (-1), wrong password (-2), id already taken (-3),
// refused by the game (-4). Only a join that passes all of them gets its new id. The first case
// shows that fullness is checked before the password.
TEST_F(NetSessionTest, JoinChecksRunInOrder)
{
    const struct
    {
        const char* name;
        std::uint32_t maxPlayers;
        std::string sessionPassword;
        std::string given;
        bool admit;
        bool duplicate;
        std::int32_t reply; // 0: the new id
    } cases[] = {
        {"full beats a wrong password", 3, "pw", "wrong", true, false, -1},
        {"full", 3, "", "", true, false, -1},
        {"wrong password", 8, "pw", "wrong", true, false, -2},
        {"duplicate id", 8, "", "", true, true, -3},
        {"refused by the game", 8, "pw", "pw", false, false, -4},
        {"accepted", 8, "pw", "pw", true, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // With maxPlayers 3, the host, ann and bob already fill the session, which gives the
        // "full" cases.
        HostWithTwoClients(c.maxPlayers, c.sessionPassword);
        g_admit = c.admit;
        // Taking an id here tells which one the join will receive next, since the ids come in
        // sequence: if this call takes 12, eve should get 13.
        const std::uint32_t next = Access::TakePlayerID() + 1;
        if (c.duplicate)
        {
            // Occupies exactly the id the join would be given, which yields -3.
            Access::AddRemote(*net, next, "squatter");
        }
        const std::uint32_t before = net->GetAllPlayersGroup()->GetSize();
        Events().clear();
        sent.sent.clear();
        // Sent from address 9, a connection that is no player yet.
        FromClient(9, 1, Access::JoinRequest(c.given, "eve"));

        const auto replies = sent.Of(Velkor::JoinReplyMessage);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].channel, Velkor::HostStreamChannel);
        EXPECT_TRUE(replies[0].to == Access::AddressOf(9));
        Velkor::PayloadReader reader(replies[0].bytes.data(),
                                     static_cast<std::uint32_t>(replies[0].bytes.size()));
        std::int32_t reply = 0;
        ASSERT_TRUE(reader.I32(reply));
        // A refusal leaves the player count as it was and sends nothing but the reply, so no other
        // player hears of the refused joiner.
        if (c.reply < 0)
        {
            EXPECT_EQ(reply, c.reply);
            EXPECT_EQ(net->GetAllPlayersGroup()->GetSize(), before) << "no trace of a refused player";
            EXPECT_EQ(sent.sent.size(), 1u);
            continue;
        }
        // The accepted reply carries the new player's id.
        EXPECT_EQ(reply, static_cast<std::int32_t>(next));
        Velkor::ZibPlayer* eve = net->FindPlayerByID(next);
        ASSERT_NE(eve, nullptr);
        EXPECT_TRUE(eve->GetAddress() == Access::AddressOf(9)) << "where its connection comes from";
        ASSERT_NE(eve->GetNetworkKeyboard(), nullptr);
        ASSERT_NE(eve->GetNetworkMouse(), nullptr);
        // The list of the three players and eve last to eve, then eve to
        // ann and bob.
        std::vector<std::string> to;
        // Expected order: four records go to eve at 5009 (the host, ann, bob, then eve's own
        // record last), then eve's record goes to ann at 5002 and to bob at 5003. The host's own
        // player is local and gets nothing on the wire.
        for (const auto& s : sent.Of(Velkor::PlayerAddedMessage))
        {
            to.push_back(s.to.GetText() + ":" + std::to_string(s.to.GetPort()));
        }
        EXPECT_EQ(to, (std::vector<std::string>{"127.0.0.1:5009", "127.0.0.1:5009", "127.0.0.1:5009",
                                                "127.0.0.1:5009", "127.0.0.1:5002", "127.0.0.1:5003"}));
        // The game saw the request, and admitted it through Callback, before the player was added.
        EXPECT_EQ(Kinds(), (std::vector<std::uint32_t>{NetMessage::JoinRequest, NetMessage::PlayerAdded}));
        // The same connection cannot join twice.
        sent.sent.clear();
        // A second join from the same connection is refused with JoinDuplicateId as the whole
        // four-byte reply, and the player count stays one above where it started.
        FromClient(9, 1, Access::JoinRequest(c.given, "eve"));
        ASSERT_EQ(sent.sent.size(), 1u);
        EXPECT_EQ(sent.sent[0].bytes, U32s({static_cast<std::uint32_t>(Velkor::JoinDuplicateId)}));
        EXPECT_EQ(net->GetAllPlayersGroup()->GetSize(), before + 1);
    }
}

// The host takes the sender from the connection a message arrives on. A payload naming another
// sender, a connection that belongs to no player, or a message on the discovery channel is dropped
// with no report, no reply and no new group.
TEST_F(NetSessionTest, TheHostBelievesTheConnectionNotTheNamedSender)
{
    HostWithTwoClients();
    const struct
    {
        const char* name;
        std::uint32_t from;
        std::uint32_t messageId;
        Bytes payload;
        std::uint32_t channel;
    } cases[] = {
        {"text naming another client", 2, 10, Cat(U32s({3, 1}), Str("I am bob")), Velkor::HostStreamChannel},
        {"text naming the host", 2, 10, Cat(U32s({1, 1}), Str("I am the host")), Velkor::HostStreamChannel},
        {"text from no player", 7, 10, Cat(U32s({2, 1}), Str("stranger")), Velkor::HostStreamChannel},
        {"keys for another client", 2, 14, Cat(U32s({3}), Bytes(12, 0)), Velkor::HostDatagramChannel},
        {"ping reply for another client", 2, 18, U32s({3, 1}), Velkor::HostDatagramChannel},
        {"group owned by another client", 2, 5, Cat(U32s({3, 7}), Str("team")), Velkor::HostStreamChannel},
        {"text on the discovery channel", 2, 10, Cat(U32s({2, 1}), Str("side door")),
         Velkor::DiscoveryChannel},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Events().clear();
        sent.sent.clear();
        // Each case comes from ann's address 2 and names bob (3) or the host (1) as sender, except
        // "text from no player", whose address 7 belongs to nobody.
        FromClient(c.from, c.messageId, c.payload, c.channel);
        EXPECT_TRUE(Events().empty());
        EXPECT_TRUE(sent.sent.empty());
        EXPECT_TRUE(net->GetGroups().empty());
    }
}

TEST_F(NetSessionTest, ARelayedTextReachesEveryRemotePlayerOfTheGroupTheSenderIncluded)
{
    HostWithTwoClients();
    // Ann's text to the all-players group: sender id 2, the group's id, then "hello".
    FromClient(2, 10, Cat(U32s({2, net->GetAllPlayersGroup()->GetID()}), Str("hello")));
    const auto relayed = sent.Of(Velkor::TextMessage);
    // The text is relayed to each remote player of the group, ann included, in id order and with
    // the bytes unchanged. The host's own player gets it through Callback instead.
    ASSERT_EQ(relayed.size(), 2u);
    EXPECT_TRUE(relayed[0].to == Access::AddressOf(2));
    EXPECT_TRUE(relayed[1].to == Access::AddressOf(3));
    for (const auto& s : relayed)
    {
        EXPECT_EQ(s.channel, Velkor::HostStreamChannel);
        EXPECT_EQ(s.bytes, Cat(U32s({2, net->GetAllPlayersGroup()->GetID()}), Str("hello")));
    }
    ASSERT_EQ(Events().size(), 1u) << "the host's player is in the group";
    EXPECT_EQ(Events()[0].detail, "ann: hello");

    // A group ann made is named by ann's own id for it.
    sent.sent.clear();
    // A create-group message from ann: sender 2, ann's own id 77 for the group, the name "pair",
    // then member ids 2 and 3.
    FromClient(2, 5, Cat(Cat(U32s({2, 77}), Str("pair")), U32s({2, 3})));
    ASSERT_EQ(net->GetGroups().size(), 1u);
    EXPECT_EQ(net->GetGroups()[0]->GetSize(), 2u);
    Events().clear();
    // Data to ann's group 77 with values 5 and 3, where 3 is the count of bytes that follow. It
    // goes to ann and bob only.
    FromClient(2, 11, Cat(U32s({2, 77, 5, 3}), Bytes{1, 2, 3}));
    EXPECT_EQ(sent.Of(Velkor::DataMessage).size(), 2u);
    EXPECT_TRUE(Events().empty()) << "the host's player is not in ann's pair";
    // When bob names 77 he means his own group 77, which does not exist, so ann's group stays.
    FromClient(3, 6, U32s({3, 77}));
    EXPECT_EQ(net->GetGroups().size(), 1u) << "bob cannot remove ann's group";
    FromClient(2, 6, U32s({2, 77}));
    EXPECT_TRUE(net->GetGroups().empty());
}

TEST_F(NetSessionTest, TheHostFeedsAClientsInputIntoThatPlayersDevices)
{
    HostWithTwoClients();
    Input::KeySnapshotEntry entry;
    entry.record.pressed = 1;
    entry.virtualKey = 'A';
    Bytes keys = U32s({2});
    // The payload is the sender id followed by the entry's raw bytes, so the layer reads the
    // struct in this process's memory layout. Message 14 here and the mouse message 15 below both
    // go on the host's datagram channel.
    keys.resize(4 + sizeof entry);
    std::memcpy(keys.data() + 4, &entry, sizeof entry);
    FromClient(2, 14, keys, Velkor::HostDatagramChannel);
    Input::MouseState mouse{};
    mouse.x = 120;
    mouse.y = 45;
    mouse.buttons[0].pressed = 1;
    Bytes state = U32s({2});
    state.resize(4 + sizeof mouse);
    std::memcpy(state.data() + 4, &mouse, sizeof mouse);
    FromClient(2, 15, state, Velkor::HostDatagramChannel);

    // Only ann's network keyboard took the key; bob's was fed nothing and shows none.
    EXPECT_TRUE(ann->GetNetworkKeyboard()->AnyKey());
    EXPECT_FALSE(bob->GetNetworkKeyboard()->AnyKey());
    std::int32_t x = 0;
    std::int32_t y = 0;
    ann->GetNetworkMouse()->GetPosition(x, y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 45);
    EXPECT_TRUE(ann->GetNetworkMouse()->IsPressed(0));
    // Clearing the network keyboards drops the key that ann's input set.
    net->ResetNetworkKeyboards();
    EXPECT_FALSE(ann->GetNetworkKeyboard()->AnyKey());
}

// The host's own player plays on this machine's keyboard and mouse, which
// the layer finds in the record of the game that owns it, not anywhere
// process-wide.
TEST_F(NetSessionTest, TheLocalHostPlayerPlaysOnTheDevicesOfTheGamesRecord)
{
    // The external devices are placed in a shared GameEngines record before the session starts, so
    // that the local player created by HostWithTwoClients finds them.
    const Core::RefPtr<Input::KeyboardImp> keyboard = Input::KeyboardImp::CreateExternal();
    const Core::RefPtr<Input::MouseImp> mouse = Input::MouseImp::CreateExternal();
    const auto machine = std::make_shared<Velkor::GameEngines>();
    machine->keyboard = keyboard.Get();
    machine->mouse = mouse.Get();
    net->SetEngines(machine);
    HostWithTwoClients();
    const Velkor::ZibPlayer* local = net->GetLocalPlayer();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->GetNetworkKeyboard(), keyboard.Get());
    EXPECT_EQ(local->GetNetworkMouse(), mouse.Get());
    ASSERT_NE(ann->GetNetworkKeyboard(), nullptr);
    // Remote players keep the network devices the layer made for them; only the local player uses
    // the record's devices.
    EXPECT_NE(ann->GetNetworkKeyboard(), keyboard.Get()) << "a remote player keeps its network devices";
    EXPECT_NE(ann->GetNetworkMouse(), mouse.Get());

    // The game leaving takes its devices out of the record: the player has none.
    machine->keyboard = nullptr;
    machine->mouse = nullptr;
    EXPECT_EQ(local->GetNetworkKeyboard(), nullptr);
    EXPECT_EQ(local->GetNetworkMouse(), nullptr);
}

TEST_F(NetSessionTest, APingReplyIsMeasuredAgainstThePingItAnswers)
{
    HostWithTwoClients();
    // The first Update sends one ping each to ann and bob on the host's datagram channel, each
    // carrying the host id 1 and a sequence number.
    net->Update(0.001f);
    const auto first = sent.Of(Velkor::PingMessage);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].channel, Velkor::HostDatagramChannel);
    // Only the first eight bytes are read: the host id, then the sequence.
    Velkor::PayloadReader reader(first[0].bytes.data(), 8);
    std::uint32_t hostId = 0;
    std::uint32_t sequence = 0;
    ASSERT_TRUE(reader.U32(hostId) && reader.U32(sequence));
    EXPECT_EQ(hostId, 1u);
    EXPECT_TRUE(first[0].to == Access::AddressOf(2));

    // 30 ms pass before the second round. A reply measured from the first ping therefore reads at
    // least about 25 ms, while one measured from the second would read near 0.
    PAL::Thread::Sleep(30);
    net->Update(0.001f); // a new round of pings, the first still unanswered
    // Ann answers the first round's sequence only after the second round has gone out.
    FromClient(2, 18, U32s({2, sequence}), Velkor::HostDatagramChannel);
    EXPECT_GE(ann->GetPingTime(), 25.0) << "measured from the ping it answers, not the latest";
    EXPECT_LT(ann->GetPingTime(), 1000.0);
    const double measured = ann->GetPingTime();
    // The same reply sent again leaves the time as it was, and bob, who never answered, stays at
    // 0.
    FromClient(2, 18, U32s({2, sequence}), Velkor::HostDatagramChannel);
    EXPECT_EQ(ann->GetPingTime(), measured) << "a ping is answered once";
    EXPECT_EQ(bob->GetPingTime(), 0.0);
}

TEST_F(NetSessionTest, TheClientAnswersOnlyItsHost)
{
    // A client with local id 4, and the host as remote player 1, the flag marking it as the host.
    Access::Pretend(*net, Access::Session::Client, 4, &sent, &Callback);
    Access::AddRemote(*net, 1, "host", true);
    std::string requested;
    std::string current = "Level1";
    // The first hook reports the current level; the second receives a level the host asks for.
    // `requested` stays empty until the second hook is called.
    net->SetLevelHooks([&] { return current; }, [&](const std::string& name) { requested = name; });

    // A ping from host 1 with sequence 55 is answered with the client's id 4 and the same 55, back
    // on the client's datagram channel.
    FromHost(17, U32s({1, 55}), Velkor::ClientDatagramChannel);
    const auto answers = sent.Of(Velkor::PingReplyMessage);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].channel, Velkor::ClientDatagramChannel);
    EXPECT_EQ(answers[0].bytes, U32s({4, 55}));

    // A level name equal to the current level calls no hook, while "Level2" does.
    FromHost(12, Bytes{'L', 'e', 'v', 'e', 'l', '1'}, Velkor::ClientDatagramChannel);
    EXPECT_TRUE(requested.empty()) << "the current level changes nothing";
    FromHost(12, Bytes{'L', 'e', 'v', 'e', 'l', '2'}, Velkor::ClientDatagramChannel);
    EXPECT_EQ(requested, "Level2");

    // Anybody else writing to the client's datagram channel is not heard.
    requested.clear();
    sent.sent.clear();
    const Network::NetAddress stranger("127.0.0.1", 4999);
    // These come from port 4999, not the host's address, so neither the level name nor the ping
    // gets any reaction.
    Access::Deliver(*net, Velkor::ClientDatagramChannel, 12, Bytes{'X'}, stranger);
    Access::Deliver(*net, Velkor::ClientDatagramChannel, 17, U32s({1, 56}), stranger);
    EXPECT_TRUE(requested.empty());
    EXPECT_TRUE(sent.sent.empty());

    // Text from the host's relay: the sender must be a remote player.
    FromHost(10, Cat(U32s({1, 1}), Str("welcome")));
    FromHost(10, Cat(U32s({4, 1}), Str("my own echo")));
    FromHost(10, Cat(U32s({9, 1}), Str("nobody")));
    // Data whose fourth word, the byte count, matches the two bytes after it is reported as "7/2".
    // The next message claims 3 bytes with only two present and is dropped.
    FromHost(11, Cat(U32s({1, 1, 7, 2}), Bytes{5, 6}));
    FromHost(11, Cat(U32s({1, 1, 7, 3}), Bytes{5, 6}));
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[0].detail, "host: welcome");
    EXPECT_EQ(Events()[1].kind, NetMessage::Data);
    EXPECT_EQ(Events()[1].detail, "7/2");
}

TEST_F(NetSessionTest, AJoinReplyOfZeroIsAcceptedAndANegativeOneIsNot)
{
    for (const std::int32_t reply : {-2, 0, 6})
    {
        SCOPED_TRACE(reply);
        // A client waiting for its join reply, set up again for each value so that every reply
        // meets an unconnected layer.
        Access::PretendListening(*net, &Callback, true);
        Events().clear();
        FromHost(2, U32s({static_cast<std::uint32_t>(reply)}));
        ASSERT_EQ(Events().size(), 1u);
        EXPECT_EQ(Events()[0].kind, NetMessage::JoinReply);
        EXPECT_EQ(Events()[0].detail, std::to_string(reply));
        // Any reply of 0 or more connects and sets the local player's id, 0 included. A reply of
        // -2 is reported but leaves the layer unconnected.
        EXPECT_EQ(net->IsConnected(), reply >= 0);
        if (reply >= 0)
        {
            EXPECT_EQ(net->GetLocalPlayer()->GetID(), static_cast<std::uint32_t>(reply));
        }
    }
}

TEST_F(NetSessionTest, TheHostLeavingEndsTheSessionOnTheClient)
{
    Access::Pretend(*net, Access::Session::Client, 4, &sent, &Callback);
    Access::AddRemote(*net, 1, "host", true);
    Access::AddRemote(*net, 5, "ann");
    Bytes record;
    PayloadWriter writer(record);
    // Message 4 carries the record of a player who left. Here it is ann's (5), which removes her
    // and leaves the session going.
    Velkor::WritePlayerRecord(writer, *net->FindPlayerByID(5));
    FromHost(4, record);
    EXPECT_EQ(Kinds(), (std::vector<std::uint32_t>{NetMessage::PlayerRemoved}));
    EXPECT_TRUE(net->IsNetworkGame());

    Events().clear();
    // The writer still writes into `record`, so clearing it leaves the host's record alone in the
    // payload.
    record.clear();
    Velkor::WritePlayerRecord(writer, *net->FindPlayerByID(1));
    FromHost(4, record);
    // The host's own record removes the host and ends the session. That closes the client's stream
    // channel, then its datagram channel, and empties the player list.
    EXPECT_EQ(Kinds(), (std::vector<std::uint32_t>{NetMessage::PlayerRemoved, NetMessage::SessionEnded}));
    EXPECT_FALSE(net->IsNetworkGame());
    EXPECT_EQ(sent.closed,
              (std::vector<std::uint32_t>{Velkor::ClientStreamChannel, Velkor::ClientDatagramChannel}));
    EXPECT_EQ(net->GetAllPlayersGroup()->GetSize(), 0u);
}

TEST_F(NetSessionTest, AClientThatLeavesIsRemovedAndAnnouncedToTheOthers)
{
    HostWithTwoClients();
    // The close of ann's connection removes her and is told to bob alone; the session goes on.
    Access::DeliverKind(*net, Network::ConnectionClosed, Velkor::HostStreamChannel, Access::AddressOf(2));
    EXPECT_EQ(Kinds(), (std::vector<std::uint32_t>{NetMessage::PlayerRemoved}));
    EXPECT_EQ(net->FindPlayerByID(2), nullptr);
    const auto told = sent.Of(Velkor::PlayerRemovedMessage);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].to == Access::AddressOf(3));
    EXPECT_TRUE(net->IsNetworkGame());

    Events().clear();
    // The host's own stream channel closing ends the session, and a player removal is reported
    // before SessionEnded.
    Access::DeliverKind(*net, Network::ChannelClosed, Velkor::HostStreamChannel, Access::HostAddress());
    EXPECT_EQ(Kinds(), (std::vector<std::uint32_t>{NetMessage::PlayerRemoved, NetMessage::SessionEnded}));
    EXPECT_FALSE(net->IsNetworkGame());
}

TEST_F(NetSessionTest, AtMostOneSyncPerFrameAndARateOfZeroIsOnePerSecond)
{
    HostWithTwoClients();
    net->SetLevelHooks([] { return std::string("Level1"); }, [](const std::string&) {});
    // Each sync sends the level name to ann and to bob, so half the count of LevelName messages is
    // the number of syncs.
    const auto levelMessages = [&] { return sent.Of(Velkor::LevelNameMessage).size() / 2; };
    for (std::size_t frame = 1; frame <= 3; ++frame)
    {
        // Half a second spans thirty sync periods, yet each frame sends one sync, so the count
        // grows by exactly one per Update.
        net->Update(0.5f); // thirty periods long
        EXPECT_EQ(levelMessages(), frame) << "one sync per frame, never a burst";
    }

    // A rate of zero means one sync per second. Ten frames of 0.09 s reach 0.9 s with none sent,
    // and 0.2 s more bring the total to 1.1 s and one sync.
    Access::SetSyncRate(*net, 0);
    sent.sent.clear();
    for (int frame = 0; frame < 10; ++frame)
    {
        net->Update(0.09f);
    }
    EXPECT_EQ(levelMessages(), 0u);
    net->Update(0.2f);
    EXPECT_EQ(levelMessages(), 1u);
}

TEST_F(NetSessionTest, GroupsKeepIdOrderAndRefuseASecondPlayerWithAnId)
{
    // A group built on its own, with no owner and no layer; players are added in the order 5, 2,
    // 9, 2.
    Core::RefPtr<Velkor::ZibGroup> group(new Velkor::ZibGroup("g", 1, nullptr));
    for (const std::uint32_t id : {5u, 2u, 9u, 2u})
    {
        group->AddPlayer(new Velkor::ZibPlayer(id, "p" + std::to_string(id), false, false, nullptr, nullptr));
    }
    // The second player with id 2 is refused, and the rest are kept sorted by id: 2, 5, 9.
    ASSERT_EQ(group->GetSize(), 3u);
    EXPECT_EQ(group->GetPlayers()[0]->GetID(), 2u);
    EXPECT_EQ(group->GetPlayers()[2]->GetID(), 9u);
    EXPECT_FALSE(group->AddPlayer(nullptr));

    HostWithTwoClients();
    // The layer likewise refuses a second player with ann's id 2, and keeps ann.
    Core::RefPtr<Velkor::ZibPlayer> twin(new Velkor::ZibPlayer(2, "twin", false, false, nullptr, nullptr));
    EXPECT_FALSE(net->AddPlayer(twin.Get()));
    EXPECT_EQ(net->FindPlayerByID(2)->GetName(), "ann");
}

// A group with no owner is found by any player, while an owned group is found only by its owner. A
// null owner stands for the local player, so "anns" is not found for null but "mine" is.
TEST_F(NetSessionTest, GroupsAreFoundByIdOrNameForTheirOwnerAndOnesWithoutAnOwnerForAnybody)
{
    HostWithTwoClients();
    Velkor::ZibPlayer* local = net->GetLocalPlayer();
    Velkor::ZibGroup* all = net->GetAllPlayersGroup();
    // Three groups: one with no owner (50), one owned by ann (51) and one owned by the local host
    // player (52). The all-players group is found for bob too.
    Core::RefPtr<Velkor::ZibGroup> open(new Velkor::ZibGroup("open", 50, nullptr));
    Core::RefPtr<Velkor::ZibGroup> anns(new Velkor::ZibGroup("anns", 51, ann));
    Core::RefPtr<Velkor::ZibGroup> mine(new Velkor::ZibGroup("mine", 52, local));
    for (Velkor::ZibGroup* group : {open.Get(), anns.Get(), mine.Get()})
    {
        ASSERT_TRUE(net->AddGroup(group));
    }
    struct Case
    {
        std::string name;
        std::uint32_t id;
        Velkor::ZibPlayer* owner; // null: the local player
        Velkor::ZibGroup* found;
    };
    const Case cases[] = {
        {all->GetName(), all->GetID(), bob, all},
        {"open", 50, ann, open.Get()},
        {"open", 50, nullptr, open.Get()},
        {"anns", 51, ann, anns.Get()},
        {"anns", 51, nullptr, nullptr},
        {"anns", 51, bob, nullptr},
        {"mine", 52, nullptr, mine.Get()},
        {"mine", 52, local, mine.Get()},
        {"mine", 52, ann, nullptr},
        {"none", 99, nullptr, nullptr},
    };
    for (const Case& test : cases)
    {
        const std::string owner = test.owner != nullptr ? test.owner->GetName() : "(local)";
        EXPECT_EQ(net->FindGroupByID(test.id, test.owner), test.found) << test.id << " for " << owner;
        EXPECT_EQ(net->FindGroupByName(test.name, test.owner), test.found) << test.name << " for " << owner;
    }
}

TEST_F(NetSessionTest, OnlyOneLayerStartsAtATime)
{
    // Start here opens real sockets. The override pins the local address to loopback and is
    // cleared at the end, so later tests see the default.
    Network::SetLocalAddressOverride("127.0.0.1");
    ASSERT_TRUE(net->Start(false, &Callback, "", "", 5, 0, 60, 0, 0));
    Core::RefPtr<ZibNet> second(new ZibNet());
    // The first layer is still active, so a second one cannot start.
    EXPECT_FALSE(second->Start(false, &Callback, "", "", 5, 0, 60, 0, 0));
    // Shutdown returns whether there was an active layer to end: it is false for one that never
    // started and false for a second Shutdown.
    EXPECT_FALSE(second->Shutdown()) << "the second never became active";
    EXPECT_TRUE(net->Shutdown());
    EXPECT_FALSE(net->Shutdown());
    // Once the first layer has shut down, the second can start.
    EXPECT_TRUE(second->Start(false, &Callback, "", "", 5, 0, 60, 0, 0));
    EXPECT_TRUE(second->Shutdown());
    Network::SetLocalAddressOverride("");
}

// The callback is its starter's (a game hands one bound to itself): the
// events go to the receiver it was bound to, and a shut-down layer, whose
// starter may be gone, reports to no one.
TEST_F(NetSessionTest, EventsGoToTheBoundReceiverUntilShutdown)
{
    Network::SetLocalAddressOverride("127.0.0.1");
    std::vector<std::string> heard;
    // The callback captures the local `heard` by reference.
    ASSERT_TRUE(net->Start(
        false,
        [&heard](const Core::RefPtr<NetMessage>& message)
        {
            const auto* player = dynamic_cast<const Velkor::NetPlayerMessage*>(message.Get());
            heard.push_back(player != nullptr ? player->GetPlayer()->GetName() : "?");
            return true;
        },
        "", "", 5, 0, 60, 0, 0));
    Core::RefPtr<Velkor::ZibPlayer> ann(new Velkor::ZibPlayer(7, "ann", false, false, nullptr, nullptr));
    // RemovePlayer reports the removal through the callback given to Start, even for a player this
    // layer never listed.
    net->RemovePlayer(ann.Get());
    EXPECT_EQ(heard, std::vector<std::string>{"ann"});
    EXPECT_TRUE(net->Shutdown());
    // After Shutdown the same call reports nothing, so the callback and the `heard` it captured
    // are no longer used.
    net->RemovePlayer(ann.Get());
    EXPECT_EQ(heard, std::vector<std::string>{"ann"}) << "nothing after the shutdown";
    Network::SetLocalAddressOverride("");
}

TEST_F(NetSessionTest, AClientTakesPlayersOnlyAfterItsReplyAndNoReplyNamingAnotherPlayer)
{
    NoticeCatcher notices;
    // A client that is still waiting for its join reply.
    Access::PretendListening(*net, &Callback, true);
    Bytes eve;
    PayloadWriter writer(eve);
    Core::RefPtr<Velkor::ZibPlayer> player(new Velkor::ZibPlayer(9, "eve", false, false, nullptr, nullptr));
    Velkor::WritePlayerRecord(writer, *player);
    // A PlayerAdded record that arrives before the reply is dropped.
    FromHost(Velkor::PlayerAddedMessage, eve);
    EXPECT_EQ(net->FindPlayerByID(9), nullptr) << "a player record before the join reply";

    // A reply naming an id another player holds is refused.
    Access::AddRemote(*net, 1, "host", true);
    // The reply gives the client id 1, which the host player already holds, so it is refused: the
    // client stays unconnected, its local id stays 0, and one notice is raised.
    FromHost(Velkor::JoinReplyMessage, U32s({1}));
    EXPECT_FALSE(net->IsConnected());
    EXPECT_EQ(net->GetLocalPlayer()->GetID(), 0u);
    EXPECT_EQ(Notices().size(), 1u);

    // A reply with a free id, 7, connects, and eve's record, sent again, is now taken.
    FromHost(Velkor::JoinReplyMessage, U32s({7}));
    ASSERT_TRUE(net->IsConnected());
    EXPECT_EQ(net->GetLocalPlayer()->GetID(), 7u);
    FromHost(Velkor::PlayerAddedMessage, eve);
    EXPECT_NE(net->FindPlayerByID(9), nullptr) << "after the reply";
    // The host's word on a name no join allows is not taken either.
    Bytes longName;
    PayloadWriter longWriter(longName);
    // A name one byte over MaxPlayerNameLength, which no join would have let in. Its record is
    // dropped with the notice quoted below.
    Core::RefPtr<Velkor::ZibPlayer> wordy(new Velkor::ZibPlayer(
        10, std::string(Velkor::MaxPlayerNameLength + 1, 'n'), false, false, nullptr, nullptr));
    Velkor::WritePlayerRecord(longWriter, *wordy);
    FromHost(Velkor::PlayerAddedMessage, longName);
    EXPECT_EQ(net->FindPlayerByID(10), nullptr);
    EXPECT_EQ(Notices().back(), "player record of id 10 dropped: player name of 65 bytes (at most 64)")
        << "and it says so";
}

// A reply giving this client the id of the host, or of a player the host
// lists with it, is refused once that player's record shows it; the
// client's own record, which the host sends after the players already
// there, ends the records that come with the reply. A record naming that id
// for somebody else after it is no fault of the reply: the session ends
// with what the record did. The client hears what a real host sends a
// joiner, the reply alone changed where the reply is at fault.
TEST_F(NetSessionTest, APlayerRecordNamingTheClientsIdEndsTheSessionWithWhatWasWrong)
{
    // The host (1, "Local") with eve (2) answers a join from "Local".
    SkipPretendIds();
    // SkipPretendIds above keeps the id that "Local" is given away from 1 and 2.
    Access::Pretend(*net, Access::Session::Host, 1, &sent, &Callback);
    Access::AddRemote(*net, 2, "eve");
    const Network::NetAddress joiner = Access::AddressOf(9);
    // The host answers the join from address 9, and everything sent there is collected, in order,
    // as the answer a client would receive.
    Access::Deliver(*net, Velkor::HostStreamChannel, Velkor::JoinRequestMessage,
                    Access::JoinRequest("", "Local"), joiner);
    std::vector<Velkor::RecordingTransport::Sent> answer;
    for (const auto& s : sent.sent)
    {
        if (s.to == joiner)
        {
            answer.push_back(s);
        }
    }
    // Four messages: the join reply, then the records of the host and eve, with the joiner's own
    // record last.
    ASSERT_EQ(answer.size(), 4u);
    ASSERT_EQ(answer[0].messageId, Velkor::JoinReplyMessage);
    // The id the host gave the joiner, which the later cases reuse in a contradicting record.
    const std::uint32_t id = net->FindPlayerByAddress(joiner)->GetID();
    const std::string taken =
        "player record refused: id " + std::to_string(id) + " is already taken by Local";

    const struct
    {
        bool host;           // the contradicting record is the host's, else eve's
        bool afterOwnRecord; // it comes after a sound join, else the reply names it
        std::string line;
    } cases[] = {
        {true, false, "join reply refused: id 1 belongs to the host; the session ends"},
        {false, false, "join reply refused: id 2 belongs to another player; the session ends"},
        {true, true, taken + ", and the host names it as its own; the session ends"},
        {false, true, taken + ", and the host names it for eve; the session ends"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        NoticeCatcher notices;
        // A new layer and a clean notice list for each case.
        TearDown();
        SetUp();
        Access::PretendListening(*net, &Callback, true);
        for (const auto& s : answer)
        {
            const bool reply = s.messageId == Velkor::JoinReplyMessage;
            // The captured answer is replayed in order. Only when the reply is at fault is its
            // payload swapped for the id of the host (1) or of eve (2), which their records then
            // contradict.
            FromHost(s.messageId, reply && !c.afterOwnRecord ? U32s({c.host ? 1u : 2u}) : s.bytes);
        }
        if (c.afterOwnRecord)
        {
            ASSERT_TRUE(net->IsConnected()) << "a sound join";
            EXPECT_TRUE(Notices().empty());
            // After the sound answer the client lists the host, eve and itself.
            EXPECT_EQ(net->GetAllPlayersGroup()->GetSize(), 3u);
            Bytes record;
            PayloadWriter writer(record);
            Core::RefPtr<Velkor::ZibPlayer> holder(
                new Velkor::ZibPlayer(id, c.host ? "Local" : "eve", false, c.host, nullptr, nullptr));
            Velkor::WritePlayerRecord(writer, *holder);
            FromHost(Velkor::PlayerAddedMessage, record);
        }
        // In every case the session ends with exactly one notice saying why.
        EXPECT_FALSE(net->IsConnected());
        ASSERT_EQ(Notices().size(), 1u);
        EXPECT_EQ(Notices()[0], c.line);
    }
}

// A child process's real host: "H\0ost" with the password "pw". It
// reports its port and its own player's name, each joiner's name, each
// player that leaves and each notice to `report`, and serves until `stop`
// closes (30 s at most).
void HostUntilClosed(int report, int stop)
{
    using namespace std::string_literals;
    Network::SetLocalAddressOverride("127.0.0.1");
    // Every notice the layer raises is written to `report` as "notice ...", and the pointer to the
    // parameter comes back as `to`.
    ZibNet::SetNoticeSink([](const std::string& line, void* to)
                          { WriteLine(*static_cast<int*>(to), "notice " + line); },
                          &report);
    Core::RefPtr<ZibNet> host(new ZibNet());
    // Names are sent hex-encoded, so a name holding a NUL, a space or other bytes still arrives as
    // one word the parent can compare.
    const auto heard = [report](const Core::RefPtr<NetMessage>& message)
    {
        const auto* player = dynamic_cast<const Velkor::NetPlayerMessage*>(message.Get());
        if (player != nullptr && message->GetKind() == NetMessage::JoinRequest)
        {
            WriteLine(report, "joined " + Hex(player->GetPlayer()->GetName()));
        }
        if (player != nullptr && message->GetKind() == NetMessage::PlayerRemoved)
        {
            WriteLine(report, "left");
        }
        return true;
    };
    // The s suffix keeps the bytes after the NUL in "H\0ost", which a plain literal would lose.
    // The layer itself cuts the name to "H", which the parent expects.
    if (!host->Start(true, heard, "room", "pw", 5, 0, 60, 0, 0) || !host->HostSession("H\0ost"s, 8, 1, 0.25f))
    {
        WriteLine(report, "failed");
        // _exit ends the child at once, so the parent sees "failed" and a nonzero status.
        _exit(1);
    }
    WriteLine(report, "host " + std::to_string(host->GetHostAddress().GetPort()) + " " +
                          Hex(host->GetLocalPlayer()->GetName()));
    const auto start = std::chrono::steady_clock::now();
    // Pumps the layer in 5 ms frames while the parent keeps `stop` open, for 30 s at most.
    while (NetTestPeer::StillOpen(stop) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
    {
        host->Update(0.005f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    host->Shutdown();
}

// A player name is cut where it enters the layer, at its first NUL, as the
// wire cuts it: a joiner whose name holds a NUL is listed under one name by
// a real host in another process and by itself, and plays on with no notice
// on either side; the host's own name is cut alike. A joiner's password
// goes up to its NUL; a host's password holding one, which no joiner could
// give whole, is refused before anything opens.
TEST_F(NetSessionTest, NamesHoldingANulAreCutWhereTheyEnterAndTheJoinerPlaysOn)
{
    using namespace std::string_literals;
    NoticeCatcher notices;
    // Both passwords hold a NUL, one of them at the start. Each is refused by Start with the
    // notice below and leaves the layer inactive.
    for (const std::string& password : {"pw\0x"s, "\0x"s})
    {
        Notices().clear();
        EXPECT_FALSE(net->Start(true, &Callback, "room", password, 5, 0, 60, 0, 0));
        EXPECT_FALSE(net->IsActive());
        EXPECT_EQ(Notices(), std::vector<std::string>{"cannot host with this password: it holds a NUL byte, "
                                                      "and a joiner's password ends at one"});
    }
    // Told to stop and reaped however the test ends.
    NetTestPeer::Child host(&HostUntilClosed);
    // The child runs HostUntilClosed, and Next returns the next line it reports.
    ASSERT_TRUE(host.Forked());
    const std::string hosted = host.Next();
    char hostName[64] = {};
    unsigned port = 0;
    // The first line is "host <port> <hex name>", and the host's own name is expected as Hex("H").
    ASSERT_EQ(std::sscanf(hosted.c_str(), "host %u %63s", &port, hostName), 2) << hosted;
    EXPECT_EQ(std::string(hostName), Hex("H"));

    const std::string longest(Velkor::MaxPlayerNameLength, 'n');
    const struct
    {
        std::string name;
        std::string password;
        std::string held; // the name the host and the joiner list
    } cases[] = {
        {"C\0x"s, "pw", "C"},
        {"\0x"s, "pw\0y"s, ""},
        {"eve\0"s, "pw\0"s, "eve"},
        {"H\0ost"s, "pw", "H"}, // the host's own name, cut the same way
        {longest + "\0past the longest name"s, "pw", longest},
        {"\xC3\xA9t\xC3\xA9\x01\xFF\0\xFF"s, "pw", "\xC3\xA9t\xC3\xA9\x01\xFF"},
    };
    // The joiner's own sockets bind to loopback, like the child's.
    Network::SetLocalAddressOverride("127.0.0.1");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Hex(c.name));
        Notices().clear();
        // A fresh client for each case, started and then joined to the child's port.
        ASSERT_TRUE(net->Start(false, &Callback, "", "", 5, 0, 60, 0, 0));
        ASSERT_TRUE(net->JoinSession(c.name, "127.0.0.1:" + std::to_string(port), c.password))
            << NetTestPeer::Said();
        // The host reports each name cut at its first NUL: "C", an empty name, "eve", "H", the
        // name of exactly MaxPlayerNameLength bytes, and the bytes before the NUL otherwise
        // untouched.
        EXPECT_EQ(host.Next(), "joined " + Hex(c.held));
        // Frames until the host's answer is in, and ten more: a record
        // after the joiner's own would come in them.
        for (int frame = 0, after = 0; after < 10 && frame < 2000; ++frame)
        {
            // Up to 2000 frames of 5 ms. `after` counts the frames once both players are listed,
            // and the loop ends after ten of them.
            net->Update(0.005f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            after += net->GetAllPlayersGroup()->GetSize() >= 2 ? 1 : 0;
        }
        EXPECT_TRUE(net->IsConnected());
        EXPECT_EQ(net->GetLocalPlayer()->GetName(), c.held);
        // Exactly two players, the host and itself, so no extra record came after the client's
        // own.
        EXPECT_EQ(net->GetAllPlayersGroup()->GetSize(), 2u);
        const Velkor::ZibPlayer* listedHost = nullptr;
        for (const auto& player : net->GetAllPlayersGroup()->GetPlayers())
        {
            listedHost = player->IsHost() ? player.Get() : listedHost;
        }
        ASSERT_NE(listedHost, nullptr);
        // The host's name is cut the same way here as in the child.
        EXPECT_EQ(listedHost->GetName(), "H");
        EXPECT_TRUE(Notices().empty()) << NetTestPeer::Said();
        net->Shutdown();
        // The host sees the joiner's shutdown as one player leaving.
        EXPECT_EQ(host.Next(), "left") << "the host lost the joiner, and nothing else happened";
    }
    Network::SetLocalAddressOverride("");
    // Stop makes the child end its loop and shut down. The empty line shows that no notice came
    // from it, and the status 0 shows that it returned normally.
    host.Stop();
    EXPECT_EQ(host.Next(), "") << "no notice on the host";
    EXPECT_EQ(host.Wait(), 0);
}

// A host's own values are held to the rules its peers read them back by,
// and a call refused for them opens nothing, so the same call with sound
// values hosts at once; each refusal says why. A session whose
// announcement fits one datagram is announced whole, the largest included.
TEST_F(NetSessionTest, AHostIsRefusedForValuesItsPeersCouldNotReadBackAndHostsAtOnceWithSoundOnes)
{
    using namespace std::string_literals;
    NoticeCatcher notices;
    Network::SetLocalAddressOverride("127.0.0.1");
    // Hears the announcements where a pinned client would.
    const int listener = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(listener, 0);
    const int reuse = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = inet_addr("127.0.0.255");
    socklen_t length = sizeof at;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length), 0);
    const std::uint16_t discovery = ntohs(at.sin_port);
    // Larger than any UDP datagram, so recv never cuts one short.
    std::vector<std::uint8_t> datagram(70000);
    // The size of the newest announcement heard within `milliseconds`, 0
    // when none was.
    const auto heard = [&](int milliseconds) -> std::size_t
    {
        // Waits up to `milliseconds` for the first datagram, then drains the rest without waiting.
        // `datagram` keeps the bytes of the last one read.
        pollfd ready{listener, POLLIN, 0};
        std::size_t size = 0;
        for (int wait = milliseconds; poll(&ready, 1, wait) > 0; wait = 0)
        {
            const ssize_t got = recv(listener, datagram.data(), datagram.size(), 0);
            size = got > 0 ? static_cast<std::size_t>(got) : size;
        }
        return size;
    };

    const std::string longest(Velkor::MaxPlayerNameLength, 'n');
    // The largest announcement a datagram holds, and one byte more: the
    // fixed part is 31 bytes, and the network id is empty.
    const std::size_t limit = Network::MaxDatagramLength - Network::HeaderSize;
    // A name of limit - 31 bytes plus the 31 fixed bytes makes exactly `limit`, and tooLarge makes
    // limit + 1.
    const std::string largest(limit - 31, 'r');
    const std::string tooLarge = largest + "r";
    const struct
    {
        bool host; // started as a host, else to join
        std::string session;
        std::string player;
        std::string line; // the refusal
    } cases[] = {
        {false, "room", "H", "cannot host: this network layer was not started as a host"},
        {true, "room", longest + "n", "cannot host as this player: player name of 65 bytes (at most 64)"},
        {true, "room", longest + "nn\0"s, "cannot host as this player: player name of 66 bytes (at most 64)"},
        {true, tooLarge, "H",
         "cannot host this session: its announcement of " + std::to_string(limit + 1) +
             " bytes (a session name of " + std::to_string(tooLarge.size()) +
             ", a network id of 0) is larger than the " + std::to_string(limit) +
             "-byte limit of a datagram"},
        {true, std::string(70000, 'r') + "\0 cut"s, "H",
         "cannot host this session: its announcement of 70031 bytes (a session name of 70000, a network id "
         "of 0) is larger than the " +
             std::to_string(limit) + "-byte limit of a datagram"},
    };
    // The refusals: a layer started to join; a 65-byte player name; "nn" plus a NUL, which makes
    // the name 66 bytes once it is cut at the NUL; a session name one byte too large; and a
    // 70000-byte name whose announcement of 70000 + 31 = 70031 bytes is stated in the notice.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        Notices().clear();
        // Each case starts with the listener's port as the discovery port, so any announcement
        // would be heard.
        ASSERT_TRUE(net->Start(c.host, &Callback, c.session, "", 5, 0, 60, discovery, 0));
        EXPECT_FALSE(net->HostSession(c.player, 4, 1, 0.05f));
        EXPECT_EQ(Notices(), std::vector<std::string>{c.line});
        EXPECT_FALSE(net->IsHosting());
        EXPECT_EQ(net->GetLocalPlayer(), nullptr);
        // Nothing reaches the listener within 300 ms.
        EXPECT_EQ(heard(300), 0u) << "nothing announced";
        net->Shutdown();
    }

    // Sound values, the largest of each included, host at once and are
    // announced whole; a second call is refused with its reason.
    for (const std::string& session : {"room"s, largest, largest + "\0 cut"s})
    {
        // The sessions are "room", the largest session name, and the largest name followed by a
        // NUL and more text, which is cut back to the largest and so still fits.
        SCOPED_TRACE(session.size());
        Notices().clear();
        // Drains announcements left over from the case before.
        heard(0);
        ASSERT_TRUE(net->Start(true, &Callback, session, "", 5, 0, 60, discovery, 0));
        // The player name is cut at its NUL to exactly MaxPlayerNameLength bytes, which is
        // allowed.
        ASSERT_TRUE(net->HostSession(longest + "\0past"s, 4, 1, 0.05f)) << NetTestPeer::Said();
        EXPECT_EQ(net->GetLocalPlayer()->GetName(), longest);
        const std::size_t size = heard(5000);
        // For "room" the datagram is the header plus 31 + 4 bytes. WireText gives the session name
        // as it goes on the wire, cut at its NUL.
        ASSERT_EQ(size, Network::HeaderSize + 31 + Velkor::WireText(session).size());
        Velkor::SessionBroadcast announced;
        ASSERT_TRUE(Velkor::ReadSessionBroadcast(datagram.data() + Network::HeaderSize,
                                                 static_cast<std::uint32_t>(size - Network::HeaderSize),
                                                 announced));
        EXPECT_EQ(announced.name, Velkor::WireText(session));
        EXPECT_TRUE(Notices().empty()) << NetTestPeer::Said();
        // A second HostSession on the same layer is refused with a notice.
        EXPECT_FALSE(net->HostSession("H", 4, 1, 0.05f));
        EXPECT_EQ(Notices(),
                  std::vector<std::string>{"cannot host: this network layer hosts a session already"});
        net->Shutdown();
    }
    close(listener);
    Network::SetLocalAddressOverride("");
}

TEST_F(NetSessionTest, AJoinWithANameTooLongIsRefusedWithItsReasonToThatPeerOnly)
{
    NoticeCatcher notices;
    // SkipPretendIds makes the accepted joiner get an id past the pretend players.
    SkipPretendIds();
    HostWithTwoClients();
    // An address that is none of the pretend players', used for every case.
    const Network::NetAddress newcomer("127.0.0.1", 6001);
    const struct
    {
        std::size_t length;
        std::int32_t reply;
    } cases[] = {{Velkor::MaxPlayerNameLength + 1, Velkor::JoinNameTooLong},
                 {100000, Velkor::JoinNameTooLong},
                 {Velkor::MaxPlayerNameLength, 0}};
    for (const auto& c : cases)
    {
        // Names of 65 and 100000 bytes are refused with JoinNameTooLong, while a name of exactly
        // MaxPlayerNameLength bytes gets an id.
        SCOPED_TRACE(c.length);
        sent.sent.clear();
        Access::Deliver(*net, Velkor::HostStreamChannel, Velkor::JoinRequestMessage,
                        Access::JoinRequest("", std::string(c.length, 'x')), newcomer);
        const auto replies = sent.Of(Velkor::JoinReplyMessage);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_TRUE(replies[0].to == newcomer);
        std::int32_t code = 0;
        // The reply's payload is just the four-byte code.
        std::memcpy(&code, replies[0].bytes.data(), sizeof code);
        if (c.reply < 0)
        {
            EXPECT_EQ(code, c.reply);
            EXPECT_TRUE(sent.Of(Velkor::PlayerAddedMessage).empty()) << "nobody else hears of it";
        }
        else
        {
            EXPECT_GT(code, 0);
        }
    }
    // One notice per refused name, and the group holds the host, ann, bob and the one accepted
    // joiner.
    EXPECT_EQ(Notices().size(), 2u);
    EXPECT_EQ(net->GetAllPlayersGroup()->GetSize(), 4u);
}

// The layer's clock is the time Update is given: a silent peer is lost
// once that passes the idle time-out, a peer heard within it is kept.
TEST_F(NetSessionTest, TheHostDropsAPlayerSilentPastTheTimeOutAndKeepsOneThatSpeaks)
{
    NoticeCatcher notices;
    HostWithTwoClients();
    // Three steps of 0.4 time-outs each. After the third, bob has been silent for 1.2 time-outs,
    // while ann spoke after each step.
    const float step = net->GetIdleTimeOut() * 0.4f;
    for (int frame = 0; frame < 3; ++frame)
    {
        net->Update(step);
        // Ann's ping reply comes right after each Update, so she is never silent for more than one
        // step.
        FromClient(2, Velkor::PingReplyMessage, U32s({2, 0}), Velkor::HostDatagramChannel);
    }
    EXPECT_EQ(net->FindPlayerByID(2), ann);
    EXPECT_EQ(net->FindPlayerByID(3), nullptr) << "bob said nothing for 1.2 time-outs";
    // The host closes bob's connection itself and raises one notice naming him.
    ASSERT_EQ(sent.closedConnections.size(), 1u);
    EXPECT_TRUE(sent.closedConnections[0] == Access::AddressOf(3));
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_NE(Notices()[0].find("bob"), std::string::npos);
    EXPECT_TRUE(net->IsNetworkGame());
    // Its connection's close, when it comes, finds nobody and says nothing.
    Access::DeliverKind(*net, Network::ConnectionClosed, Velkor::HostStreamChannel, Access::AddressOf(3));
    // The later close of bob's connection finds no player and raises no second notice.
    EXPECT_EQ(Notices().size(), 1u);
}

TEST_F(NetSessionTest, AClientEndsItsSessionWhenTheHostIsSilentPastTheTimeOut)
{
    NoticeCatcher notices;
    Access::Pretend(*net, Access::Session::Client, 4, &sent, &Callback);
    Access::AddRemote(*net, 1, "host", true);
    const float timeOut = net->GetIdleTimeOut();
    // An outage shorter than the time-out: the session goes on.
    net->Update(timeOut * 0.9f);
    // After 0.9 time-outs of silence, a ping arrives from the host.
    FromHost(Velkor::PingMessage, U32s({1, 1}), Velkor::ClientDatagramChannel);
    // 0.9 more time-outs since the ping, still under the time-out.
    net->Update(timeOut * 0.9f);
    EXPECT_TRUE(net->IsNetworkGame());
    EXPECT_TRUE(Notices().empty());
    Events().clear();
    // 0.2 more makes 1.1 time-outs since the ping: the host is removed, the session ends, and the
    // notice says the host was lost.
    net->Update(timeOut * 0.2f);
    EXPECT_FALSE(net->IsNetworkGame());
    EXPECT_EQ(Kinds(), (std::vector<std::uint32_t>{NetMessage::PlayerRemoved, NetMessage::SessionEnded}));
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_NE(Notices()[0].find("lost"), std::string::npos);
}

// 300 connections that never join: at most the cap wait at once (the oldest
// go first), a real join among them is answered, and the rest close at the
// time-out.
TEST_F(NetSessionTest, ConnectionsThatNeverJoinAreCappedAndClosedAtTheTimeOut)
{
    NoticeCatcher notices;
    SkipPretendIds();
    HostWithTwoClients();
    const auto silent = [](int i) { return Network::NetAddress("127.0.0.2", 7000 + i); };
    // Reports an accepted connection to the layer without opening a socket.
    const auto accept = [this](const Network::NetAddress& peer)
    { Access::DeliverKind(*net, Network::ConnectionAccepted, Velkor::HostStreamChannel, peer); };
    // One address flooding keeps its own few waiting, its oldest going.
    for (int i = 0; i < 300; ++i)
    {
        accept(silent(i));
    }
    // Only MaxUnjoinedPerAddress of the 300 still wait. The rest were closed oldest first,
    // starting with port 7000.
    EXPECT_EQ(net->GetUnjoinedConnections(), ZibNet::MaxUnjoinedPerAddress);
    EXPECT_EQ(sent.closedConnections.size(), 300 - ZibNet::MaxUnjoinedPerAddress);
    EXPECT_TRUE(sent.closedConnections.front() == silent(0));

    // Other addresses fill the cap of all; past it, the oldest of an address
    // with the most waiting goes, never the newcomer's.
    const int others = static_cast<int>(ZibNet::MaxUnjoinedConnections / ZibNet::MaxUnjoinedPerAddress) - 1;
    for (int address = 1; address <= others; ++address)
    {
        for (std::size_t i = 0; i < ZibNet::MaxUnjoinedPerAddress; ++i)
        {
            accept(Network::NetAddress(("127.0.1." + std::to_string(address)).c_str(),
                                       static_cast<std::int32_t>(8000 + i)));
        }
    }
    EXPECT_EQ(net->GetUnjoinedConnections(), ZibNet::MaxUnjoinedConnections);
    sent.closedConnections.clear();
    accept(Network::NetAddress("127.0.2.1", 9000));
    ASSERT_EQ(sent.closedConnections.size(), 1u);
    EXPECT_TRUE(sent.closedConnections.front() ==
                silent(300 - static_cast<int>(ZibNet::MaxUnjoinedPerAddress)));

    const Network::NetAddress joiner("127.0.0.3", 6002);
    accept(joiner);
    ASSERT_EQ(sent.closedConnections.size(), 2u);
    EXPECT_TRUE(sent.closedConnections.back() == Network::NetAddress("127.0.1.1", 8000));
    sent.sent.clear();
    // The joiner's request is answered, and "cy" becomes a player.
    Access::Deliver(*net, Velkor::HostStreamChannel, Velkor::JoinRequestMessage,
                    Access::JoinRequest("", "cy"), joiner);
    ASSERT_EQ(sent.Of(Velkor::JoinReplyMessage).size(), 1u);
    EXPECT_NE(net->FindPlayerByName("cy"), nullptr);

    sent.closedConnections.clear();
    // Two steps of 0.6 time-outs each. The players answer in between and the unjoined connections
    // never do, so after 1.2 time-outs all MaxUnjoinedConnections - 1 of them are closed.
    net->Update(net->GetIdleTimeOut() * 0.6f);
    FromClient(2, Velkor::PingReplyMessage, U32s({2, 0}), Velkor::HostDatagramChannel);
    FromClient(3, Velkor::PingReplyMessage, U32s({3, 0}), Velkor::HostDatagramChannel);
    Access::Deliver(*net, Velkor::HostDatagramChannel, Velkor::PingReplyMessage,
                    U32s({net->FindPlayerByName("cy")->GetID(), 0}), joiner);
    net->Update(net->GetIdleTimeOut() * 0.6f);
    EXPECT_EQ(net->GetUnjoinedConnections(), 0u);
    EXPECT_EQ(sent.closedConnections.size(), ZibNet::MaxUnjoinedConnections - 1);
    EXPECT_EQ(net->GetAllPlayersGroup()->GetSize(), 4u) << "the players who spoke stay";
}

// 200,000 group creations from one client: it keeps a bounded number of
// groups, and a join behind them is answered.
TEST_F(NetSessionTest, AClientFloodingGroupCreationsKeepsABoundedNumberAndJoinsGoOn)
{
    SkipPretendIds();
    HostWithTwoClients();
    for (std::uint32_t i = 1; i <= 200000; ++i)
    {
        // Sender 2, group id i, the name "g", then members 2, 3, 2, 3, each id given twice.
        FromClient(2, Velkor::CreateGroupMessage, Cat(U32s({2, i}), Cat(Str("g"), U32s({2, 3, 2, 3}))));
    }
    std::size_t owned = 0;
    for (const auto& group : net->GetGroups())
    {
        owned += group->GetOwner() == ann ? 1 : 0;
        // Repeated member ids are held once, so no group has more than two players.
        EXPECT_LE(group->GetSize(), 2u);
    }
    // Ann owns exactly MaxGroupsPerPlayer groups after 200,000 requests.
    EXPECT_EQ(owned, Velkor::MaxGroupsPerPlayer);
    sent.sent.clear();
    const Network::NetAddress joiner("127.0.0.3", 6003);
    Access::Deliver(*net, Velkor::HostStreamChannel, Velkor::JoinRequestMessage,
                    Access::JoinRequest("", "dee"), joiner);
    EXPECT_EQ(sent.Of(Velkor::JoinReplyMessage).size(), 1u);
}

// A raw listening socket on loopback standing in for a host.
struct RawHost
{
    RawHost()
    {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof at;
        EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        EXPECT_EQ(listen(listener, 4), 0);
        EXPECT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length), 0);
        address = "127.0.0.1:" + std::to_string(ntohs(at.sin_port));
    }
    // `connection` is set only by AnswerJoin, while the listener is always closed.
    ~RawHost()
    {
        if (connection >= 0)
        {
            close(connection);
        }
        close(listener);
    }

    // Takes the join request and answers it with the id `id`; reads nothing
    // after that.
    void AnswerJoin(std::int32_t id)
    {
        // Blocks until the joiner connects.
        connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        std::uint8_t header[8] = {};
        // The framing is a four-byte message id, then a four-byte total length that counts these
        // eight bytes, then the payload. The flood test builds the same layout by hand.
        ASSERT_EQ(recv(connection, header, sizeof header, MSG_WAITALL), 8);
        std::uint32_t length = 0;
        std::memcpy(&length, header + 4, 4);
        // The rest of the join request is read and not looked at.
        std::vector<std::uint8_t> rest(length - 8);
        ASSERT_EQ(recv(connection, rest.data(), rest.size(), MSG_WAITALL), static_cast<ssize_t>(rest.size()));
        // The reply is twelve bytes: the message id, the length 12 (eight header bytes plus the
        // four-byte code), then the code.
        std::uint8_t reply[12] = {Velkor::JoinReplyMessage, 0, 0, 0, 12, 0, 0, 0};
        std::memcpy(reply + 8, &id, 4);
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE in the test process.
        ASSERT_EQ(send(connection, reply, sizeof reply, MSG_NOSIGNAL), 12);
    }

    int listener = -1;
    int connection = -1;
    std::string address;
};

// How connections that never join crowd a real host.
enum class Flood
{
    OneAddress,     // one address opens 320 silent connections a second
    OneEachAddress, // 32 addresses hold one idle connection each
};

// Runs the same joining test once for each Flood value.
class NetSessionFloodTest : public NetSessionTest, public ::testing::WithParamInterface<Flood>
{
};

// A real host with its waiting connections crowded: a joiner from another
// address that asks 300 ms after connecting gets in.
TEST_P(NetSessionFloodTest, AJoinerFromAnotherAddressGetsIn)
{
    NoticeCatcher notices;
    Network::SetLocalAddressOverride("127.0.0.1");
    // A real host on loopback, whose address both the joiner and the flood connect to.
    ASSERT_TRUE(net->Start(true, &Callback, "flooded", "", 5, 0, 60, 0, 0));
    ASSERT_TRUE(net->HostSession("host", 8, 1, 0.25f));
    const sockaddr_in at = net->GetHostAddress().GetSockAddr();
    // Binding the source address before connecting makes the host see each connection as coming
    // from that loopback address. On any failure the handle is closed and -1 is returned.
    const auto connectFrom = [&at](const std::string& source)
    {
        const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source.c_str(), &from.sin_addr);
        if (handle >= 0 && (bind(handle, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
                            connect(handle, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0))
        {
            close(handle);
            return -1;
        }
        return handle;
    };
    // Pumps the layer in 5 ms frames until `done` holds or the time runs out, and returns whether
    // it held.
    const auto hostFor = [this](double milliseconds, const std::function<bool()>& done)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() - start <
                              std::chrono::duration<double, std::milli>(milliseconds))
        {
            net->Update(0.005f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    };
    std::atomic<bool> stop{false};
    std::atomic<int> flooded{0};
    std::thread flooder;
    std::vector<int> idle;
    std::string joinerAddress;
    if (GetParam() == Flood::OneAddress)
    {
        flooder = std::thread(
            [&]
            {
                std::vector<int> open;
                while (!stop.load())
                {
                    const int handle = connectFrom("127.0.0.1");
                    if (handle >= 0)
                    {
                        open.push_back(handle);
                        ++flooded;
                    }
                    // The host has closed the old ones long since.
                    if (open.size() > 200)
                    {
                        close(open.front());
                        open.erase(open.begin());
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(3125));
                }
                for (const int handle : open)
                {
                    close(handle);
                }
            });
        // The flood is under way before the joiner comes.
        hostFor(20000.0,
                [&] { return flooded.load() >= 2 * static_cast<int>(ZibNet::MaxUnjoinedConnections); });
        // By now the flood has made twice MaxUnjoinedConnections connections, and the joiner comes
        // from another address.
        joinerAddress = "127.0.0.2";
    }
    else
    {
        // Every waiting place taken, each address as crowded as the next:
        // 127.0.0.2 to 127.0.0.33.
        for (std::size_t i = 0; i < ZibNet::MaxUnjoinedConnections; ++i)
        {
            idle.push_back(connectFrom("127.0.0." + std::to_string(2 + i)));
            ASSERT_GE(idle.back(), 0);
        }
        ASSERT_TRUE(hostFor(20000.0,
                            [&] { return net->GetUnjoinedConnections() == ZibNet::MaxUnjoinedConnections; }));
        // The joiner comes from the next address, 127.0.0.34.
        joinerAddress = "127.0.0." + std::to_string(2 + ZibNet::MaxUnjoinedConnections);
    }

    const int joiner = connectFrom(joinerAddress);
    ASSERT_GE(joiner, 0);
    const int floodedBefore = flooded.load();
    // Waits 300 ms with the joiner connected but silent. In the flood case, more than a full cap
    // of connections must have been made meanwhile.
    hostFor(300.0, [] { return false; });
    if (GetParam() == Flood::OneAddress)
    {
        EXPECT_GT(flooded.load() - floodedBefore, static_cast<int>(ZibNet::MaxUnjoinedConnections))
            << "the flood went on while the joiner waited";
    }
    const Bytes request = Access::JoinRequest("", "cy");
    Bytes message(8);
    const std::uint32_t id = Velkor::JoinRequestMessage;
    // The total length counts the eight header bytes, as RawHost::AnswerJoin reads it.
    const auto length = static_cast<std::uint32_t>(request.size() + 8);
    std::memcpy(message.data(), &id, 4);
    std::memcpy(message.data() + 4, &length, 4);
    message.insert(message.end(), request.begin(), request.end());
    ASSERT_EQ(send(joiner, message.data(), message.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(message.size()));

    std::uint8_t reply[12] = {};
    std::size_t got = 0;
    // Reads without blocking, frame by frame, until the 12-byte reply is in or the host has closed
    // the connection, when recv returns 0.
    hostFor(20000.0,
            [&]
            {
                const ssize_t read = recv(joiner, reply + got, sizeof reply - got, MSG_DONTWAIT);
                got += read > 0 ? static_cast<std::size_t>(read) : 0;
                return got == sizeof reply || read == 0;
            });
    // The flood thread is stopped and joined before the sockets are closed.
    stop = true;
    if (flooder.joinable())
    {
        flooder.join();
    }
    close(joiner);
    if (!idle.empty())
    {
        // The oldest waiting connection went in the joiner's place; the
        // newest still waits.
        std::uint8_t byte = 0;
        // The newest idle connection has nothing to read, so recv fails with a would-block error
        // rather than returning 0.
        EXPECT_EQ(recv(idle.back(), &byte, 1, MSG_DONTWAIT), -1) << "127.0.0.33 still waits";
        ssize_t oldest = -1;
        hostFor(5000.0,
                [&]
                {
                    oldest = recv(idle.front(), &byte, 1, MSG_DONTWAIT);
                    // Ends on end of file (0), on data, or on any error other than would-block.
                    return oldest >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                });
        EXPECT_EQ(oldest, 0) << "127.0.0.2 was closed";
    }
    for (const int handle : idle)
    {
        close(handle);
    }
    net->Shutdown();
    Network::SetLocalAddressOverride("");
    // Checked only after every handle and the layer are closed, so a failing assertion leaves
    // nothing open.
    ASSERT_EQ(got, sizeof reply) << "the joiner's connection was closed";
    std::uint32_t replyId = 0;
    std::int32_t code = -1;
    std::memcpy(&replyId, reply, 4);
    std::memcpy(&code, reply + 8, 4);
    EXPECT_EQ(replyId, Velkor::JoinReplyMessage);
    EXPECT_GE(code, 0) << "the joiner got in";
}

// Names the two instances; the second holds one idle connection from each of 32 addresses.
INSTANTIATE_TEST_SUITE_P(Floods, NetSessionFloodTest,
                         ::testing::Values(Flood::OneAddress, Flood::OneEachAddress),
                         [](const ::testing::TestParamInfo<Flood>& info)
                         { return info.param == Flood::OneAddress ? "OneAddress" : "OneEachOf32Addresses"; });

TEST_F(NetSessionTest, AReliableSendToAHostThatStopsReadingFailsWithinItsDeadlineAndTheSessionEnds)
{
    NoticeCatcher notices;
    Network::SetLocalAddressOverride("127.0.0.1");
    RawHost host;
    // AnswerJoin runs on another thread because JoinSession waits for the reply on this one.
    std::thread answering([&host] { host.AnswerJoin(7); });
    // Each reliable send may wait 200 ms at most.
    net->SetSendDeadline(200);
    ASSERT_TRUE(net->Start(false, &Callback, "", "", 5, 0, 60, 0, 0));
    const bool joined = net->JoinSession("cy", host.address, "");
    answering.join();
    ASSERT_TRUE(joined);
    // 200 KiB per send, with up to 400 tries (80 MiB in all) before giving up.
    const std::vector<std::uint8_t> big(200 * 1024, 0x5A);
    bool refused = false;
    // The loopback's buffers hold a few megabytes; then every send waits
    // its deadline and the first that times out fails.
    int tries = 0;
    for (int i = 0; i < 400 && !refused; ++i, ++tries)
    {
        refused = !net->Send(Velkor::DataMessage, big.data(), static_cast<std::uint32_t>(big.size()), nullptr,
                             true);
    }
    EXPECT_TRUE(refused) << tries;
    // The network thread closes the connection; its close reaches the
    // layer through the pump. The wait ends as soon as it has; its bound is
    // generous for a loaded machine.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Pumps in 1 ms frames until the session ends, for 60 s at most.
    while (net->IsNetworkGame() && std::chrono::steady_clock::now() < giveUp)
    {
        net->Update(0.001f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(net->IsNetworkGame()) << "the host is lost";
    ASSERT_FALSE(Notices().empty());
    EXPECT_NE(Notices().back().find("lost"), std::string::npos);
    net->Shutdown();
    Network::SetLocalAddressOverride("");
}

TEST_F(NetSessionTest, AJoinTheHostRefusesFailsWithoutBeingCalledUnanswered)
{
    NoticeCatcher notices;
    Network::SetLocalAddressOverride("127.0.0.1");
    RawHost host;
    // The raw host sends the same -1 that JoinChecksRunInOrder expects for a full session,
    // whatever the join holds.
    std::thread answering([&host] { host.AnswerJoin(-1); }); // the session is full
    ASSERT_TRUE(net->Start(false, &Callback, "", "", 5, 0, 60, 0, 0));
    EXPECT_FALSE(net->JoinSession("cy", host.address, ""));
    answering.join();
    EXPECT_FALSE(net->IsConnected());
    for (const std::string& notice : Notices())
    {
        // A refused join is not reported as a join that got no answer.
        EXPECT_EQ(notice.find("no answer"), std::string::npos) << notice;
    }
    net->Shutdown();
    Network::SetLocalAddressOverride("");
}

TEST_F(NetSessionTest, AJoinToAHostThatNeverAnswersFailsWithinOneDeadline)
{
    NoticeCatcher notices;
    Network::SetLocalAddressOverride("127.0.0.1");
    RawHost host; // accepts in the kernel, never answers
    // A 500 ms deadline for the whole join. The kernel completes the connection from the backlog,
    // but no reply ever comes.
    net->SetJoinDeadline(500);
    ASSERT_TRUE(net->Start(false, &Callback, "", "", 5, 0, 60, 0, 0));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(net->JoinSession("cy", host.address, ""));
    const double waited =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // At least 400 ms and under 1000 ms, so a single deadline covers the whole join.
    EXPECT_GE(waited, 400.0);
    EXPECT_LT(waited, 1000.0) << "one deadline for the whole join, never one per step";
    EXPECT_FALSE(net->IsConnected());
    ASSERT_EQ(Notices().size(), 1u);
    net->Shutdown();
    Network::SetLocalAddressOverride("");
}

} // namespace net_session_test
