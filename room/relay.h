#pragma once
// The relay between a room and the game instances started on this machine:
// it reads the instances' envelopes, says their commands in the room, and
// turns what the room reports into texts for every instance that has
// identified itself. It neither starts processes nor moves datagrams, so it
// runs the same over any room and any transport.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "room/command_gate.h"
#include "room/room.h"

namespace ironwake::zorvex {

class RelayOutput {
public:
    // Posts `text` to the instance window `handle`.
    virtual void Deliver(int64_t handle, const std::string& text) = 0;
    // One readable line of the room's traffic (UTF-8).
    virtual void Traffic(const std::string& line) = 0;
    // Something received and ignored, or not relayed, and why (UTF-8).
    virtual void Note(const std::string& line) = 0;
    // How far behind the instances are: past kRelayBacklog the games'
    // commands wait. A slow instance need not count until it is far behind.
    virtual size_t Backlog() { return 0; }

protected:
    ~RelayOutput() = default;
};

// Hears what the room relayed, in the room's one order: what a match record
// keeps.
class RelayWatcher {
public:
    virtual void Entered(const std::string& name) = 0;
    virtual void Left(const std::string& name) = 0;
    // The member who owns the battle, each time the games are told of it.
    virtual void OwnerIs(const std::string& name) = 0;
    virtual void Relayed(const std::string& sender, const std::string& command) = 0;
    // An announcement of a game started here.
    virtual void Announced(const std::string& sender, const std::string& text) = 0;

protected:
    ~RelayWatcher() = default;
};

// The sender of the host's own chat lines; with its space it can be no
// member's name.
inline constexpr const char* kHostSender = "zorvex host";

// While this many texts wait for a game, no further command is said in the
// room: they wait at the host, each game's in a queue of its own.
inline constexpr size_t kRelayBacklog = 32;
// The most texts of one match a late game is handed; a match beyond it
// (more than any match of 50 players asks for) is handed to nobody.
inline constexpr size_t kMaxMatchSoFar = 50000;

// How many commands of one game may wait; what comes beyond is dropped.
// A game's own few a second never come near it.
inline constexpr size_t kMaxWaitingCommands = 256;

// Who sent a text to the host's endpoint, as the transport proved it: the
// process and the tag of the game it belongs to (empty: none of ours).
struct HostSender {
    std::string tag;
    int64_t pid = 0;
};

class Relay : private RoomListener {
public:
    Relay(Room& room, RelayOutput& out);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    // An instance started for member `name` (Windows-1252, like every name
    // here) that writes `tag` in its envelopes. False for a tag in use.
    bool AddInstance(const std::string& tag, const std::string& name, bool owner);
    // One text received on the host's endpoint from `from`. A game speaks
    // only under its own tag and names only its own window; anything else
    // is dropped, and said once for each sending process.
    void OnHostText(const std::string& text, const HostSender& from);
    // The instance's process has ended, however it ended.
    void OnInstanceEnded(const std::string& tag);

    // Says waiting commands in the room, the games in turn, while the
    // backlog allows; call it again when deliveries have moved on.
    void Pump();
    bool AnyWaiting() const { return !m_gate.Empty(); }

    // Members without a game instance, played by a person at the console.
    // False and the reason in `error` when it cannot be done.
    bool EnterGuest(const std::string& name, std::string& error);
    bool LeaveGuest(const std::string& name, std::string& error);
    bool SayAsGuest(const std::string& name, const std::string& text, std::string& error);

    void SetWatcher(RelayWatcher* watcher) { m_watcher = watcher; }
    // Whether a member or a game not ended has that name, ignoring case.
    bool NameInUse(const std::string& name) const {
        return InRoom(name) || LiveInstanceOf(name) != nullptr;
    }

    // Whether any game has identified itself, ended or not.
    bool AnyIdentified() const;

    // Who is in the room, in the order they entered, then the instances not
    // in it (yet or any more); readable lines.
    std::vector<std::string> Describe() const;

private:
    enum class State { Started, Joining, Present, Ended };
    struct Instance {
        std::string tag;
        std::string name;
        bool owner = false;
        int64_t handle = 0;
        State state = State::Started;
        bool identified = false;
        size_t dropped = 0;  // commands lost since the last report
    };

    void OnMemberEntered(const std::string& name) override;
    void OnMemberLeft(const std::string& name) override;
    void OnCommand(const std::string& sender, const std::string& command) override;
    void OnRoomNotice(const std::string& text) override;
    void OnRoomOwner(const std::string& name) override;

    void Identify(Instance& instance, const std::string& handleText, const HostSender& from);
    // Drops what `from` sent; the first time for that process, says why.
    void Refuse(const HostSender& from, const std::string& why);
    void Announce(const Instance& instance, const std::string& announcement);
    void Command(const Instance& instance, const std::string& command);
    void SayNow(Instance& instance, const std::string& command);
    void ReportDropped(Instance& instance);
    void DeliverToPresent(const std::string& text);
    // Tells the games who owns the battle, when a game of this host does.
    void ReportOwner(const Instance* newcomer);
    // The owner as the games know it, or empty.
    std::string OwnerName() const;
    // Keeps what the games were told since the owner's "start", for a game
    // that enters while the match goes on.
    void KeepForLateGames(const std::string& text);
    void NoteMatchCommand(const std::string& sender, const std::string& command);

    Instance* FindByTag(const std::string& tag);
    // The instance of a member that has not ended, if any.
    const Instance* LiveInstanceOf(const std::string& name) const;
    bool InRoom(const std::string& name) const;
    // The member without a game whose name is `typed` ignoring case, in the
    // spelling it entered with.
    bool FindGuest(const std::string& typed, std::string& name, std::string& error) const;

    Room& m_room;
    RelayOutput& m_out;
    std::vector<Instance> m_instances;        // in the order they were started
    std::vector<std::string> m_members;       // in the room, in the order they entered
    CommandGate m_gate{kMaxWaitingCommands};  // by tag
    // The owner as a chat server's room decided it; empty in the local room.
    std::string m_roomOwner;
    std::set<int64_t> m_refused;  // processes already told of
    RelayWatcher* m_watcher = nullptr;
    // Every text of the match going on, from the members there at its start
    // on: what a game that enters late is handed first. Empty between matches.
    std::vector<std::string> m_matchSoFar;
    bool m_matchTooLong = false;
};

}  // namespace ironwake::zorvex
