#include "GameTestSupport.h"
#include "NetTestPeer.h"
#include "framework/Velkor_ZibNetTestAccess.h"
#include "net/Network_Address.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace network_hooks_display_test
{

using GameTest::GameDisplayTest;
using GameTest::Log;
using GameTest::Record;

using Strings = std::vector<std::string>;

std::string Name(const Velkor::ZibPlayer* player)
{
    return player != nullptr ? player->GetName() : "null";
}

// A game whose network hooks record their arguments.
class NetworkGame : public GameTest::TestGame
{
public:
    using TestGame::TestGame;

    bool OnPlayerJoinRequest(Velkor::ZibPlayer* player) override
    {
        Record("JoinRequest " + Name(player));
        return admit;
    }
    void OnJoinReply(std::int32_t code) override { Record("JoinReply " + std::to_string(code)); }
    void OnSessionJoined() override { Record("SessionJoined"); }
    void OnSessionHosted() override { Record("SessionHosted"); }
    void OnSessionEnded() override { Record("SessionEnded"); }
    void OnPlayerAdded(Velkor::ZibPlayer* player) override { Record("PlayerAdded " + Name(player)); }
    void OnPlayerRemoved(Velkor::ZibPlayer* player) override { Record("PlayerRemoved " + Name(player)); }
    void OnTextMessage(Velkor::ZibPlayer* sender, const std::string& text) override
    {
        Record("Text " + Name(sender) + " " + text);
    }
    void OnDataMessage(Velkor::ZibPlayer* sender, std::uint32_t value, std::uint32_t size,
                       const void* data) override
    {
        Record("Data " + Name(sender) + " " + std::to_string(value) + " " + std::to_string(size) + " " +
               static_cast<const char*>(data));
    }

    bool admit = false;
};

void RecordNetworkCall(const char* operation, void*)
{
    Record(std::string("Net.") + operation);
}

using MessagePtr = Core::RefPtr<Velkor::NetMessage>;

TEST_F(GameDisplayTest, TheEventCallbackForwardsEachKindToItsHook)
{
    Core::RefPtr<NetworkGame> network(new NetworkGame(factory, 0));
    game = network;
    Core::RefPtr<Velkor::ZibPlayer> ann(new Velkor::ZibPlayer(3, "ann", false, false, nullptr, nullptr));
    static const char payload[] = "bytes";
    std::int32_t replyCode = 0;
    Velkor::ZibNet::SetCallObserver(&RecordNetworkCall, nullptr);

    using Session = Velkor::ZibNetTestAccess::Session;
    const struct
    {
        const char* name;
        Session session;
        std::int32_t reply;
        std::function<MessagePtr()> make;
        bool answer;
        Strings hooks;
    } cases[] = {
        {"hosted",
         Session::Host,
         0,
         [] { return MessagePtr(new Velkor::NetSessionMessage(0, "10.0.0.1", "s")); },
         true,
         {"SessionHosted"}},
        {"joined",
         Session::Client,
         0,
         [] { return MessagePtr(new Velkor::NetSessionMessage(1, "10.0.0.1", "s")); },
         true,
         {"SessionJoined"}},
        {"join request refused",
         Session::Host,
         0,
         [&] { return MessagePtr(new Velkor::NetPlayerMessage(2, ann.Get())); },
         false,
         {"JoinRequest ann"}},
        {"join reply with an id",
         Session::Client,
         42,
         [&]
         {
             return MessagePtr(
                 new Velkor::NetDataMessage(3, {reinterpret_cast<std::uintptr_t>(&replyCode), 0, 0, 0}));
         },
         true,
         {"JoinReply 0"}},
        {"join reply refused",
         Session::Client,
         -2,
         [&]
         {
             return MessagePtr(
                 new Velkor::NetDataMessage(3, {reinterpret_cast<std::uintptr_t>(&replyCode), 0, 0, 0}));
         },
         true,
         {"JoinReply -2"}},
        {"player added",
         Session::Host,
         0,
         [&] { return MessagePtr(new Velkor::NetPlayerMessage(4, ann.Get())); },
         true,
         {"PlayerAdded ann"}},
        {"player removed",
         Session::Host,
         0,
         [&] { return MessagePtr(new Velkor::NetPlayerMessage(5, ann.Get())); },
         true,
         {"PlayerRemoved ann"}},
        {"text",
         Session::Host,
         0,
         [&] { return MessagePtr(new Velkor::NetTextMessage("hello", ann.Get())); },
         true,
         {"Text ann hello"}},
        {"data",
         Session::Host,
         0,
         [&]
         {
             return MessagePtr(new Velkor::NetDataMessage(7, {5, 6, reinterpret_cast<std::uintptr_t>(payload),
                                                              reinterpret_cast<std::uintptr_t>(ann.Get())}));
         },
         true,
         {"Data ann 5 6 bytes"}},
        {"ended on a client",
         Session::Client,
         0,
         [] { return MessagePtr(new Velkor::NetSessionMessage(8, "10.0.0.1", "s")); },
         true,
         {"Net.RemoveAllNetworkGameObjects", "SessionEnded", "Net.ListenForSessions"}},
        {"ended on the host",
         Session::Host,
         0,
         [] { return MessagePtr(new Velkor::NetSessionMessage(8, "10.0.0.1", "s")); },
         true,
         {"SessionEnded"}},
        {"unknown kind", Session::Host, 0, [] { return MessagePtr(new Velkor::NetMessage(9)); }, true, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Velkor::ZibNetTestAccess::Pretend(*network->GetNetworkEngine(), c.session);
        replyCode = c.reply;
        Log().clear();
        EXPECT_EQ(network->NetworkEventCallback(c.make()), c.answer);
        EXPECT_EQ(Log(), c.hooks);
    }

    // The default hook admits every player.
    game.Reset();
    network.Reset();
    MakeGame();
    EXPECT_TRUE(game->NetworkEventCallback(MessagePtr(new Velkor::NetPlayerMessage(2, ann.Get()))));
}

TEST_F(GameDisplayTest, HostingNeedsARunningNetworkLayer)
{
    MakeGame();
    Velkor::ZibNet& network = *game->GetNetworkEngine();
    // Hosting shuts a running layer down first; with none running it fails.
    EXPECT_FALSE(game->HostNetworkGame("host", "player", "", 4));
    EXPECT_FALSE(game->IsNetworkGame());
    EXPECT_FALSE(game->NetworkShutdown());
    Velkor::ZibNetTestAccess::Pretend(network, Velkor::ZibNetTestAccess::Session::Client);
    EXPECT_TRUE(game->IsNetworkGame());
    EXPECT_FALSE(game->IsServer());
    EXPECT_TRUE(game->NetworkShutdown());
    EXPECT_FALSE(game->IsNetworkGame());
    EXPECT_FALSE(game->NetworkShutdown());
}

TEST_F(GameDisplayTest, OnlineSessionsAreThoseOfThisGamesNetworkId)
{
    MakeGame();
    Velkor::ZibNet& network = *game->GetNetworkEngine();
    network.SetNetworkID("brillow");
    Velkor::ZibNetTestAccess::AddFoundSession(network, Velkor::ZibBroadcast("a", "brillow", "10.0.0.1"));
    Velkor::ZibNetTestAccess::AddFoundSession(network, Velkor::ZibBroadcast("b", "other", "10.0.0.2"));
    Velkor::ZibNetTestAccess::AddFoundSession(network, Velkor::ZibBroadcast("c", "brillow", "10.0.0.3"));
    Tick(2);
    ASSERT_EQ(game->GetOnlineSessions().size(), 2u);
    EXPECT_EQ(game->GetOnlineSessions()[0].GetHostName(), "a");
    EXPECT_EQ(game->GetOnlineSessions()[1].GetAddress(), "10.0.0.3");
    Tick();
    EXPECT_EQ(game->GetOnlineSessions().size(), 2u) << "rebuilt, not appended";
}

// Where a game listens for sessions.
constexpr std::uint16_t GameDiscoveryPort = 3000;

// A real host in a child process: the session "far" of network id `id`,
// announced where a game listens. Reports "hosted" (or "failed"), then
// serves until its command pipe closes (60 s at most).
void HostOfID(const std::string& id, int report, int commands)
{
    Network::SetLocalAddressOverride("127.0.0.1");
    Core::RefPtr<Velkor::ZibNet> host(new Velkor::ZibNet());
    const bool hosting =
        host->SetNetworkID(id) &&
        host->Start(
            true, [](const MessagePtr&) { return true; }, "far", "", 5, 0, 60, GameDiscoveryPort, 0) &&
        host->HostSession("F", 4, 1, 0.1f);
    NetTestPeer::WriteLine(report, hosting ? "hosted" : "failed");
    const auto start = std::chrono::steady_clock::now();
    while (hosting && NetTestPeer::StillOpen(commands) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
    {
        host->Update(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    host->Shutdown();
}

// A real client in a child process: waits for "join PORT", joins the host
// there as "C" with the password "pw", and says "hi" once it lists two
// players. Reports its player list whenever it changes ("players", the
// host marked "*"), each text ("text SENDER: TEXT") and each notice
// ("notice LINE"); ends when its command pipe closes (60 s at most).
void JoinAndTalk(int report, int commands)
{
    NetTestPeer::LineReader commandLines(commands);
    const std::string command = commandLines.Next(60000);
    if (command.rfind("join ", 0) != 0)
    {
        return;
    }
    Network::SetLocalAddressOverride("127.0.0.1");
    Velkor::ZibNet::SetNoticeSink([](const std::string& line, void* to)
                                  { NetTestPeer::WriteLine(*static_cast<int*>(to), "notice " + line); },
                                  &report);
    Core::RefPtr<Velkor::ZibNet> client(new Velkor::ZibNet());
    const auto heard = [report](const MessagePtr& message)
    {
        if (const auto* text = dynamic_cast<const Velkor::NetTextMessage*>(message.Get()))
        {
            NetTestPeer::WriteLine(report, "text " + Name(text->GetSender()) + ": " + text->GetText());
        }
        return true;
    };
    if (!client->Start(false, heard, "", "", 5, 0, 60, 0, 0) ||
        !client->JoinSession("C", "127.0.0.1:" + command.substr(5), "pw"))
    {
        NetTestPeer::WriteLine(report, "join-failed");
        return;
    }
    std::string listed;
    bool said = false;
    const auto start = std::chrono::steady_clock::now();
    while (NetTestPeer::StillOpen(commands) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
    {
        client->Update(0.01f);
        std::string players = "players";
        for (const auto& player : client->GetAllPlayersGroup()->GetPlayers())
        {
            players += " " + std::string(player->IsHost() ? "*" : "") + player->GetName();
        }
        if (players != listed)
        {
            NetTestPeer::WriteLine(report, players);
            listed = players;
        }
        if (!said && client->GetAllPlayersGroup()->GetSize() == 2)
        {
            said = client->SendTextMessage(true, "hi", false);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    client->Shutdown();
}

// What a host keeps of its own values is what its peers read back, and a
// host call refused for them changes nothing. A game whose network id
// differs from a real host's only past a NUL would list that host's
// session as its own: such an id is refused, and the game keeps the layer
// and id it had. A game refused a host call for its password, its player
// name or its session's announcement still runs its layer and lists what it
// listed, and the same call with sound values hosts at once: a real client
// lists the host under the longest name a joiner may have, and the two
// exchange texts, with no notice on either side.
TEST_F(GameDisplayTest, AHostCallRefusedForItsOwnValuesChangesNothingAndPeersReadBackWhatTheHostKeeps)
{
    using namespace std::string_literals;
    using NetTestPeer::Notices;
    // This run's own id: no other test's game lists its session.
    const std::string id = "hooks-" + std::to_string(getpid());
    // Forked before the game starts threads of its own.
    NetTestPeer::Child far([&id](int report, int commands) { HostOfID(id, report, commands); });
    NetTestPeer::Child joiner(&JoinAndTalk);
    ASSERT_TRUE(far.Forked() && joiner.Forked());
    ASSERT_EQ(far.Next(20000), "hosted");
    NetTestPeer::NoticeCatcher notices;
    Network::SetLocalAddressOverride("127.0.0.1");
    Core::RefPtr<NetworkGame> network(new NetworkGame(factory, 0));
    network->admit = true;
    game = network;
    Velkor::ZibNet& layer = *game->GetNetworkEngine();
    // Frames paced at the game's step, so that the layer's clock keeps up
    // with the real one its peers run on; true once `until` holds.
    const auto frames = [&](const std::function<bool()>& until, int least = 0)
    {
        for (int frame = 0; frame < 1200 && (frame < least || !until()); ++frame)
        {
            Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return until();
    };
    const auto heardFar = [&]
    {
        const auto& heard = layer.GetBroadcastList();
        return std::any_of(heard.begin(), heard.end(),
                           [&](const Velkor::ZibBroadcast& session) { return session.GetNetworkID() == id; });
    };
    const auto listsFar = [&]
    { return game->GetOnlineSessions().size() == 1 && game->GetOnlineSessions()[0].GetHostName() == "far"; };

    ASSERT_TRUE(game->NetworkStart(id + "v2"));
    ASSERT_TRUE(frames(heardFar));
    EXPECT_TRUE(game->GetOnlineSessions().empty()) << "another game's session";
    const std::string idRefused =
        "network id refused: it holds a NUL byte, and a session's announcement carries it only up to there";
    EXPECT_FALSE(game->NetworkStart(id + "\0v2"s));
    EXPECT_FALSE(layer.SetNetworkID(id + "\0"s));
    EXPECT_EQ(Notices(), (Strings{idRefused, idRefused}));
    EXPECT_TRUE(layer.IsActive());
    EXPECT_EQ(layer.GetNetworkID(), id + "v2") << "kept as it was";
    EXPECT_TRUE(frames(heardFar, 30));
    EXPECT_TRUE(game->GetOnlineSessions().empty());
    ASSERT_TRUE(game->NetworkStart(id));
    ASSERT_TRUE(frames(listsFar)) << "its own game's session";

    const std::string longest(Velkor::MaxPlayerNameLength, 'n');
    const std::string huge(70000, 'r');
    const struct
    {
        std::string session;
        std::string password;
        std::string player;
        std::string line;
    } refused[] = {
        {"room", "pw\0x"s, longest,
         "cannot host with this password: it holds a NUL byte, and a joiner's password ends at one"},
        {"room", "pw", longest + "n", "cannot host as this player: player name of 65 bytes (at most 64)"},
        {huge, "pw", longest,
         "cannot host this session: its announcement of " + std::to_string(huge.size() + id.size() + 31) +
             " bytes (a session name of 70000, a network id of " + std::to_string(id.size()) +
             ") is larger than the 65499-byte limit of a datagram"},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.line);
        Notices().clear();
        EXPECT_FALSE(game->HostNetworkGame(c.session, c.player, c.password, 4));
        EXPECT_EQ(Notices(), Strings{c.line});
        EXPECT_TRUE(layer.IsActive());
        EXPECT_FALSE(game->IsServer());
        EXPECT_EQ(layer.GetNetworkID(), id);
        EXPECT_TRUE(frames(listsFar, 30)) << "the game lists what it listed";
    }

    Notices().clear();
    ASSERT_TRUE(game->HostNetworkGame("room", longest + "\0past the longest"s, "pw", 4))
        << NetTestPeer::Said();
    EXPECT_TRUE(game->IsServer());
    joiner.Send("join " + std::to_string(layer.GetHostAddress().GetPort()));
    Strings seen;
    const auto joinerSaid = [&](const std::string& line)
    {
        for (std::string next; !(next = joiner.Next(0)).empty();)
        {
            seen.push_back(next);
        }
        return std::find(seen.begin(), seen.end(), line) != seen.end();
    };
    const auto transcript = [&]
    {
        std::string all;
        for (const std::string& line : seen)
        {
            all += "\n" + line;
        }
        return all;
    };
    EXPECT_TRUE(frames([&] { return joinerSaid("players *" + longest + " C"); })) << transcript();
    EXPECT_TRUE(frames([] { return std::find(Log().begin(), Log().end(), "Text C hi") != Log().end(); }));
    EXPECT_TRUE(layer.SendTextMessage(true, "hello", false));
    EXPECT_TRUE(frames([&] { return joinerSaid("text " + longest + ": hello"); })) << transcript();
    EXPECT_TRUE(std::none_of(seen.begin(), seen.end(),
                             [](const std::string& line) { return line.rfind("notice ", 0) == 0; }))
        << transcript();
    EXPECT_TRUE(Notices().empty()) << NetTestPeer::Said();
    game->NetworkShutdown();
    EXPECT_EQ(joiner.Wait(), 0);
    EXPECT_EQ(far.Wait(), 0);
    Network::SetLocalAddressOverride("");
}

} // namespace network_hooks_display_test
