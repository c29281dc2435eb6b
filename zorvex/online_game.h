#pragma once
// One player's game in a room of a chat server, as the command line and the
// room window both give it: checked the same way, with the same words, and
// started the same way.
#include <functional>
#include <string>
#include <vector>

#include "zorvex/instance_runner.h"
#include "zorvex/match_record.h"

namespace ironwake::zorvex {

struct XmppRoomSettings;
class SessionObserver;

enum class OnlineField { Room, Nick, Server, Insecure, Jid };

struct OnlineProblem {
    OnlineField field;
    // UTF-8, a phrase: the command line prints it after the option, the
    // window as a sentence beside the field.
    std::string text;
};

// What a player started from the room window sees of the run.
struct OnlineHooks {
    SessionObserver* observer = nullptr;  // the connection's state and the occupants
    std::function<void()> onLoggedIn;     // before the game starts, each login
    // A direct invitation to another room reached this player (UTF-8).
    std::function<void(const std::string& room, const std::string& from, const std::string& reason)>
        onInvited;
    // The room is open: `invite` sends a friend an invitation to it until
    // the room ends, when this is called again with none.
    std::function<void(std::function<void(const std::string& jid)> invite)> onRoomOpen;
    std::function<void()> onQuitSignal;  // SIGINT or SIGTERM ends the room
};

struct OnlineGame {
    std::string room;  // room@service
    std::string nick;  // UTF-8
    bool owner = false;
    std::string server;     // "host", "host:port" or "[v6]:port"; empty: the domain's DNS records
    bool insecure = false;  // no TLS and any certificate: a server on this machine only
    std::string jid;        // empty: anonymous
    std::string passwordFile;  // with `jid`; else `password` is used
    std::string password;      // typed or from the environment; never printed
    int passwordFd = -1;       // with `jid`: a pipe that gives the password, read at the start
    std::string domain;        // the anonymous login's; empty: the service's parent domain
    // 0: a person's pace. Tests of a lost connection ping this often, and
    // give up and try again in proportion.
    int pingMs = 0;
    int enterWaitMs = -1;             // how long a room not yet open is tried; -1: the default
    std::vector<std::string> invite;  // chat addresses sent a direct invitation to the room

    // Every problem of the room, nick, server and JID, in that order.
    std::vector<OnlineProblem> Problems() const;
    // A problem as the command line says it: the option, what was given, why.
    std::string CommandLineWords(const OnlineProblem& problem) const;

    // The settings of the room: the account chosen (its password read), the
    // server split, the pace. False, and why, when Problems() has any (the
    // first, in the command line's words) or the account cannot be used.
    bool Settings(XmppRoomSettings& settings, std::string& error) const;

    // The arguments of a zorvex-host that plays this game with the game at
    // `gamePath`, which its command line reads back as this game. Never the
    // password: an account's goes by `passwordFd` or `passwordFile`. The
    // pace (`pingMs`, `enterWaitMs`) is not the command line's.
    std::vector<std::string> HostArguments(const std::string& gamePath) const;
};

// Runs this player's game over the room of `settings` until the room ends;
// the game starts once the server has let us in, so that a refused
// connection never opens its window. Needs a QCoreApplication; gives the
// host's exit status. Its matches are recorded as `record` says, and its
// game started as `game` says.
int PlayOnline(const XmppRoomSettings& settings, const std::string& gamePath,
               const OnlineHooks& hooks = {}, const RecordSettings& record = {},
               const GameSettings& game = {});

// Host and port of `server` ("host", "host:port", "[v6]:port"); false when it
// is not of that form.
bool SplitServer(const std::string& server, std::string& host, int& port);
bool IsLoopback(const std::string& host);

}  // namespace ironwake::zorvex
