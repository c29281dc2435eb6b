#pragma once
// What the room window asks for, checked before anything starts, and the
// plain words for what the room reports. No widgets here: tests drive it
// directly.
#include <QSettings>
#include <string>
#include <vector>

#include "zorvex/online_game.h"

namespace ironwake::zorvex::window {

// Everything the window remembers between runs; never the password.
struct RoomChoices {
    std::string nick;
    int botCount = 1;  // 1 to 4
    // A newcomer's first matches are not lost at once.
    std::string botLevel = "normal";
    std::string room;    // room@service
    std::string server;  // host[:port], empty: the domain's DNS records
    bool plain = false;  // no TLS: a server on this machine only
    // An account first: an anonymous player cannot come back after a cut.
    bool anonymous = false;
    std::string jid;
    bool owner = false;
    bool hints = true;  // the games' own hint lines
    // Computer players this machine brings into the online room, each under
    // its own nick, and their level.
    int onlineBotCount = 0;  // 0 to 4
    std::string onlineBotLevel = "normal";
    // Friends' chat addresses, invited once in the room; not remembered.
    std::string invite;
};

inline constexpr int kMaxComputerPlayers = 4;

enum class Field { Nick, BotCount, BotLevel, Room, Server, Jid, Password, Invite };

struct FieldProblem {
    Field field;
    std::string text;  // UTF-8, shown beside the field
};

// A game against the computer: the nick and the computer players.
std::vector<FieldProblem> CheckComputerGame(const RoomChoices& choices);
// A game in a room of a chat server; `password` only matters for an account.
// The words are the command line's for the same input, as sentences.
std::vector<FieldProblem> CheckOnlineGame(const RoomChoices& choices, const std::string& password);
// The game those choices start.
OnlineGame OnlineGameOf(const RoomChoices& choices, const std::string& password);

// The names of a game against `count` computer players: the player's own
// first, then "bot:NAME" for each computer player, none of them equal to
// the player's ignoring case.
std::vector<std::string> ComputerGameNames(const std::string& nick, int count);

// What a failure the room reported (the host's own reason, UTF-8) means to
// the player, and what to try.
std::string ExplainFailure(const std::string& why, const RoomChoices& choices);

// What the window shows of the room's connection: the room's own LinkState
// under the same names, with Idle before any game and NotEntered for a
// connection that ended before the room ever let us in.
enum class ShownState { Idle, Connecting, InRoom, CutOff, Gone, NotEntered };

std::string StateText(ShownState state);

RoomChoices LoadChoices(QSettings& settings);
// False when they could not be written.
bool SaveChoices(QSettings& settings, const RoomChoices& choices);

// Why the file at `path` cannot keep the choices (not a plain file: a FIFO
// would block its reader for ever), or empty when it can, or is not there.
std::string UnusableChoicesFile(const std::string& path);

// Beside the anonymous login: what a cut of the connection costs without an
// account, which alone lets the server bridge one.
inline constexpr const char* kAnonymousCost =
    "Anonymous: no account needed, but after any cut of the connection you are kept out of the "
    "room for as long as the server holds on to the lost session (5 to 10 minutes on common "
    "servers). With an account, a short cut goes unnoticed.";

}  // namespace ironwake::zorvex::window
