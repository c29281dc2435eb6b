/*
 * Turns the command line into HostOptions and writes the help text, both from one table, kOptions.
 * ParseHostOptions walks the arguments once: Find picks the table row, the loop settles the row's
 * value, and the row's `apply` stores it in a Reading. Rules that tie several options together
 * wait until the loop is over, so options may come in any order; only "--" changes how the
 * arguments after it are read. The chat settings gather in Reading::xmpp and are copied into the
 * result only for --rooms or --xmpp, so a local room comes back with `xmpp` unset.
 */
#include "zorvex/host_options.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "model/board_store.h"
#include "protocol/cp1252.h"
#include "room/member_name.h"
#include "room/relay.h"
#include "xmpp/room_directory.h"

namespace ironwake::zorvex {
namespace {

// Letter case does not matter here, and the caller keeps the level as typed: "HARD" is accepted
// and goes on as "HARD", not as "hard".
bool IsBotLevel(const std::string& level) {
    return EqualsNoCase(level, "easy") || EqualsNoCase(level, "normal") ||
           EqualsNoCase(level, "hard");
}

// What the options read so far have set.
struct Reading {
    HostOptions options;
    // Filled as the options come, even before --xmpp is seen or when it never comes; what it holds
    // counts only once the checks after the loop copy it into `options`.
    OnlineGame xmpp;
    // Set by "--". From then on even "--help" is taken as a name, and nothing sets this back.
    bool namesOnly = false;
    // Kept apart from `xmpp`, because --server or --nick can fill parts of that without --xmpp
    // having been given.
    bool xmppAsked = false;
    std::vector<std::string> xmppOnly;  // options given that only a chat server's room takes
};

enum class Takes {
    kNothing,  // a flag: the option alone
    kValue,    // the next argument, or the text after "="
    kRefused,  // never accepted, with or without a value
};

enum class Section {
    kGeneral,  // "Options:"
    kXmpp,     // the chat server's room
    kNone,     // told of in another option's text
};

// One row of the option table. The parser does the common work before it calls `apply`: it refuses
// a second use where `once` is set and an empty value where a value is due, so `apply` checks only
// what is special to its option.
struct Option {
    const char* name;
    // Only a flag may have one. For an option with a value the parser takes any spelling other
    // than `name` for the "--name=value" form and cuts the value out by the length of `name`,
    // which would go wrong with a shorter alias.
    const char* alias;  // another spelling of a flag, or null
    Takes takes;
    Section section;
    // The parser collects the names of such options as they come. With --rooms they are let
    // through too, except those that describe a player in a room.
    bool xmppOnly;  // said to go with --xmpp when it comes without
    // Where an option that may be given once keeps its value; null for one
    // whose last value holds.
    std::optional<std::string> HostOptions::*once;
    // How the option appears in the help, and its text there; every line of
    // the text after the first is indented under the first.
    const char* usage;
    // AppendHelp indents after every newline it meets, so the text must not end with one: that
    // would leave a line of blanks in the help.
    const char* help;
    // Takes the value (empty for a flag); false with `error` when it cannot.
    bool (*apply)(Reading& reading, const std::string& value, std::string& error);
};

// A link is cut down to the room it names; any other text is stored as typed, with no check of its
// form here. The row has no `once`, so with several --xmpp the last room holds.
bool SetRoom(Reading& r, const std::string& value, std::string& error) {
    if (IsXmppLink(value)) {
        std::optional<std::string> room = RoomOfLink(value, error);
        if (!room) {
            // RoomOfLink has put its reason into `error`; the option and the link typed go in
            // front of it, so the user sees which argument is meant.
            error = "--xmpp " + value + ": " + error;
            return false;
        }
        r.xmpp.room = *room;
    } else {
        r.xmpp.room = value;
    }
    r.xmppAsked = true;
    return true;
}

// In the order of the help text.
const std::array kOptions = {
    Option{"--game", nullptr, Takes::kValue, Section::kGeneral, false, &HostOptions::gamePath,
           "--game PATH",
           "the game's program; without it, the path registered in the\n"
           "registry file (run `ironwake` once with no arguments to\n"
           "register it)",
           [](Reading& r, const std::string& value, std::string&) {
               r.options.gamePath = value;
               return true;
           }},
    Option{"--bot", nullptr, Takes::kValue, Section::kGeneral, false, &HostOptions::botPath,
           "--bot PATH",
           "the computer player's program; without it, ironwake-bot\n"
           "next to zorvex-host, else the one found in PATH",
           [](Reading& r, const std::string& value, std::string&) {
               r.options.botPath = value;
               return true;
           }},
    Option{"--bot-level", nullptr, Takes::kValue, Section::kGeneral, false, &HostOptions::botLevel,
           "--bot-level L",
           "how well the computer players play: easy, normal or hard\n"
           "(without it, their own default: hard)",
           [](Reading& r, const std::string& value, std::string& error) {
               // Checked while parsing, so a wrong level ends the reading at once and `botLevel`,
               // when set, is one of the three.
               if (!IsBotLevel(value)) {
                   error = "--bot-level " + value + ": the level is easy, normal or hard";
                   return false;
               }
               r.options.botLevel = value;
               return true;
           }},
    Option{"--record", nullptr, Takes::kValue, Section::kGeneral, false, &HostOptions::recordDir,
           "--record DIR",
           "write the record of every match to DIR, one file a match\n"
           "(without it, to $XDG_DATA_HOME/ironwake/matches, else\n"
           "~/.local/share/ironwake/matches); ironwake --verify FILE\n"
           "checks one, ironwake --replay FILE shows it",
           [](Reading& r, const std::string& value, std::string&) {
               r.options.recordDir = value;
               return true;
           }},
    Option{"--no-record", nullptr, Takes::kNothing, Section::kGeneral, false, nullptr,
           "--no-record", "write no match records",
           [](Reading& r, const std::string&, std::string&) {
               r.options.noRecord = true;
               return true;
           }},
    Option{"--record-chat", nullptr, Takes::kNothing, Section::kGeneral, false, nullptr,
           "--record-chat", "keep the chat in the match records too",
           [](Reading& r, const std::string&, std::string&) {
               r.options.recordChat = true;
               return true;
           }},
    Option{"--help", "-h", Takes::kNothing, Section::kGeneral, false, nullptr, "-h, --help",
           "show this text and end",
           [](Reading& r, const std::string&, std::string&) {
               // Only leaves a mark. The loop reads on, so an unknown option after --help is still
               // reported as an error instead of the help being shown.
               r.options.help = true;
               return true;
           }},
    Option{"--", nullptr, Takes::kNothing, Section::kGeneral, false, nullptr, "--",
           "every argument after this is a NAME, even one that\n"
           "begins with -",
           [](Reading& r, const std::string&, std::string&) {
               r.namesOnly = true;
               return true;
           }},
    Option{"--xmpp", nullptr, Takes::kValue, Section::kXmpp, false, nullptr, "--xmpp ROOM@SERVICE",
           "join that room and start one game for --nick; the\n"
           "other players do the same on their machines. A link\n"
           "xmpp:ROOM@SERVICE?join does the same",
           SetRoom},
    Option{"--invite", nullptr, Takes::kValue, Section::kXmpp, true, nullptr, "--invite JID",
           "once in the room, send JID (a friend's chat address) an\n"
           "invitation that any chat client shows; may be repeated",
           [](Reading& r, const std::string& value, std::string& error) {
               if (!IsChatAddress(value)) {
                   error =
                       "--invite: a chat address is written name@server, such as "
                       "friend@example.org";
                   return false;
               }
               // Adds to a list where most rows overwrite, so each --invite counts and the
               // addresses stay in the order given.
               r.xmpp.invite.push_back(value);
               return true;
           }},
    Option{"--rooms", nullptr, Takes::kValue, Section::kXmpp, false, &HostOptions::rooms,
           "--rooms SERVICE",
           "list the Ironwake rooms open to all on that chat service,\n"
           "one line each: address, players (\",\" between them, - for\n"
           "none), then waiting or battle on; logs in as --jid, or\n"
           "anonymously, with --server and --insecure as for --xmpp",
           [](Reading& r, const std::string& value, std::string& error) {
               // The service is later put behind "rooms@", so a whole room address would end up
               // with two "@". The cast matters where char is signed: a UTF-8 byte such as 0xC3
               // would be -61 there, count as below 0x20, and get a name with non-ASCII letters
               // refused.
               if (value.find_first_of("@/") != std::string::npos ||
                   std::any_of(value.begin(), value.end(),
                               [](char c) { return static_cast<unsigned char>(c) <= 0x20; })) {
                   error = "--rooms " + value +
                           ": give the chat service alone, the part after \"@\" in a room's "
                           "address, such as conference.example.org";
                   return false;
               }
               r.options.rooms = value;
               return true;
           }},
    Option{"--nick", nullptr, Takes::kValue, Section::kXmpp, true, nullptr, "--nick NAME",
           "this player's name in the room (the rules of names below)",
           [](Reading& r, const std::string& value, std::string&) {
               // The parser has refused an empty value by now, so an empty nick after the loop can
               // only mean that --nick was not given.
               r.xmpp.nick = value;
               return true;
           }},
    Option{"--owner", nullptr, Takes::kNothing, Section::kXmpp, true, nullptr, "--owner",
           "this player owns the game (one player in the room should)",
           [](Reading& r, const std::string&, std::string&) {
               r.xmpp.owner = true;
               return true;
           }},
    Option{"--server", nullptr, Takes::kValue, Section::kXmpp, true, nullptr,
           "--server HOST[:PORT]",
           "where to connect (else the domain's DNS records); an\n"
           "IPv6 address goes in brackets: [::1]:5222",
           [](Reading& r, const std::string& value, std::string&) {
               r.xmpp.server = value;
               return true;
           }},
    Option{"--jid", nullptr, Takes::kValue, Section::kXmpp, true, nullptr, "--jid USER@DOMAIN",
           "log in with this account; its password is the first\n"
           "line of --password-file FILE (yours alone: mode 600) or\n"
           "$ZORVEX_XMPP_PASSWORD. Without --jid the login is\n"
           "anonymous, on --domain DOMAIN or else the service's parent\n"
           "domain (conference.example.org: example.org)",
           [](Reading& r, const std::string& value, std::string&) {
               r.xmpp.jid = value;
               return true;
           }},
    Option{"--password-file", nullptr, Takes::kValue, Section::kNone, true, nullptr, "", "",
           [](Reading& r, const std::string& value, std::string&) {
               r.xmpp.passwordFile = value;
               return true;
           }},
    // The room window hands its computer players the account's password so.
    Option{"--password-fd", nullptr, Takes::kValue, Section::kNone, true, nullptr, "", "",
           [](Reading& r, const std::string& value, std::string& error) {
               // strtol stops at the first character that is no digit, so `end` must have reached
               // the terminator: "3x" is refused. It reports overflow through errno but never
               // clears it, hence the reset before the call.
               char* end = nullptr;
               errno = 0;
               const long fd = std::strtol(value.c_str(), &end, 10);
               // The upper bound keeps the cast below from changing the number: where long has 64
               // bits, 4294967299 would otherwise become descriptor 3.
               if (value.empty() || *end != '\0' || errno != 0 || fd < 0 || fd > INT_MAX) {
                   error = "--password-fd needs the number of an open descriptor";
                   return false;
               }
               r.xmpp.passwordFd = static_cast<int>(fd);
               return true;
           }},
    Option{"--domain", nullptr, Takes::kValue, Section::kNone, true, nullptr, "", "",
           [](Reading& r, const std::string& value, std::string&) {
               r.xmpp.domain = value;
               return true;
           }},
    Option{"--insecure", nullptr, Takes::kNothing, Section::kXmpp, true, nullptr, "--insecure",
           "allow a connection without TLS and a certificate that\n"
           "cannot be verified, to a --server on this machine only\n"
           "(loopback tests)",
           [](Reading& r, const std::string&, std::string&) {
               r.xmpp.insecure = true;
               return true;
           }},
    Option{"--password", nullptr, Takes::kRefused, Section::kNone, false, nullptr, "", "",
           [](Reading&, const std::string&, std::string& error) {
               // Fails for "--password" and "--password=..." alike. The message is fixed text and
               // does not repeat what was typed, so the password is not printed once more.
               error =
                   "a password is never given on the command line (others can read it there); "
                   "use --password-file FILE or $ZORVEX_XMPP_PASSWORD";
               return false;
           }},
};

// The option that `arg` names, as itself or as "--name=value" for one that
// takes a value; null for none.
const Option* Find(const std::string& arg) {
    // The rows live as long as the program, so the caller may keep the pointer that is returned.
    for (const Option& option : kOptions) {
        const std::string name = option.name;
        if (arg == name || (option.alias != nullptr && arg == option.alias)) {
            return &option;
        }
        // With the "=" in the comparison, a name that begins another one does not catch it:
        // "--bot=" does not match "--bot-level=easy". A flag never matches in this form, so
        // "--owner=yes" ends up as an unknown option.
        if (option.takes != Takes::kNothing && arg.rfind(name + "=", 0) == 0) {
            return &option;
        }
    }
    return nullptr;
}

// Serves both a value that is absent and one that is empty, so "--nick" as the last argument and
// "--nick=" give the same message.
std::string MissingValue(const std::string& name) {
    // The game's path is the one value a plain host run often needs.
    return name == "--game" ? "--game needs the path of the game's program"
                            : name + " needs a value";
}

// Writes the rows of one section in table order. Rows in kNone stay out, since the help asks only
// for the other two sections; their options are told of in the text of --jid.
void AppendHelp(std::string& text, Section section) {
    constexpr size_t kTextColumn = 18;
    for (const Option& option : kOptions) {
        if (option.section != section) {
            continue;
        }
        std::string line = std::string("  ") + option.usage + "  ";
        // Only pads. "--bot PATH" makes 14 characters and is filled up to 18, while "--xmpp
        // ROOM@SERVICE" makes 23 and its text begins there. Without the test, resize would cut the
        // longer line off at 18.
        if (line.size() < kTextColumn) {
            line.resize(kTextColumn, ' ');
        }
        for (const char* c = option.help; *c != '\0'; ++c) {
            line += *c;
            if (*c == '\n') {
                line.append(kTextColumn, ' ');
            }
        }
        text += line + "\n";
    }
}

}  // namespace

std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args,
                                            std::string& error) {
    Reading r;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument count as names too and are left to the separate check
        // of names.
        if (r.namesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            r.options.names.push_back(arg);
            continue;
        }
        const Option* option = Find(arg);
        if (option == nullptr) {
            error = "unknown option " + arg + " (a player name that begins with - goes after --)";
            return std::nullopt;
        }
        // The table's spelling, not the one typed: messages and the list of chat options then show
        // "--nick" for "--nick=Bob", and the checks after the loop can compare whole names.
        const std::string name = option->name;
        // The optional itself tells whether the option came before, so no other record is needed.
        // Rows without `once`, such as --jid, skip this, and a later value replaces the earlier
        // one.
        if (option->once != nullptr && r.options.*(option->once)) {
            error = name + " is given twice";
            return std::nullopt;
        }
        std::string value;
        if (option->takes == Takes::kValue) {
            // Any difference from the name means the "=" form here, because rows that take a value
            // have no alias. For "--bot=/opt/x" the name has 5 characters, so the value starts at
            // 6; a further "=" inside the value is kept.
            if (arg != name) {
                value = arg.substr(name.size() + 1);
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like: "--nick --owner" sets the
                // nick to "--owner". Moving `i` on keeps the loop from reading it again as an
                // option or a name.
                value = args[++i];
            } else {
                error = MissingValue(name);
                return std::nullopt;
            }
            if (value.empty()) {
                error = MissingValue(name);
                return std::nullopt;
            }
        }
        if (!option->apply(r, value, error)) {
            return std::nullopt;
        }
        if (option->xmppOnly) {
            r.xmppOnly.push_back(name);
        }
    }
    // Comes before the checks on combinations, so --help works even beside options that contradict
    // each other.
    if (r.options.help) {
        return r.options;
    }
    if (r.options.noRecord && (r.options.recordDir || r.options.recordChat)) {
        error = std::string("--no-record goes with neither --record nor --record-chat");
        return std::nullopt;
    }
    // Must come before the --xmpp branch and the test for stray chat options: a listing uses
    // --server, --jid and the like for its login without --xmpp, and that test would refuse them.
    if (r.options.rooms) {
        if (r.xmppAsked) {
            error = "--rooms lists rooms and --xmpp plays in one: give one of them";
            return std::nullopt;
        }
        // Of the options that need a chat server, only these three concern a player in a room. The
        // others say how to connect and log in, which a listing needs as well.
        for (const std::string& option : r.xmppOnly) {
            if (option == "--nick" || option == "--owner" || option == "--invite") {
                error = option + " goes with --xmpp, not with --rooms";
                return std::nullopt;
            }
        }
        if (!r.options.names.empty()) {
            error = "--rooms lists rooms; no NAME goes with it";
            return std::nullopt;
        }
        r.xmpp.room = "rooms@" + *r.options.rooms;
        r.xmpp.nick = "lister";
        r.options.xmpp = r.xmpp;
        return r.options;
    }
    if (r.xmppAsked) {
        if (r.xmpp.nick.empty()) {
            error = "--xmpp needs --nick NAME, the name this player has in the room";
            return std::nullopt;
        }
        // This also catches computer players typed as bot:NAME, since they arrive as names; the
        // next test has only --bot and --bot-level left to refuse.
        if (!r.options.names.empty()) {
            error = "--xmpp plays one player, named by --nick; no NAME goes with it";
            return std::nullopt;
        }
        if (r.options.botPath || r.options.botLevel) {
            error = "computer players (bot:NAME, --bot, --bot-level) play in a local room only";
            return std::nullopt;
        }
        r.options.xmpp = r.xmpp;
    } else if (!r.xmppOnly.empty()) {
        // The list keeps the order of the command line, so the message names the first such
        // option: "--server HOST --nick NAME" complains about --server.
        error = r.xmppOnly.front() + " goes with --xmpp";
        return std::nullopt;
    }
    // The local room. An empty list of names gets this far without an error, as does a missing
    // game path; both are left to the caller.
    return r.options;
}

// The limits come from the constants the program itself uses and the option texts from kOptions,
// so a change there shows up here by itself. What the raw strings say about the console, the
// output and the exit status has to be kept in step by hand.
std::string HostHelpText() {
    const std::string maxName = std::to_string(kMaxNameBytes);
    const std::string maxPlayers = std::to_string(BoardStore::kBoards);
    std::string text = R"(Usage: zorvex-host [options] NAME...
       zorvex-host --xmpp ROOM@SERVICE --nick NAME [--owner] [options]
       zorvex-host --rooms SERVICE [options]
       zorvex-host

With no arguments at all it opens the room window, where you choose a game
against computer players or a room on a chat server.

Opens a local Zorvex Chat room on this machine and starts one Ironwake game
for each NAME. The first NAME owns the game (it starts and resets battles).
A NAME written bot:NAME is a computer player called NAME: ironwake-bot plays
it in place of a window.
The room relays every game command to every game, the sender's own
included, and tells each game who is in the room.

Options:
)";
    AppendHelp(text, Section::kGeneral);
    // The line break right after the opening parenthesis belongs to the raw string and makes the
    // blank line between the two parts.
    text += R"(
A room on a chat server (an XMPP multi-user chat) in place of the local one:
)";
    AppendHelp(text, Section::kXmpp);
    text += R"(
Names: not empty; no spaces, control characters, þ or ÿ; characters of
Windows-1252 only; at most )" +
            maxName + R"( bytes; unique without regard to case; not
[ENTER] or [EXIT]; at most )" +
            maxPlayers + R"( players.

Each game is started directly (no shell) with four arguments: 1 for the
owner and 0 for the others, this room's window handle (the host's process
id), a tag of its own, and the name. Game k (from 0) gets
IRONWAKE_WINDOW_POS="X,Y" with X = 20 + 520*k and Y = 40 (or from
ZORVEX_WINDOW_ORIGIN="X,Y" on, when set), so the windows open side by side,
and ZORVEX_RUNTIME_DIR set to the room's folder. A computer player gets
IRONWAKE_BOT_LEVEL from --bot-level and, when it owns the game,
IRONWAKE_BOT_ROOM_SIZE (the number of NAMEs), so that it starts the battle
once everyone is in; the rest of its settings it reads from the environment
(see ironwake-bot with no arguments).

Console (lines on standard input; its end leaves the room open):
  enter NAME      NAME enters with a game window (bot:NAME: a computer
                  player), as on the command line; in a battle it
                  watches from where it stands (join NAME: the same)
  guest NAME      NAME enters the room without a game
  leave NAME      NAME, a guest, leaves
  say NAME TEXT   NAME, a guest, says TEXT in the chat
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
game could not be started, every game ended before it joined the room or
every game failed (none ended with status 0), 2 for a wrong command line.
)";
    return text;
}

}  // namespace ironwake::zorvex
