// zorvex-host: a local Zorvex Chat room that starts and relays Ironwake games.
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "zorvex/computer_players.h"
#include "zorvex/game_locator.h"
#include "zorvex/host_app.h"
#include "zorvex/host_options.h"
#include "zorvex/member_name.h"

namespace {

// Prints one line per problem and returns `status` unchanged, so that main can return the call
// itself. Status 2 means the command line was wrong, which is why only then the pointer to --help
// follows.
int Refuse(const std::vector<std::string>& problems, int status) {
    for (const std::string& problem : problems) {
        std::fprintf(stderr, "zorvex-host: %s\n", problem.c_str());
    }
    if (status == 2) {
        std::fprintf(stderr, "Run zorvex-host --help for how to use it.\n");
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ironwake::zorvex;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<HostOptions> options = ParseHostOptions(args, error);
    if (!options) {
        return Refuse({error}, 2);
    }
    if (options->help) {
        std::fputs(HostHelpText().c_str(), stdout);
        return 0;
    }
    ComputerPlayers bots;
    bots.seats = TakeBotPrefixes(options->names);
    bots.level = options->botLevel.value_or("");
    std::vector<std::string> names;
    // The last index stands for the longest tag: three names are measured with TagOf(2). An empty
    // list takes index 0, since size() - 1 would wrap round.
    size_t longestTag = TagOf(options->names.empty() ? 0 : options->names.size() - 1).size();
    if (std::vector<std::string> problems = CheckRoomNames(options->names, longestTag, names);
        !problems.empty()) {
        return Refuse(problems, 2);
    }
    const bool anyBot = std::find(bots.seats.begin(), bots.seats.end(), true) != bots.seats.end();
    const bool anyGame = std::find(bots.seats.begin(), bots.seats.end(), false) != bots.seats.end();
    // A room of computer players only needs no game window.
    GameLocation game;
    // A path given by hand is checked even when no game window will open, so that a mistyped one
    // is still reported.
    if (anyGame || options->gamePath) {
        game = LocateGame(options->gamePath);
        if (!game.error.empty()) {
            // 2 when the path was given on the command line, 1 when the search by itself failed.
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
    // QCoreApplication keeps referring to argc and argv, so both must outlive `app`.
    static char* qtArgv[] = {argv[0], nullptr};
    QCoreApplication app(qtArgc, qtArgv);
    HostApp host(game.path, names, bots);
    return host.Run();
}
