#include "zorvex/host_options.h"

#include "host/cp1252.h"
#include "zorvex/member_name.h"
#include "zorvex/relay.h"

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
    XmppOptions xmpp;
    bool xmppAsked = false;
    std::vector<std::string> xmppOnly;  // options given that only a chat server's room takes
    // An option's value, as the next argument or after "=".
    auto valueOf = [&](size_t& i, const std::string& option, std::string& value) {
        const std::string& arg = args[i];
        if (arg == option) {
            if (i + 1 >= args.size()) {
                error = option + " needs a value";
                return false;
            }
            value = args[++i];
        } else {
            value = arg.substr(option.size() + 1);
        }
        if (value.empty()) {
            error = option + " needs a value";
            return false;
        }
        return true;
    };
    auto is = [](const std::string& arg, const std::string& option) {
        return arg == option || arg.rfind(option + "=", 0) == 0;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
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
        } else if (is(arg, "--bot") || is(arg, "--bot-level")) {
            const std::string option = arg.substr(0, arg.find('='));
            std::optional<std::string>& target =
                option == "--bot" ? options.botPath : options.botLevel;
            if (target) {
                error = option + " is given twice";
                return std::nullopt;
            }
            if (!valueOf(i, option, value)) {
                return std::nullopt;
            }
            if (option == "--bot-level" && !IsBotLevel(value)) {
                error = "--bot-level " + value + ": the level is easy, normal or hard";
                return std::nullopt;
            }
            target = value;
        } else if (is(arg, "--xmpp")) {
            if (!valueOf(i, "--xmpp", xmpp.room)) {
                return std::nullopt;
            }
            size_t at = xmpp.room.find('@');
            if (at == 0 || at == std::string::npos || at + 1 >= xmpp.room.size() ||
                xmpp.room.find('/') != std::string::npos) {
                error = "--xmpp " + xmpp.room + " is not of the form room@service";
                return std::nullopt;
            }
            xmppAsked = true;
        } else if (is(arg, "--nick")) {
            if (!valueOf(i, "--nick", xmpp.nick)) {
                return std::nullopt;
            }
            xmppOnly.push_back("--nick");
        } else if (arg == "--owner" || arg == "--insecure") {
            (arg == "--owner" ? xmpp.owner : xmpp.insecure) = true;
            xmppOnly.push_back(arg);
        } else if (is(arg, "--server")) {
            if (!valueOf(i, "--server", value)) {
                return std::nullopt;
            }
            size_t colon = value.rfind(':');
            xmpp.server = value.substr(0, colon);
            if (colon != std::string::npos) {
                std::string port = value.substr(colon + 1);
                int number = 0;
                for (char c : port) {
                    number =
                        c >= '0' && c <= '9' && number < 100000 ? number * 10 + (c - '0') : 100000;
                }
                if (port.empty() || number < 1 || number > 65535 || xmpp.server.empty()) {
                    error = "--server " + value + " is not HOST or HOST:PORT";
                    return std::nullopt;
                }
                xmpp.port = number;
            }
            xmppOnly.push_back("--server");
        } else if (is(arg, "--jid") || is(arg, "--password-file") || is(arg, "--domain")) {
            std::string option = arg.substr(0, arg.find('='));
            std::string& target = option == "--jid"      ? xmpp.jid
                                  : option == "--domain" ? xmpp.domain
                                                         : xmpp.passwordFile;
            if (!valueOf(i, option, target)) {
                return std::nullopt;
            }
            xmppOnly.push_back(option);
        } else if (arg == "--password" || arg.rfind("--password=", 0) == 0) {
            error =
                "a password is never given on the command line (others can read it there); "
                "use --password-file FILE or $ZORVEX_XMPP_PASSWORD";
            return std::nullopt;
        } else {
            error = "unknown option " + arg + " (a player name that begins with - goes after --)";
            return std::nullopt;
        }
    }
    if (options.help) {
        return options;
    }
    if (xmppAsked) {
        if (xmpp.nick.empty()) {
            error = "--xmpp needs --nick NAME, the name this player has in the room";
            return std::nullopt;
        }
        if (!options.names.empty()) {
            error = "--xmpp plays one player, named by --nick; no NAME goes with it";
            return std::nullopt;
        }
        if (options.botPath || options.botLevel) {
            error = "computer players (bot:NAME, --bot, --bot-level) play in a local room only";
            return std::nullopt;
        }
        options.xmpp = xmpp;
    } else if (!xmppOnly.empty()) {
        error = xmppOnly.front() + " goes with --xmpp";
        return std::nullopt;
    }
    return options;
}

std::string HostHelpText() {
    const std::string maxName = std::to_string(kMaxNameBytes);
    const std::string maxPlayers = std::to_string(kMaxPlayers);
    return R"(Usage: zorvex-host [options] NAME...
       zorvex-host --xmpp ROOM@SERVICE --nick NAME [--owner] [options]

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

A room on a chat server (an XMPP multi-user chat) in place of the local one:
  --xmpp ROOM@SERVICE  join that room and start one game for --nick; the
                  other players do the same on their machines
  --nick NAME     this player's name in the room (the rules of names below)
  --owner         this player owns the game (one player in the room should)
  --server HOST[:PORT]  where to connect (else the domain's DNS records)
  --jid USER@DOMAIN  log in with this account; its password is the first
                  line of --password-file FILE (yours alone: mode 600) or
                  $ZORVEX_XMPP_PASSWORD. Without --jid the login is
                  anonymous, on --domain DOMAIN or else the service's parent
                  domain (conference.example.org: example.org)
  --insecure      allow a connection without TLS and a certificate that
                  cannot be verified (loopback tests only)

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
standard error. While the games are behind, each game's commands wait at the
host in a queue of their own, the games taking turns; one that floods the
host loses what comes beyond )" +
           std::to_string(kMaxWaitingCommands) + R"( waiting, and that is reported on
standard error too.

The room ends when the last game has ended. Ctrl-C (SIGINT), SIGTERM or
quit end every game (SIGTERM, then SIGKILL after 5 seconds) and the room;
a second Ctrl-C kills the games at once.

Environment:
  ZORVEX_RUNTIME_DIR  the room's folder (else $XDG_RUNTIME_DIR/zorvex, else
                      /tmp/zorvex-UID); it must be yours and closed to others
  ZORVEX_REGISTRY     the registry file (else
                      $XDG_CONFIG_HOME/zorvex/registry.reg)
  ZORVEX_XMPP_PASSWORD  the password of --jid; never passed on to the games

Exit status: 0 when the room ended normally, 1 when it could not open, a
game could not be started or every game ended before it joined the room, 2
for a wrong command line.
)";
}

}  // namespace ironwake::zorvex
