#include "zorvex/host_options.h"

#include "zorvex/member_name.h"

namespace ironwake::zorvex {

std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args,
                                            std::string& error) {
    HostOptions options;
    bool namesOnly = false;
    auto setGame = [&](const std::string& path) {
        if (options.gamePath) {
            error = "--game is given twice";
            return false;
        }
        if (path.empty()) {
            error = "--game needs the path of the game's program";
            return false;
        }
        options.gamePath = path;
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (namesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            options.names.push_back(arg);
        } else if (arg == "--") {
            namesOnly = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--game") {
            if (i + 1 >= args.size()) {
                error = "--game needs the path of the game's program";
                return std::nullopt;
            }
            if (!setGame(args[++i])) {
                return std::nullopt;
            }
        } else if (arg.rfind("--game=", 0) == 0) {
            if (!setGame(arg.substr(7))) {
                return std::nullopt;
            }
        } else {
            error = "unknown option " + arg + " (a player name that begins with - goes after --)";
            return std::nullopt;
        }
    }
    return options;
}

std::string HostHelpText() {
    const std::string maxName = std::to_string(kMaxNameBytes);
    const std::string maxPlayers = std::to_string(kMaxPlayers);
    return R"(Usage: zorvex-host [options] NAME...

Opens a local Zorvex Chat room on this machine and starts one Ironwake game
for each NAME. The first NAME owns the game (it starts and resets battles).
The room relays every game command to every game, the sender's own
included, and tells each game who is in the room.

Options:
  --game PATH     the game's program; without it, the path registered in the
                  registry file (run `ironwake` once with no arguments to
                  register it)
  -h, --help      show this text and end
  --              every argument after this is a NAME, even one that
                  begins with -

Names: not empty; no spaces, control characters, þ or ÿ; characters of
Windows-1252 only; at most )" +
           maxName + R"( bytes; unique without regard to case; not
[ENTER] or [EXIT]; at most )" +
           maxPlayers + R"( players.

Each game is started directly (no shell) with four arguments: 1 for the
owner and 0 for the others, this room's window handle (the host's process
id), a tag of its own, and the name. Game k (from 0) gets
IRONWAKE_WINDOW_POS="X,Y" with X = 20 + 520*k and Y = 40, so the windows
open side by side, and ZORVEX_RUNTIME_DIR set to the room's folder.

Console (lines on standard input; its end leaves the room open):
  enter NAME      NAME enters the room without a game
  leave NAME      NAME, who entered so, leaves
  say NAME TEXT   NAME, who entered so, says TEXT in the chat
  who             who is in the room and which games are running
  help            list these commands
  quit            end every game and the room

Output: the room's traffic on standard output, one line each:
  * alice entered / * alice left          members coming and going
  alice: fire<FE>bob<FE>3<FE>4            a relayed command (<FE> and <FF>
                                          stand for the separator bytes)
  alice announces Ironwake: "..."         an announcement
  # ...                                   the host's own notes
What is ignored (a malformed envelope, an unknown tag) is reported on
standard error.

The room ends when the last game has ended. Ctrl-C (SIGINT), SIGTERM or
quit end every game (SIGTERM, then SIGKILL after 5 seconds) and the room.

Environment:
  ZORVEX_RUNTIME_DIR  the room's folder (else $XDG_RUNTIME_DIR/zorvex, else
                      /tmp/zorvex-UID); it must be yours and closed to others
  ZORVEX_REGISTRY     the registry file (else
                      $XDG_CONFIG_HOME/zorvex/registry.reg)

Exit status: 0 when the room ended normally, 1 when it could not open or a
game could not be started, 2 for a wrong command line.
)";
}

}  // namespace ironwake::zorvex
