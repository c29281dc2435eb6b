/*
 * Does the work behind the room window's fields: validates what was entered, names the computer
 * players, words failures and connection states, and keeps the choices in a QSettings store.
 * CheckComputerGame() and CheckOnlineGame() each return a list of problems tied to fields, empty
 * when nothing is wrong, and both pass the nick to one helper with the number of players to allow
 * for. LoadChoices() and SaveChoices() share one set of keys, so a key renamed in one must be
 * renamed in the other. Loading forces counts and levels into range but leaves names and addresses
 * for the checks to judge.
 */
#include "zorvex/window/room_choices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <QVariant>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "host/cp1252.h"
#include "host/host_text.h"
#include "zorvex/host_app.h"
#include "zorvex/member_name.h"

namespace ironwake::zorvex::window {

namespace {

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Works byte by byte; the unsigned char parameter keeps std::tolower from being given a negative
// value, which is undefined.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The first character of `utf8` that Windows-1252 cannot hold, or empty.
std::string FirstForeignCharacter(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        size_t length = 1;
        // The lead byte tells the length of the UTF-8 character: 0xC3 begins two bytes, 0xE2
        // three, 0xF0 four, and anything below 0xC0 counts as one. If the text ends in the middle
        // of a character, substr gives the bytes there are and the loop still ends.
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        const std::string one = utf8.substr(i, length);
        bool ok = true;
        Utf8ToCp1252(one, &ok);
        if (!ok) {
            return one;
        }
        i += length;
    }
    return {};
}

// Why `nick` cannot be a player's name, in the window's words, or empty.
std::string NickProblem(const std::string& nick, size_t longestTag) {
    if (nick.empty()) {
        return "Type the name the other players will see.";
    }
    if (nick.find(' ') != std::string::npos) {
        // "Ann Lee" is answered with "try Ann_Lee": the parts before and after the first space are
        // joined by "_".
        return "A nick cannot have a space: try " + nick.substr(0, nick.find(' ')) + "_" +
               nick.substr(nick.find(' ') + 1) + ".";
    }
    // Asked before CheckRoomNames, so that a character outside Windows-1252 is shown to the player
    // in the window's own words.
    if (std::string foreign = FirstForeignCharacter(nick); !foreign.empty()) {
        return "The game cannot carry the character " + foreign +
               ": use letters, digits and common punctuation.";
    }
    std::vector<std::string> names;
    std::vector<std::string> problems = CheckRoomNames({nick}, longestTag, names);
    if (!problems.empty()) {
        std::string text = problems.front();
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return text + ".";
    }
    return {};
}

// The host's words as a sentence of the window's.
std::string Sentence(std::string text) {
    if (!text.empty()) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
    return text + ".";
}

// `players` must be at least 1, or `players - 1` wraps round. The last player's index gives the
// tag to measure: 3 players use TagOf(2).
void CheckNick(const RoomChoices& choices, size_t players, std::vector<FieldProblem>& problems) {
    if (std::string problem = NickProblem(choices.nick, TagOf(players - 1).size());
        !problem.empty()) {
        problems.push_back({Field::Nick, problem});
    }
}

}  // namespace

// "localhost:5222" splits at colon 9 into host "localhost" and rest ":5222". "localhost" alone
// leaves `port` at -1, and "localhost:" is refused because no digits follow. Only brackets let a
// host contain colons. On false, `host` and `port` may already have been changed.
bool SplitServer(const std::string& server, std::string& host, int& port) {
    port = -1;
    std::string rest = server;
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        if (close == std::string::npos) {
            return false;
        }
        host = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') {
            return false;
        }
    } else {
        const size_t colon = rest.find(':');
        host = rest.substr(0, colon);
        rest = colon == std::string::npos ? std::string() : rest.substr(colon);
    }
    if (host.empty() || host.find_first_of(" /@") != std::string::npos) {
        return false;
    }
    if (!rest.empty()) {
        const std::string digits = rest.substr(1);
        if (digits.empty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(),
                         [](unsigned char c) { return std::isdigit(c) != 0; })) {
            return false;
        }
        port = std::stoi(digits);
        if (port < 1 || port > 65535) {
            return false;
        }
    }
    return true;
}

bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

std::vector<FieldProblem> CheckComputerGame(const RoomChoices& choices) {
    std::vector<FieldProblem> problems;
    if (choices.botCount < 1 || choices.botCount > kMaxComputerPlayers) {
        problems.push_back({Field::BotCount, "Choose 1 to 4 computer players."});
    }
    if (choices.botLevel != "easy" && choices.botLevel != "normal" && choices.botLevel != "hard") {
        problems.push_back({Field::BotLevel, "Choose easy, normal or hard."});
    }
    // The count is clamped so that a bad one still gives a usable tag: 0 is measured as 2 players
    // and 9 as 5. The nick's problem is thus listed together with the count's.
    CheckNick(choices, static_cast<size_t>(std::clamp(choices.botCount, 1, 4)) + 1, problems);
    return problems;
}

std::vector<FieldProblem> CheckOnlineGame(const RoomChoices& choices, const std::string& password) {
    std::vector<FieldProblem> problems;
    const size_t at = choices.room.find('@');
    if (choices.room.empty()) {
        problems.push_back({Field::Room,
                            "Type the room's address, such as "
                            "ironwake@conference.example.org."});
    } else if (at == std::string::npos) {
        problems.push_back({Field::Room,
                            "A room address has an \"@\": the room's name, \"@\", "
                            "then the chat service, such as "
                            "ironwake@conference.example.org."});
    } else if (at == 0 || at + 1 == choices.room.size() ||
               choices.room.find('@', at + 1) != std::string::npos ||
               choices.room.find_first_of(" /") != std::string::npos) {
        problems.push_back({Field::Room,
                            "That is not a room address: it is the room's name, "
                            "\"@\", then the chat service, with no spaces."});
    }
    CheckNick(choices, 1, problems);
    std::string host;
    int port = -1;
    if (!choices.server.empty() && !SplitServer(choices.server, host, port)) {
        problems.push_back({Field::Server,
                            "Type the server as a host name, with \":\" and a port "
                            "if it is not the usual one, or leave it empty."});
    } else if (choices.plain && !IsLoopback(host)) {
        // `host` stays empty when no server was given, so `plain` with an empty server lands here
        // too, which is why the message asks for an address.
        problems.push_back({Field::Server,
                            "A connection without TLS is only for a server on this "
                            "machine: give 127.0.0.1 or localhost here."});
    }
    // An anonymous login uses neither account nor password, so an account left over in the choices
    // is not checked.
    if (!choices.anonymous) {
        const size_t jidAt = choices.jid.find('@');
        if (choices.jid.empty()) {
            problems.push_back({Field::Jid, "Type your account, such as you@example.org."});
        } else if (jidAt == std::string::npos || jidAt == 0 || jidAt + 1 == choices.jid.size() ||
                   choices.jid.find(' ') != std::string::npos) {
            problems.push_back(
                {Field::Jid, "An account is written name@server, such as you@example.org."});
        }
        // Kept apart from the account's own checks, so that a missing account and a missing
        // password are both listed at once.
        if (password.empty()) {
            problems.push_back({Field::Password, "Type the account's password."});
        }
    }
    return problems;
}

// `count` is the number of computer players, and the nick comes first in the list. Five names fill
// four seats even when one of them is the nick, whatever its case: "Kit" with a count of 2 skips
// "kit" and gives "Kit", "bot:hal", "bot:ada".
std::vector<std::string> ComputerGameNames(const std::string& nick, int count) {
    static const char* const kNames[] = {"hal", "kit", "ada", "max", "eve"};
    std::vector<std::string> names{nick};
    const std::string own = Lower(nick);
    for (const char* name : kNames) {
        if (static_cast<int>(names.size()) > count) {
            break;
        }
        if (own != name) {
            names.push_back(std::string("bot:") + name);
        }
    }
    return names;
}

// Turns the reason for a failure into advice by looking for known phrases in it; the first match
// wins, so the order of the tests counts. The phrases must stay in step with the words the reasons
// are written in: a reason that matches none is shown as it is, as a sentence.
std::string ExplainFailure(const std::string& why, const RoomChoices& choices) {
    const std::string service = choices.room.substr(choices.room.find('@') + 1);
    // Where the connection went: the server given, else the account's
    // domain; an anonymous login's is the service's without its first label.
    const size_t dot = service.find('.');
    const std::string domain =
        !choices.anonymous && choices.jid.find('@') != std::string::npos
            ? choices.jid.substr(choices.jid.find('@') + 1,
                                 choices.jid.find('/') - choices.jid.find('@') - 1)
        : dot == std::string::npos ? service
                                   : service.substr(dot + 1);
    const std::string where = !choices.server.empty() ? choices.server : domain;
    // The room's refusals come in words already: what happened, what to try.
    const std::string entry = "cannot enter the room " + choices.room + ": ";
    // Something must follow the prefix, or the sentence would be nothing but a full stop.
    if (why.rfind(entry, 0) == 0 && why.size() > entry.size()) {
        return Sentence(why.substr(entry.size()));
    }
    if (Contains(why, "cannot be resolved") || Contains(why, "refused the connection")) {
        return "Server not found: nothing answers for " + where +
               ". Check the part of the room address after \"@\" (and the server, if you gave "
               "one), and your network.";
    }
    if (Contains(why, "TLS") || Contains(why, "certificate")) {
        return "TLS refused: " + where +
               " would not set up a secure connection, or its certificate cannot be verified. "
               "The window does not play over an insecure connection.";
    }
    if (Contains(why, "login was refused")) {
        return "Wrong password, or no such account: " + choices.jid +
               " could not log in. Check the account and type the password again.";
    }
    if (Contains(why, "no way of logging in")) {
        return "The server " + where +
               " does not let anyone in without an account: choose \"My account\" and log in.";
    }
    return Sentence(why);
}

std::string StateText(ShownState state) {
    switch (state) {
        case ShownState::Idle:
            return "Not connected.";
        case ShownState::Connecting:
            return "Connecting\xE2\x80\xA6";
        case ShownState::InRoom:
            return "In the room.";
        case ShownState::Retrying:
            return "Cut off from the server; trying again\xE2\x80\xA6";
        case ShownState::Gone:
            return "Left the room.";
        case ShownState::NotEntered:
            return "Not in the room.";
    }
    return {};
}

namespace {

// `fallback` is used only when the key is not stored; a stored empty text stays empty.
std::string Text(QSettings& settings, const char* key, const std::string& fallback) {
    return settings.value(key, QString::fromStdString(fallback)).toString().toStdString();
}

}  // namespace

RoomChoices LoadChoices(QSettings& settings) {
    RoomChoices defaults;
    RoomChoices choices;
    choices.nick = Text(settings, "nick", defaults.nick);
    // A stored value that is not a number reads as 0 and becomes 1; one that is too high becomes
    // kMaxComputerPlayers.
    choices.botCount = std::clamp(settings.value("computer/players", defaults.botCount).toInt(), 1,
                                  kMaxComputerPlayers);
    choices.botLevel = Text(settings, "computer/level", defaults.botLevel);
    // Anything but "easy" or "hard" becomes "normal", so an edited store cannot bring in a level
    // that CheckComputerGame() would refuse.
    if (choices.botLevel != "easy" && choices.botLevel != "hard") {
        choices.botLevel = "normal";
    }
    choices.room = Text(settings, "online/room", defaults.room);
    choices.server = Text(settings, "online/server", defaults.server);
    choices.plain = settings.value("online/plain", defaults.plain).toBool();
    choices.anonymous = settings.value("online/anonymous", defaults.anonymous).toBool();
    choices.jid = Text(settings, "online/jid", defaults.jid);
    choices.owner = settings.value("online/owner", defaults.owner).toBool();
    choices.hints = settings.value("game/hints", defaults.hints).toBool();
    // The lower limit is 0 here, not 1: an online game may have no computer players.
    choices.onlineBotCount =
        std::clamp(settings.value("online/computers", defaults.onlineBotCount).toInt(), 0,
                   kMaxComputerPlayers);
    choices.onlineBotLevel = Text(settings, "online/computerLevel", defaults.onlineBotLevel);
    if (choices.onlineBotLevel != "easy" && choices.onlineBotLevel != "hard") {
        choices.onlineBotLevel = "normal";
    }
    return choices;
}

bool SaveChoices(QSettings& settings, const RoomChoices& choices) {
    settings.setValue("nick", QString::fromStdString(choices.nick));
    settings.setValue("computer/players", choices.botCount);
    settings.setValue("computer/level", QString::fromStdString(choices.botLevel));
    settings.setValue("online/room", QString::fromStdString(choices.room));
    settings.setValue("online/server", QString::fromStdString(choices.server));
    settings.setValue("online/plain", choices.plain);
    settings.setValue("online/anonymous", choices.anonymous);
    settings.setValue("online/jid", QString::fromStdString(choices.jid));
    settings.setValue("online/owner", choices.owner);
    settings.setValue("game/hints", choices.hints);
    settings.setValue("online/computers", choices.onlineBotCount);
    settings.setValue("online/computerLevel", QString::fromStdString(choices.onlineBotLevel));
    // setValue() reports no failure, so the store is written out before its status is asked; a
    // write error would otherwise go unnoticed.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// Gives the reason why the file at `path` cannot hold the choices, or empty when it can. A file
// that does not exist yet is no problem.
std::string UnusableChoicesFile(const std::string& path) {
    // Without blocking on a FIFO, and following links as the reader will.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? std::string() : path + " cannot be read: " + std::strerror(errno);
    }
    struct stat st {};
    // fstat looks at the file that was opened, even if `path` has come to name another since. A
    // directory can be opened for reading too, and is turned down here.
    const bool plain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return plain ? std::string() : path + " is not a plain file";
}

}  // namespace ironwake::zorvex::window
