#include "zorvex/host_options.h"

#include "host/cp1252.h"
#include "zorvex/member_name.h"

namespace ironwake::zorvex {

namespace {

bool IsBotLevel(const std::string& level) {
    return EqualsNoCase(level, "easy") || EqualsNoCase(level, "normal") ||
           EqualsNoCase(level, "hard");
}

}  // namespace

std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args,
                                            std::string& error) {
    HostOptions options;
    struct ValueOption {
        const char* flag;
        const char* needs;  // what the refusal says it needs
        std::optional<std::string>* value;
    };
    const ValueOption valueOptions[] = {
        {"--game", "the path of the game's program", &options.gamePath},
        {"--bot", "the path of the computer player's program", &options.botPath},
        {"--bot-level", "a level: easy, normal or hard", &options.botLevel},
    };
    auto set = [&](const ValueOption& option, const std::string& value) {
        if (*option.value) {
            error = std::string(option.flag) + " is given twice";
            return false;
        }
        if (value.empty()) {
            error = std::string(option.flag) + " needs " + option.needs;
            return false;
        }
        *option.value = value;
        return true;
    };

    bool namesOnly = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (namesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            options.names.push_back(arg);
            continue;
        }
        if (arg == "--") {
            namesOnly = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            options.help = true;
            continue;
        }
        const ValueOption* matched = nullptr;
        std::optional<std::string> inlineValue;
        for (const ValueOption& option : valueOptions) {
            const std::string flag = option.flag;
            if (arg == flag) {
                matched = &option;
            } else if (arg.rfind(flag + "=", 0) == 0) {
                matched = &option;
                inlineValue = arg.substr(flag.size() + 1);
            }
        }
        if (matched == nullptr) {
            error = "unknown option " + arg + " (a player name that begins with - goes after --)";
            return std::nullopt;
        }
        if (!inlineValue && i + 1 >= args.size()) {
            error = std::string(matched->flag) + " needs " + matched->needs;
            return std::nullopt;
        }
        if (!set(*matched, inlineValue ? *inlineValue : args[++i])) {
            return std::nullopt;
        }
    }
    if (options.botLevel && !IsBotLevel(*options.botLevel)) {
        error = "--bot-level " + *options.botLevel + ": the level is easy, normal or hard";
        return std::nullopt;
    }
    return options;
}

std::string HostHelpText() {
    const std::string maxName = std::to_string(kMaxNameBytes);
    const std::string maxPlayers = std::to_string(kMaxPlayers);
    return R"(Usage: zorvex-host [options] NAME...

Opens a local Zorvex Chat room on this machine and starts one Ironwake game
for each NAME. The first NAME owns the game (it starts and resets battles).
A NAME written bot:NAME is a computer player called NAME: ironwake-bot plays
it in place of a window.
The room relays every game command to every game, the sender's own
included, and tells each game who is in the room.

Options:
  --game PATH     the game's program; without it, the path registered in the
                  registry file (run `ironwake` once with no arguments to
                  register it)
  --bot PATH      the computer player's program; without it, ironwake-bot
                  next to zorvex-host, else the one found in PATH
  --bot-level L   how well the computer players play: easy, normal or hard
                  (without it, their own default: hard)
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
open side by side, and ZORVEX_RUNTIME_DIR set to the room's folder. A
computer player gets IRONWAKE_BOT_LEVEL from --bot-level and, when it owns
the game, IRONWAKE_BOT_ROOM_SIZE (the number of NAMEs), so that it starts
the battle once everyone is in; the rest of its settings it reads from the
environment (see ironwake-bot with no arguments).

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
