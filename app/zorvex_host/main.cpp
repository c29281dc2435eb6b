// zorvex-host: a local Zorvex Chat room that starts and relays Ironwake games,
// or one player's bridge to a room on an XMPP server.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "room/local_room.h"
#include "room/member_name.h"
#include "room_window/window_app.h"
#include "xmpp/room_lister.h"
#include "xmpp/xmpp_account.h"
#include "xmpp/xmpp_room.h"
#include "zorvex/computer_players.h"
#include "zorvex/game_locator.h"
#include "zorvex/host_app.h"
#include "zorvex/host_options.h"
#include "zorvex/online_game.h"

namespace {

// Prints each problem on its own line and hands `status` back, so callers can return the result
// directly. Status 2 means the user's input was at fault and adds the pointer to --help; 1 is for
// failures that other arguments would not obviously cure.
int Refuse(const std::vector<std::string>& problems, int status) {
    for (const std::string& problem : problems) {
        std::fprintf(stderr, "zorvex-host: %s\n", problem.c_str());
    }
    if (status == 2) {
        std::fprintf(stderr, "Run zorvex-host --help for how to use it.\n");
    }
    return status;
}

ironwake::zorvex::RecordSettings RecordingOf(const ironwake::zorvex::HostOptions& options) {
    ironwake::zorvex::RecordSettings record;
    record.on = !options.noRecord;
    record.dir = options.recordDir.value_or("");
    record.chat = options.recordChat;
    return record;
}

// Settles the password and timings, then checks everything before the Qt application is made, so a
// refusal needs no event loop. Expects options.xmpp to hold a value.
int RunXmpp(const ironwake::zorvex::HostOptions& options, char* program) {
    using namespace ironwake::zorvex;
    OnlineGame online = *options.xmpp;
    if (const char* password = std::getenv(kPasswordVariable); password != nullptr) {
        online.password = password;
    }
    if (online.passwordFd >= 0) {
        std::string error;
        std::optional<std::string> password = ReadPasswordPipe(online.passwordFd, error);
        if (!password) {
            return Refuse({error}, 2);
        }
        if (online.jid.empty()) {
            return Refuse({"--password-fd needs --jid (without one the login is anonymous)"}, 2);
        }
        // The pipe is read after the environment, so its password wins when both are given.
        online.password = *password;
    }
    // Tests of a lost connection, and of a room that never opens, need
    // them quicker than a person does.
    if (const char* ping = std::getenv("ZORVEX_XMPP_PING_MS"); ping != nullptr && *ping != '\0') {
        // atoi yields 0 for text that is no number, so "abc", "0" and "-5" all become 1 ms here.
        online.pingMs = std::max(1, std::atoi(ping));
    }
    if (const char* wait = std::getenv("ZORVEX_XMPP_ENTER_WAIT_MS");
        wait != nullptr && *wait != '\0') {
        // Zero is allowed here, unlike for the ping: "-5" and "abc" both become 0.
        online.enterWaitMs = std::max(0, std::atoi(wait));
    }
    std::vector<std::string> problems;
    // Collected first, so the user sees all the problems in one go.
    for (const OnlineProblem& problem : online.Problems()) {
        problems.push_back(online.CommandLineWords(problem));
    }
    if (!problems.empty()) {
        return Refuse(problems, 2);
    }
    XmppRoomSettings settings;
    std::string error;
    if (!online.Settings(settings, error)) {
        return Refuse({error}, 2);
    }
    GameLocation game = LocateGame(options.gamePath, OwnProgramPath());
    if (!game.error.empty()) {
        // A path the user named is a usage error (2); a failed search without one is a failure of
        // the installation (1).
        return Refuse({game.error}, options.gamePath ? 2 : 1);
    }

    // QCoreApplication keeps references to the count and the array, so both must outlive it.
    static int qtArgc = 1;
    static char* qtArgv[] = {program, nullptr};
    QCoreApplication app(qtArgc, qtArgv);
    return PlayOnline(settings, game.path, {}, RecordingOf(options));
}

// --rooms: one line per Ironwake room on standard output, the rest on
// standard error.
int RunRooms(const ironwake::zorvex::HostOptions& options) {
    using namespace ironwake::zorvex;
    // Works on a copy, so the password from the environment stays out of the caller's options.
    // Settings() turns it into the server, port and account that the lister needs; no game program
    // is looked for.
    OnlineGame online = *options.xmpp;
    if (const char* password = std::getenv(kPasswordVariable); password != nullptr) {
        online.password = password;
    }
    XmppRoomSettings room;
    std::string error;
    if (!online.Settings(room, error)) {
        return Refuse({error}, 2);
    }
    RoomListerSettings settings;
    settings.service = *options.rooms;
    settings.server = room.server;
    settings.port = room.port;
    settings.insecure = room.insecure;
    settings.account = room.account;
    RoomListing listing = RoomLister(settings).Run();
    if (!listing.ok) {
        return Refuse({"the rooms of " + settings.service + " cannot be listed: " + listing.error},
                      1);
    }
    for (const ListedRoom& found : listing.rooms) {
        std::printf("%s\n", ListingLine(found).c_str());
    }
    // An empty list is still a success: standard output stays empty, the reason goes to standard
    // error and the status is 0. The addition in brackets tells a service without rooms from one
    // whose rooms did not qualify.
    if (listing.rooms.empty()) {
        std::fprintf(stderr, "zorvex-host: %s lists no Ironwake room open to everyone%s\n",
                     settings.service.c_str(),
                     listing.roomsSeen == 0 ? " (it lists no rooms at all)" : "");
    }
    return 0;
}

}  // namespace

// A descriptor 0 to 2 closed at start would be handed to the next file
// opened (the event loop's, say) and then read or written as the console.
void OpenClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        // EBADF is the sign of a closed descriptor; other errors leave it alone.
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            // open() returns the lowest free number, which is normally `fd` itself since the loop
            // climbs from 0. With 0 and 2 closed, the first open gives 0 and the second 2, and
            // nothing has to be moved.
            if (opened >= 0 && opened != fd) {
                dup2(opened, fd);
                close(opened);
            }
        }
    }
}

int main(int argc, char** argv) {
    // Has to come before anything else that may open a file.
    OpenClosedStandardDescriptors();
    using namespace ironwake::zorvex;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        // Started from the desktop's menu: ask how to play.
        return window::RunRoomWindow(argv[0]);
    }
    if (args.size() == 1 && IsXmppLink(args[0])) {
        // A link the desktop hands over: the window, filled from it.
        return window::RunRoomWindow(argv[0], args[0]);
    }
    std::string error;
    std::optional<HostOptions> options = ParseHostOptions(args, error);
    if (!options) {
        return Refuse({error}, 2);
    }
    if (options->help) {
        std::fputs(HostHelpText().c_str(), stdout);
        return 0;
    }
    // Asked before the xmpp branch, because a listing carries xmpp options too and would otherwise
    // start a game.
    if (options->rooms) {
        return RunRooms(*options);
    }
    if (options->xmpp) {
        return RunXmpp(*options, argv[0]);
    }
    ComputerPlayers bots;
    // One entry per name, true for a computer player and false for a person's game.
    bots.seats = TakeBotPrefixes(options->names);
    bots.level = options->botLevel.value_or("");
    std::vector<std::string> names;
    // The last seat's tag is measured: three names give TagOf(2). The test for an empty list keeps
    // size() - 1 from wrapping round to a huge index.
    size_t longestTag = TagOf(options->names.empty() ? 0 : options->names.size() - 1).size();
    if (std::vector<std::string> problems = CheckRoomNames(options->names, longestTag, names);
        !problems.empty()) {
        return Refuse(problems, 2);
    }
    // Seats of {true, false} set both flags, so both programs must be found.
    const bool anyBot = std::find(bots.seats.begin(), bots.seats.end(), true) != bots.seats.end();
    const bool anyGame = std::find(bots.seats.begin(), bots.seats.end(), false) != bots.seats.end();
    // A room of computer players only needs no game window.
    GameLocation game;
    // A path given explicitly is checked even when no seat would use it, so a mistyped one is
    // refused rather than ignored.
    if (anyGame || options->gamePath) {
        game = LocateGame(options->gamePath, OwnProgramPath());
        if (!game.error.empty()) {
            return Refuse({game.error}, options->gamePath ? 2 : 1);
        }
    }
    if (anyBot || options->botPath) {
        GameLocation bot = LocateBot(options->botPath, OwnProgramPath());
        if (!bot.error.empty()) {
            return Refuse({bot.error}, options->botPath ? 2 : 1);
        }
        bots.program = bot.path;
    }

    // Qt sees the program's name only; the arguments are ours.
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    QCoreApplication app(qtArgc, qtArgv);
    LocalRoom room;
    // Declared after the application and the room, so it is destroyed before them. In a room of
    // computer players the game path may be empty.
    HostApp host(game.path, names, room, true, bots);
    host.SetRecording(RecordingOf(*options), "local");
    return host.Run();
}
