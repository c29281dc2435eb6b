/*
 * Checks the room window's choices before a game starts, turns them into the game to be played,
 * and words what comes back for the player. The two checks return a list of problems, empty when
 * the game may start, and CheckOnlineGame judges the same OnlineGame that OnlineGameOf builds, so
 * what is checked is what is played. ExplainFailure and StateText go the other way, from a reason
 * or a state to text. LoadChoices and SaveChoices share one set of setting keys, which must stay
 * the same on both sides.
 */
#include "room_window/room_choices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <QVariant>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "room/member_name.h"
#include "xmpp/room_directory.h"
#include "xmpp/xmpp_account.h"
#include "zorvex/host_app.h"

namespace ironwake::zorvex::window {

namespace {

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::string Lower(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for a negative value,
    // which a byte of a UTF-8 letter is wherever char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The host's words as a sentence of the window's.
std::string Sentence(std::string text) {
    // An empty text has no first letter to raise; it comes out as a lone full stop.
    if (!text.empty()) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
    return text + ".";
}

// The nick is judged together with the length of the last player's tag, whose index is players -
// 1: against 4 computer players there are 5 players, so the tag is TagOf(4). `players` must be at
// least 1, or the subtraction wraps around.
void CheckNick(const RoomChoices& choices, size_t players, std::vector<FieldProblem>& problems) {
    if (std::string problem = NickProblem(choices.nick, TagOf(players - 1).size());
        !problem.empty()) {
        problems.push_back({Field::Nick, Sentence(problem)});
    }
}

Field FieldOf(OnlineField field) {
    switch (field) {
        case OnlineField::Room:
            return Field::Room;
        case OnlineField::Nick:
            return Field::Nick;
        case OnlineField::Server:
        case OnlineField::Insecure:  // the choice sits beside the server
            return Field::Server;
        case OnlineField::Jid:
            return Field::Jid;
    }
    // Reached only by a value outside the enum. With no default case above, a compiler can warn
    // when OnlineField gains a member.
    return Field::Room;
}

}  // namespace

std::vector<FieldProblem> CheckComputerGame(const RoomChoices& choices) {
    std::vector<FieldProblem> problems;
    if (choices.botCount < 1 || choices.botCount > kMaxComputerPlayers) {
        problems.push_back({Field::BotCount, "Choose 1 to 4 computer players."});
    }
    if (choices.botLevel != "easy" && choices.botLevel != "normal" && choices.botLevel != "hard") {
        problems.push_back({Field::BotLevel, "Choose easy, normal or hard."});
    }
    // The count can be out of range here, since the check above notes the problem and goes on. It
    // is clamped before it picks the tag: 0 counts as 1 and 9 as 4, plus one for the player. So a
    // wrong nick is reported together with a wrong count.
    CheckNick(choices, static_cast<size_t>(std::clamp(choices.botCount, 1, 4)) + 1, problems);
    return problems;
}

OnlineGame OnlineGameOf(const RoomChoices& choices, const std::string& password) {
    OnlineGame game;
    game.room = choices.room;
    game.nick = choices.nick;
    game.owner = choices.owner;
    game.server = choices.server;
    game.insecure = choices.plain;
    // An anonymous game carries neither account nor password, even when the fields still hold them
    // from an earlier choice.
    if (!choices.anonymous) {
        game.jid = choices.jid;
        game.password = password;
    }
    game.invite = SplitAddresses(choices.invite);
    return game;
}

std::vector<FieldProblem> CheckOnlineGame(const RoomChoices& choices, const std::string& password) {
    std::vector<FieldProblem> problems;
    // The game's own problems come first. Where a field has two, RoomWindow::Show puts the first
    // under it and drops the later one.
    for (const OnlineProblem& problem : OnlineGameOf(choices, password).Problems()) {
        problems.push_back({FieldOf(problem.field), Sentence(problem.text)});
    }
    for (const std::string& friendJid : SplitAddresses(choices.invite)) {
        // One message is enough for the field, so the loop ends at the first bad address.
        if (!IsChatAddress(friendJid)) {
            problems.push_back({Field::Invite,
                                "A chat address is written name@server, such as "
                                "friend@example.org; put a space between two."});
            break;
        }
    }
    // The command line logs in anonymously without a JID; here the player
    // chose an account.
    if (!choices.anonymous) {
        if (choices.jid.empty()) {
            problems.push_back({Field::Jid, "Type your account, such as you@example.org."});
        }
        if (password.empty()) {
            problems.push_back({Field::Password, "Type the account's password."});
        }
    }
    return problems;
}

std::vector<std::string> ComputerGameNames(const std::string& nick, int count) {
    static const char* const kNames[] = {"hal", "kit", "ada", "max", "eve"};
    std::vector<std::string> names{nick};
    const std::string own = Lower(nick);
    // The list already holds the player, so it is full at count + 1 names. With nick "Kit" and
    // count 2, "hal" joins, "kit" is passed over, "ada" joins, and at size 3 the loop stops with
    // Kit, bot:hal, bot:ada. Five names serve four computer players even when one is passed over;
    // a higher kMaxComputerPlayers needs a longer list.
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

// Recognises the reason by pieces of its English wording. If those words change where they are
// produced, the reason falls through to the last line, which shows it as it came. The tests run in
// order and the first match wins.
std::string ExplainFailure(const std::string& why, const RoomChoices& choices) {
    // Where the connection went: the server given, else the login's domain.
    const std::string domain = LoginDomain(choices.anonymous ? std::string() : choices.jid, {},
                                           choices.room.substr(choices.room.find('@') + 1));
    // Without an "@" find gives npos, npos + 1 is 0, and the whole room text was handed to
    // LoginDomain. A server the player typed is named in preference to that domain.
    const std::string where = !choices.server.empty() ? choices.server : domain;
    // The room's refusals come in words already: what happened, what to try.
    const std::string entry = "cannot enter the room " + choices.room + ": ";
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
        case ShownState::CutOff:
            return "Cut off from the server; trying again\xE2\x80\xA6";
        case ShownState::Gone:
            return "Left the room.";
        case ShownState::NotEntered:
            return "Not in the room.";
    }
    return {};
}

namespace {

std::string Text(QSettings& settings, const char* key, const std::string& fallback) {
    return settings.value(key, QString::fromStdString(fallback)).toString().toStdString();
}

}  // namespace

RoomChoices LoadChoices(QSettings& settings) {
    RoomChoices defaults;
    RoomChoices choices;
    choices.nick = Text(settings, "nick", defaults.nick);
    // toInt gives 0 for text that is no number, and the clamp makes that 1; a stored 9 becomes 4.
    // The settings can be edited by hand, so the stored value can be anything.
    choices.botCount = std::clamp(settings.value("computer/players", defaults.botCount).toInt(), 1,
                                  kMaxComputerPlayers);
    choices.botLevel = Text(settings, "computer/level", defaults.botLevel);
    // Any other word, "normal" included, ends up as "normal", so a level loaded here passes
    // CheckComputerGame.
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
    // Zero is allowed here, unlike in a game against the computer: an online room can do without
    // computer players from this machine.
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
    // setValue may change only the copy in memory. sync writes it out, and not before then does
    // status tell whether the file took it.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

std::string UnusableChoicesFile(const std::string& path) {
    // Without blocking on a FIFO, and following links as the reader will.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is no problem, since QSettings creates it when it first writes.
        return errno == ENOENT ? std::string() : path + " cannot be read: " + std::strerror(errno);
    }
    struct stat st {};
    // fstat asks about the open descriptor, so the answer is for the very thing that was opened,
    // even if the path changes meanwhile. A directory opens for reading without an error and is
    // turned down here, as is a FIFO.
    const bool plain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return plain ? std::string() : path + " is not a plain file";
}

}  // namespace ironwake::zorvex::window
