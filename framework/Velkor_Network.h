#pragma once

#include "core/Core_Object.h"
#include "core/Core_RefPtr.h"
#include "framework/Velkor_GameEngines.h"
#include "framework/Velkor_NetMessage.h"
#include "framework/Velkor_NetObjectList.h"
#include "framework/Velkor_NetPlayer.h"
#include "framework/Velkor_NetWire.h"
#include "net/Network_Engine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Velkor
{

class GameObject;
class Level;
class NetworkFile;

// Where the layer's messages go: the session's channels, or (in tests) a
// recorder that never touches a socket.
class ZibNetTransport
{
public:
    virtual ~ZibNetTransport() = default;
    virtual bool Send(std::uint32_t channel, std::uint32_t messageId, const void* data, std::uint32_t size,
                      const Network::NetAddress& to) = 0;
    virtual void CloseChannel(std::uint32_t channel) = 0;
    // Closes the host's connection from `peer`.
    virtual void CloseConnection(std::uint32_t channel, const Network::NetAddress& peer) = 0;
};

// The networked-session layer: a session between one host and several
// clients on top of the socket engine. It keeps the players and their
// groups, finds sessions through their broadcasts, pumps the socket events
// once per frame on the calling thread (so it takes no locks of its own) and
// tells the game what happened through one event callback.
//
// At most one layer is active in a process at a time (Start answers false
// while another is). Everything that needs an active layer, a local player,
// hosting or a connection answers false without effect when it is missing.
//
// Messages are read through bounded readers: a payload field that runs past
// the payload, a string without its NUL, a member list of partial ids or a
// size larger than what follows makes the message malformed, and it is
// dropped without an answer. The host believes no sender id a message
// names: the sender is the player at the connection's (or datagram's)
// source address, and a message naming someone else is dropped.
class ZibNet : public Core::Object
{
public:
    // Whoever starts the layer hands the callback its events go to, bound
    // to its receiver (the game hands one bound to itself). A shut-down
    // layer drops it: its events go nowhere until the next Start.
    using EventCallback = std::function<bool(const Core::RefPtr<NetMessage>& message)>;

    static constexpr const char* ScriptTypeName = "ZibNet";

    ZibNet();
    ~ZibNet() override;
    void PushToScript(lua_State* state) override;
    ZibNet(const ZibNet&) = delete;
    ZibNet& operator=(const ZibNet&) = delete;

    // The layer active in this process, or null.
    static ZibNet* GetActive();

    bool Start(bool isHost, EventCallback callback, const std::string& sessionName,
               const std::string& password, std::uint32_t pumpTimeLimitMs, std::uint32_t pumpIdleLimitMs,
               std::uint32_t syncRate, std::uint16_t discoveryPort, std::uint16_t hostPort);
    // Hosts the session the layer was started for, as `playerName`. False,
    // with a notice saying why and nothing left open, when the layer is not
    // a started host, hosts already, is given values CheckHostValues
    // refuses, or cannot open its sockets or announce the session.
    bool HostSession(const std::string& playerName, std::uint32_t maxPlayers, std::uint32_t addressClass,
                     float intervalSeconds);
    // `hostAddress` is "HOST:PORT". The whole join (connecting, sending the
    // request and waiting for the host's answer) is bounded by the join
    // deadline; on any failure the client is left unconnected with its
    // connection closed.
    bool JoinSession(const std::string& playerName, const std::string& hostAddress,
                     const std::string& password);
    bool JoinSession(const std::string& playerName, const Network::NetAddress& hostAddress,
                     const std::string& password);
    // False when not active; otherwise ends the session and forgets it.
    bool Shutdown();
    void ListenForSessions();

    // --- Sending ----------------------------------------------------------
    // A client sends to the host; the host to every non-local player of the
    // group (all players when null). True only when every send succeeded.
    bool Send(std::uint32_t messageId, const void* data, std::uint32_t size, ZibGroup* group, bool reliable);
    bool SendToPlayer(std::uint32_t messageId, const void* data, std::uint32_t size, ZibPlayer* player,
                      bool reliable);
    bool SendTextMessage(bool reliable, const std::string& text, bool echo);
    bool SendTextMessageToGroup(bool reliable, const std::string& text, ZibGroup* group, bool echo);
    bool SendTextMessageToPlayer(bool reliable, const std::string& text, ZibPlayer* player, bool echo);

    // --- Players and groups -------------------------------------------------
    bool AddPlayer(ZibPlayer* player);
    void RemovePlayer(ZibPlayer* player);
    bool AddGroup(ZibGroup* group);
    bool RemoveGroup(ZibGroup* group);

    bool IsHost() const { return host_ != 0; }
    bool IsHosting() const { return hosting_ != 0; }
    bool IsConnected() const { return connected_ != 0; }
    bool IsActive() const;
    bool IsNetworkGame() const;
    ZibPlayer* GetLocalPlayer() const { return localPlayer_.Get(); }
    ZibPlayer* FindPlayerByID(std::uint32_t id) const;
    ZibPlayer* FindPlayerByName(const std::string& name) const;
    ZibPlayer* FindPlayerByAddress(const Network::NetAddress& address) const;
    // A group without owner matches any owner; a null owner means the local
    // player.
    ZibGroup* FindGroupByID(std::uint32_t id, ZibPlayer* owner = nullptr) const;
    ZibGroup* FindGroupByName(const std::string& name, ZibPlayer* owner = nullptr) const;
    ZibGroup* GetAllPlayersGroup() const { return allPlayers_.Get(); }
    const std::vector<Core::RefPtr<ZibGroup>>& GetGroups() const { return groups_; }
    const Network::NetAddress& GetHostAddress() const { return hostAddress_; }
    // Sessions seen on the network; each is dropped once it has not been
    // heard for the broadcast time-out.
    const std::vector<ZibBroadcast>& GetBroadcastList() const { return sessions_; }
    float GetBroadcastTimeOut() const { return broadcastTimeOut_; }
    std::uint32_t GetMeasuredSyncRate() const { return measuredSyncRate_; }

    // This game's network id (written into the host's broadcast). An id
    // holding a NUL is refused with a notice, the id kept as it was: the
    // broadcast carries it only up to the NUL, so games whose ids differ
    // after it would take each other's sessions for their own.
    bool SetNetworkID(const std::string& id);
    const std::string& GetNetworkID() const { return networkId_; }
    // Whether `id` may be a network id; false with a notice saying why.
    static bool CheckNetworkID(const std::string& id);
    // Whether a host may run with these values as its peers will read them
    // back: a password without a NUL (a joiner's ends at one), a player
    // name of at most MaxPlayerNameLength bytes up to its first NUL (what a
    // joiner is held to, and the longest record a client takes), and an
    // announcement of the session name and network id that fits one
    // datagram. False with a notice saying why. Start and HostSession check
    // what they are given; a caller that would first tear something down
    // checks here before it does.
    static bool CheckHostValues(const std::string& sessionName, const std::string& password,
                                const std::string& playerName, const std::string& networkId);
    // Bounds the whole join, connect and reply together (5 s).
    void SetJoinDeadline(std::uint32_t milliseconds) { joinDeadlineMs_ = milliseconds; }
    // Bounds each reliable send of a joined client: a host that takes no
    // bytes for this long is lost, and the session ends (5 s).
    void SetSendDeadline(std::uint32_t milliseconds)
    {
        sendDeadlineMs_ = milliseconds;
        if (session_ != nullptr)
        {
            session_->SetSendDeadline(milliseconds);
        }
    }
    // A peer heard from for nothing this long (in the seconds that Update
    // is given) is lost: the host drops the player, a client ends its
    // session (10 s). A connection that has not joined within the same time
    // is closed; at most MaxUnjoinedPerAddress wait from one address and
    // MaxUnjoinedConnections in all (the oldest connection among the
    // addresses with the most waiting goes first).
    static constexpr float DefaultIdleTimeOut = 10.0f;
    static constexpr std::size_t MaxUnjoinedConnections = 32;
    static constexpr std::size_t MaxUnjoinedPerAddress = 8;
    void SetIdleTimeOut(float seconds) { idleTimeOut_ = seconds; }
    float GetIdleTimeOut() const { return idleTimeOut_; }
    std::size_t GetUnjoinedConnections() const { return unjoined_.size(); }

    // Where the layer's one-line notices go (a peer lost, a join refused, a
    // message too large); standard error when null.
    using NoticeSink = void (*)(const std::string& line, void* userData);
    static void SetNoticeSink(NoticeSink sink, void* userData);

    // --- Networked objects ---------------------------------------------------
    // The host gives each shared game object an identity, announces it
    // (message 7), removes it everywhere (8) and sends its state at every
    // sync period (9); a client makes its copies by cloning the template
    // registered under the name the host names, and asks for the whole list
    // (16, answered by 13) after each level switch. Until that list has
    // arrived a client ignores creations and syncs.
    //
    // Registers a template under `name` (stored as its network base name);
    // false for null or a name already registered.
    bool AddBaseNetObject(const std::string& name, GameObject* object);
    void ClearBaseNetObjects();
    // The first template of that name, or null.
    GameObject* FindBaseNetObject(const std::string& name) const;
    // Host only (a client answers false): a new identity owned by `owner`
    // (the local player when null), message 7 to every client, and the
    // object joins the networked objects. False without effect when the
    // object is already networked here.
    bool AddNetworkGameObject(const Core::RefPtr<GameObject>& object, std::uint32_t layerIndex,
                              ZibPlayer* owner);
    // Message 8 for a networked object (a client's goes to the host, which
    // decides); the host also drops it from the networked objects.
    bool RemoveNetworkGameObject(const Core::RefPtr<GameObject>& object);
    // Appends to the networked objects without announcing it.
    bool AddNetworkObject(GameObject* object);
    // The first networked object, not destroyed, with both ids; or null.
    // Constant time: the objects are indexed by their ids.
    GameObject* FindNetObject(std::uint32_t ownerId, std::uint32_t objectId) const;
    // Files a networked object under the ids it holds now; the game object
    // calls it when its identity changes.
    void NetworkIDChanged(const GameObject& object) { netObjects_.Rekey(object); }
    // Takes every networked object out of its layer (here only) and
    // forgets them.
    void RemoveAllNetworkGameObjects();
    // Takes the objects `player` owns out of their layers (the host
    // announces each removal) and forgets them.
    void RemoveNetObjectsControlledBy(ZibPlayer* player);
    // Host: message 13 with every networked object (count 0 when none) to
    // that player.
    bool SendNetworkObjectsTo(ZibPlayer* player);
    const std::vector<Core::RefPtr<GameObject>>& GetNetworkObjects() const { return netObjects_.GetItems(); }
    const std::vector<Core::RefPtr<GameObject>>& GetBaseNetObjects() const { return baseNetObjects_; }

    // Checks the session's lists: every player listed once in rising id
    // order, each group listed once with members that are the session's
    // players, and the networked objects listed once and indexed under the
    // ids they hold. Stops the program at the first break. Trees built with
    // ENGINE_VALIDATE run it after every Update.
    void Validate() const;

    // --- Per frame ----------------------------------------------------------
    // Resets the keyboards of the players (the host leaves local ones alone).
    void ResetNetworkKeyboards();
    virtual void Update(float dt);

    // One socket event, as the session's receive handler gets it. True: the
    // queue frees the message.
    bool HandleEvent(Network::SocketEvent& event);

    // Null: the session's sockets.
    void SetTransport(ZibNetTransport* transport) { transport_ = transport; }
    // How the layer reads the running level's name and asks for another
    // level: the game that owns the layer sets them (none by default: no
    // name, and a request goes nowhere).
    using LevelNameQuery = std::function<std::string()>;
    using LevelRequest = std::function<void(const std::string& name)>;
    void SetLevelHooks(LevelNameQuery query, LevelRequest request);
    // The level whose layers networked copies join: the game's current
    // level, as the game that owns the layer sets it (none by default).
    using LevelQuery = std::function<Level*()>;
    void SetLevelQuery(LevelQuery query);
    // The record of the game that owns the layer: its keyboard and mouse are
    // this machine's, which the layer sends as the local player's input and
    // which stand for the local host player's devices (none by default:
    // nothing is sent).
    void SetEngines(GameEnginesHandle engines) { engines_ = std::move(engines); }

    // Observes the calls the framework makes, by name ("Send",
    // "RemoveAllNetworkGameObjects", "ListenForSessions",
    // "ClearBaseNetObjects", "ResetNetworkKeyboards", "Update", "Shutdown").
    using CallObserver = void (*)(const char* operation, void* userData);
    static void SetCallObserver(CallObserver observer, void* userData);

private:
    friend class ZibNetTestAccess;

    struct Unjoined
    {
        Network::NetAddress peer;
        float age;
    };

    struct PingRecord
    {
        std::uint32_t playerId;
        std::uint32_t sequence;
        double sentAt;
    };

    // Makes this the active layer; false when another one is.
    bool Activate();
    // Process-wide id counters; the first id is 1.
    static std::uint32_t NextPlayerID();
    static std::uint32_t NextGroupID();

    void Record(const char* operation) const;
    static void Notice(const std::string& line);
    // Host: closes one client's connection (the network thread serves it).
    void CloseConnection(const Network::NetAddress& peer);
    // Host: drops players and closes waiting connections that stayed
    // silent past the time-out; a client ends a session whose host did.
    void CheckLiveness();
    // Keeps a connection that has not joined yet, closing one past the caps.
    void WaitForJoin(const Network::NetAddress& peer);
    void ForgetUnjoined(const Network::NetAddress& peer);
    // Send without telling the call observer (the layer's own sends).
    bool SendToGroup(std::uint32_t messageId, const void* data, std::uint32_t size, ZibGroup* group,
                     bool reliable);
    bool Report(const Core::RefPtr<NetMessage>& message) const;
    void ReportSession(std::uint32_t kind) const;
    bool SendOn(std::uint32_t channel, std::uint32_t messageId, const void* data, std::uint32_t size,
                const Network::NetAddress& to);
    void Close(std::uint32_t channel);
    // Ends the session on this machine: flags, channels, other players,
    // then type 8.
    void EndSession();
    void ResetState();
    void RefreshBroadcast();
    void SendInput();
    void SendPings();
    void SyncHost();

    // Receive handlers (Velkor_NetHandlers.cpp).
    void HandleHostMessage(Network::SocketEvent& event);
    void HandleClientMessage(Network::SocketEvent& event);
    void HostJoin(const Network::SocketEvent& event);
    void HostCreateGroup(ZibPlayer& sender, PayloadReader& reader);
    void HostDestroyGroup(ZibPlayer& sender, PayloadReader& reader);
    void HostRelay(ZibPlayer& sender, const Network::SocketEvent& event, bool data);
    void HostInput(ZibPlayer& sender, PayloadReader& reader, bool mouse);
    void HostPingReply(ZibPlayer& sender, PayloadReader& reader);
    void ClientBroadcast(const Network::SocketEvent& event);
    void ClientJoinReply(PayloadReader& reader);
    void ClientPlayer(PayloadReader& reader, bool added);
    void ClientText(PayloadReader& reader, bool data);
    void ClientLevelName(const Network::SocketEvent& event);
    void ClientPing(PayloadReader& reader);
    // The host's sender of an event, from its source address; null when
    // none or local.
    ZibPlayer* SenderOf(const Network::SocketEvent& event) const;
    // The group a remote owner names by its own id, else FindGroupByID.
    ZibGroup* FindGroupForSender(std::uint32_t id, ZibPlayer* sender) const;

    // Networked objects (Velkor_NetObjects.cpp).
    static std::uint32_t NextObjectID();
    // Sends the level name, then one message 9 per networked object.
    void SyncObjects();
    void HostRemoveObject(ZibPlayer& sender, PayloadReader& reader);
    // One entry of messages 7 and 13 read from `file`: false when the rest
    // of the payload cannot be read (a malformed entry, or a name with no
    // template, whose record length is unknown).
    bool ReadObjectEntry(NetworkFile& file);
    void ClientObjectList(const Network::SocketEvent& event);
    void ClientCreateObject(const Network::SocketEvent& event);
    void ClientRemoveObject(PayloadReader& reader);
    void ClientSyncObject(const Network::SocketEvent& event);
    // Takes the object out of its layer on this machine only.
    static void TakeOutOfLayer(GameObject& object);
    void ForgetNetObject(const GameObject* object);
    bool ReceivesObjects() const;
    // Drops copies whose life ended (destroyed) from the networked objects.
    void ForgetDestroyedObjects();
    // Host: the list messages owed to players that asked for them.
    void SendOwedObjectLists();

    Network::Zib_Network_Manager manager_;
    Network::Zib_Session* session_ = nullptr;
    EventCallback callback_;
    ZibNetTransport* transport_ = nullptr;
    LevelNameQuery levelName_;
    LevelRequest levelRequest_;
    std::uint32_t pumpTimeLimitMs_ = 0;
    std::uint32_t pumpIdleLimitMs_ = 0;
    std::uint8_t host_ = 0;
    std::uint8_t hosting_ = 0;
    std::uint8_t connected_ = 0;
    // A client's: the host has listed this client's own record after its
    // join reply, so the records that come with the reply are done.
    std::uint8_t joinListed_ = 0;
    std::uint8_t closing_ = 0;
    std::uint16_t discoveryPort_ = 0;
    std::uint16_t hostPort_ = 0;
    std::uint32_t addressClass_ = 1;
    float broadcastInterval_ = 0.25f;
    std::uint32_t maxPlayers_ = 0;
    std::uint32_t syncRate_ = 1;
    std::uint32_t measuredSyncRate_ = 1;
    std::uint32_t syncFrames_ = 0;
    float syncPeriod_ = 1.0f;
    float syncAccumulator_ = 0.0f;
    float secondClock_ = 0.0f;
    std::vector<std::uint8_t> buffer_;
    std::vector<ZibBroadcast> sessions_;
    float broadcastTimeOut_ = 0.5f;
    Core::RefPtr<ZibGroup> allPlayers_;
    std::vector<Core::RefPtr<ZibGroup>> groups_;
    Core::RefPtr<ZibPlayer> localPlayer_;
    GameEnginesHandle engines_;
    Network::NetAddress hostAddress_;
    std::string sessionName_;
    std::string password_;
    std::string networkId_;
    std::vector<PingRecord> pings_;
    std::uint32_t pingSequence_ = 0;
    std::uint32_t joinDeadlineMs_ = 5000;
    std::uint32_t sendDeadlineMs_ = 5000;
    float idleTimeOut_ = DefaultIdleTimeOut;
    // Client: seconds since the host was last heard.
    float hostSilence_ = 0.0f;
    std::vector<Unjoined> unjoined_;
    LevelQuery currentLevel_;
    NetObjectList netObjects_;
    std::vector<Core::RefPtr<GameObject>> baseNetObjects_;
};

} // namespace Velkor
