/*
 * Checks what a player chose for an online game, then turns it either into the settings of a room,
 * which PlayOnline runs here, or into the arguments of a separate host. Settings goes through
 * Problems first and relies on its checks when it splits the room and the server; HostArguments
 * checks nothing itself. PlayOnline ties the room and the host together by callbacks, all set
 * before the event loop runs, and blocks until the host is done.
 */
#include "zorvex/online_game.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cctype>

#include "room/member_name.h"
#include "xmpp/xmpp_account.h"
#include "xmpp/xmpp_room.h"
#include "zorvex/host_app.h"

namespace ironwake::zorvex {
namespace {

// Spaces, tabs and control bytes: an address never holds them.
bool HasBlankOrControl(const std::string& text) {
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would be
    // negative and count as blanks.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b <= 0x20 || b == 0x7F;
    });
}

std::string RoomProblem(const std::string& room) {
    const size_t at = room.find('@');
    if (room.empty()) {
        return "type the room's address, such as ironwake@conference.example.org";
    }
    if (at == std::string::npos) {
        return "a room address has an \"@\": the room's name, \"@\", then the chat service, such "
               "as ironwake@conference.example.org";
    }
    // Exactly one "@" with text on both sides, and no "/": "a@b" passes, "a@" and "a@b/c" do not.
    if (at == 0 || at + 1 == room.size() || room.find('@', at + 1) != std::string::npos ||
        room.find('/') != std::string::npos || HasBlankOrControl(room)) {
        return "that is not a room address: it is the room's name, \"@\", then the chat service, "
               "with no spaces";
    }
    return {};
}

// What was typed, as the command line shows it back: control bytes written
// <XX>, so that a terminal never acts on them.
std::string Printable(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            // The escape byte becomes <1B>; bytes from 0x80 up are kept, so UTF-8 stays readable.
            out += {'<', kHex[b >> 4], kHex[b & 0xF], '>'};
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

bool SplitServer(const std::string& server, std::string& host, int& port) {
    // -1 tells the caller that no port was given. Both host and port may have been changed even
    // when the result is false.
    port = -1;
    std::string rest = server;
    if (!rest.empty() && rest.front() == '[') {
        // "[::1]:5222" has its bracket at 4, giving the host "::1" and the rest ":5222".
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
        // The first colon ends the host, so an IPv6 address without brackets, such as "::1", gives
        // an empty host and is refused below.
        const size_t colon = rest.find(':');
        host = rest.substr(0, colon);
        rest = colon == std::string::npos ? std::string() : rest.substr(colon);
    }
    if (host.empty() || host.find_first_of("/@[]") != std::string::npos ||
        HasBlankOrControl(host)) {
        return false;
    }
    if (!rest.empty()) {
        const std::string digits = rest.substr(1);
        // Five digits at most keep stoi from overflowing; 99999 gets this far and fails the range
        // check. "host:" fails here for want of digits.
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
    // SplitServer has taken the brackets off, so the IPv6 form is compared bare.
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

std::vector<OnlineProblem> OnlineGame::Problems() const {
    std::vector<OnlineProblem> problems;
    if (std::string problem = RoomProblem(room); !problem.empty()) {
        problems.push_back({OnlineField::Room, problem});
    }
    if (std::string problem = NickProblem(nick, TagOf(0).size()); !problem.empty()) {
        problems.push_back({OnlineField::Nick, problem});
    }
    std::string host;
    int port = -1;
    // With no server given, host stays empty and is no loopback, so `insecure` alone is a problem.
    // A server that cannot be split is reported by itself, without a second complaint about TLS.
    if (!server.empty() && !SplitServer(server, host, port)) {
        problems.push_back({OnlineField::Server,
                            "the server is a host name, with \":\" and a port if it is not the "
                            "usual one (an IPv6 address in brackets: [::1]:5222)"});
    } else if (insecure && !IsLoopback(host)) {
        problems.push_back({OnlineField::Insecure,
                            "a connection without TLS is only for a server on this machine, "
                            "such as 127.0.0.1 or localhost"});
    }
    if (std::string problem = jid.empty() ? std::string() : JidProblem(jid); !problem.empty()) {
        problems.push_back({OnlineField::Jid, problem});
    }
    return problems;
}

std::string OnlineGame::CommandLineWords(const OnlineProblem& problem) const {
    switch (problem.field) {
        case OnlineField::Room:
            return "--xmpp " + Printable(room) + ": " + problem.text;
        case OnlineField::Nick:
            // The name is in the words already, shown so that it can be read.
            return "--nick: " + problem.text;
        case OnlineField::Server:
            return "--server " + Printable(server) + ": " + problem.text;
        case OnlineField::Insecure:
            return "--insecure: " + problem.text;
        case OnlineField::Jid:
            return "--jid " + Printable(jid) + ": " + problem.text;
    }
    return problem.text;
}

bool OnlineGame::Settings(XmppRoomSettings& settings, std::string& error) const {
    if (std::vector<OnlineProblem> problems = Problems(); !problems.empty()) {
        error = CommandLineWords(problems.front());
        return false;
    }
    const std::string service = room.substr(room.find('@') + 1);
    std::optional<XmppAccount> account = ChooseXmppAccount(
        jid, passwordFile, password.empty() ? nullptr : password.c_str(), domain, service, error);
    if (!account) {
        return false;
    }
    // Reached once nothing can fail any more, so a false result leaves the caller's settings as
    // they were.
    settings = XmppRoomSettings{};
    settings.room = room;
    settings.nick = nick;
    settings.name = ConvertName(nick).bytes;
    if (!server.empty()) {
        // The result needs no look, as Problems has already split this same text.
        SplitServer(server, settings.server, settings.port);
    }
    settings.insecure = insecure;
    settings.owner = owner;
    settings.account = *account;
    if (pingMs > 0) {
        // A pingMs of 2000 gives a timeout of 3000 and rejoin delays from 2000 to 8000; 50 is
        // raised to 100, giving 150, 100 and 400.
        settings.pingIntervalMs = std::max(100, pingMs);
        settings.pingTimeoutMs = settings.pingIntervalMs * 3 / 2;
        settings.rejoinDelayMs = settings.pingIntervalMs;
        settings.rejoinMostMs = settings.pingIntervalMs * 4;
    }
    // Unlike pingMs, 0 is a real value here; a negative one keeps the default.
    if (enterWaitMs >= 0) {
        settings.enterWaitMs = enterWaitMs;
    }
    settings.invite = invite;
    return true;
}

std::vector<std::string> OnlineGame::HostArguments(const std::string& gamePath) const {
    std::vector<std::string> args = {"--xmpp", room, "--nick", nick, "--game", gamePath};
    if (!server.empty()) {
        args.insert(args.end(), {"--server", server});
    }
    if (insecure) {
        args.push_back("--insecure");
    }
    if (owner) {
        args.push_back("--owner");
    }
    if (!jid.empty()) {
        args.insert(args.end(), {"--jid", jid});
        // The pipe wins over the file when both are set. With neither, the account goes without a
        // password argument.
        if (passwordFd >= 0) {
            args.insert(args.end(), {"--password-fd", std::to_string(passwordFd)});
        } else if (!passwordFile.empty()) {
            args.insert(args.end(), {"--password-file", passwordFile});
        }
    } else if (!domain.empty()) {
        args.insert(args.end(), {"--domain", domain});
    }
    for (const std::string& friendJid : invite) {
        args.insert(args.end(), {"--invite", friendJid});
    }
    return args;
}

int PlayOnline(const XmppRoomSettings& settings, const std::string& gamePath,
               const OnlineHooks& hooks, const RecordSettings& record, const GameSettings& game) {
    int status = 0;
    {
        XmppRoom room(settings);
        if (hooks.observer != nullptr) {
            room.SetObserver(hooks.observer);
        }
        // Declared after the room, so it is destroyed before it.
        HostApp host(gamePath, {settings.name}, room, settings.owner);
        host.SetRecording(record, settings.room);
        host.SetGameSettings(game);
        host.onQuitSignal = hooks.onQuitSignal;
        room.onFatal = [&host](const std::string& why) { host.Abort(why); };
        room.onNote = [&host](const std::string& line) { host.Remark(line); };
        room.onInvited = hooks.onInvited;
        if (hooks.onRoomOpen) {
            hooks.onRoomOpen([&room](const std::string& jid) { room.Invite(jid); });
        }
        host.StartGamesWhenAsked();
        room.onLoggedIn = [&host, &hooks] {
            if (hooks.onLoggedIn) {
                hooks.onLoggedIn();
            }
            host.StartGamesNow();
        };
        // Queued, not called: the room opens when the event loop runs, with every callback already
        // in place.
        QTimer::singleShot(0, &room, [&room] { room.Open(); });
        status = host.Run();
        if (hooks.onRoomOpen) {
            // The function given out earlier refers to the room, so it is withdrawn before the
            // block ends and the room is destroyed.
            hooks.onRoomOpen(nullptr);
        }
    }
    // The room hands its dropped connection to the loop to delete; let it.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return status;
}

}  // namespace ironwake::zorvex
