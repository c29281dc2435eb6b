// Five computer players in a room of the real zorvex-host, each its own
// ironwake-bot process, play a match to its end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/support/room_fixture.h"

namespace ironwake::zorvex::testing {
namespace {

const std::vector<std::string> kNames = {"ada", "hal", "kit", "max", "zoe"};

// A final line without a newline still counts, and a trailing newline adds no empty line.
Lines LinesOf(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// "final: SELF board P NAME CELLS" and "final: SELF result TEXT".
struct FinalView {
    std::map<int, std::string> boards;  // position -> "NAME CELLS"
    std::string result;
};

class BotRoomProcess : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        traceDir = tmp / "traces";
        // The directory is made before the host starts, since the bots' environment points to it
        // for their traces.
        ASSERT_EQ(mkdir(traceDir.c_str(), 0700), 0);
    }

    // A trace that cannot be opened gives no lines, so Final returns an empty view and the test's
    // checks on boards and result fail.
    Lines Trace(const std::string& name) const {
        std::ifstream in(traceDir + "/" + name + ".trace");
        std::stringstream text;
        text << in.rdbuf();
        return LinesOf(text.str());
    }

    // Picks one player's closing lines out of its trace. If a position or result is reported more
    // than once, the last line wins.
    FinalView Final(const std::string& name) const {
        FinalView view;
        const std::string prefix = "final: " + name + " ";
        for (const std::string& line : Trace(name)) {
            if (line.rfind(prefix + "board ", 0) == 0) {
                // Skips "board " after the prefix, so "final: ada board 2 kit CELLS" is stored as
                // boards[2] = "kit CELLS". Extraction stops at whitespace, so names and cells must
                // contain none.
                std::istringstream in(line.substr(prefix.size() + 6));
                int position = -1;
                std::string owner;
                std::string cells;
                in >> position >> owner >> cells;
                view.boards[position] = owner + " " + cells;
            } else if (line.rfind(prefix + "result ", 0) == 0) {
                view.result = line.substr(prefix.size() + 7);
            }
        }
        return view;
    }

    std::string traceDir;
};

TEST_F(BotRoomProcess, FiveComputerPlayersPlayToOneWinnerOnIdenticalBoards) {
    Launch launch;
    launch.args = {"--bot", TRACED_BOT, "--bot-level", "normal"};
    for (const std::string& name : kNames) {
        launch.args.push_back("bot:" + name);
    }
    // Nobody watches: no pause worth waiting for, and everyone leaves soon
    // after the game, which ends the room.
    launch.env = {{"ROOM_E2E_TRACE_DIR", traceDir},
                  {"IRONWAKE_TRACE", "1"},
                  {"IRONWAKE_BOT_DELAY_MS", "0"},
                  {"IRONWAKE_BOT_PAUSE_MS", "5"},
                  {"IRONWAKE_BOT_LEAVE_AFTER_MS", "500"}};
    StartHost(launch);
    // The host ends only when the room does, so a match that hangs fails here after two minutes,
    // with the host's output as the message.
    ASSERT_EQ(WaitHostExit(120000), 0) << Stdout() << Stderr();

    // The first player's view is the reference. It is checked for completeness first, because
    // otherwise five empty views would agree with each other.
    const FinalView first = Final(kNames[0]);
    ASSERT_EQ(first.boards.size(), kNames.size()) << "no final boards from " << kNames[0];
    ASSERT_EQ(first.result.rfind("*** ", 0), 0u) << first.result;
    ASSERT_NE(first.result.find(" wins the game!! ***"), std::string::npos) << first.result;
    // Cuts out the name between the opening stars and " wins": in "*** ada wins the game!! ***"
    // that word starts at 7, so 7 - 4 = 3 characters are taken from index 4.
    const std::string winner = first.result.substr(4, first.result.find(" wins") - 4);
    for (const std::string& name : kNames) {
        SCOPED_TRACE(name);
        const FinalView view = Final(name);
        EXPECT_EQ(view.result, first.result);
        EXPECT_EQ(view.boards, first.boards);
    }
    // Four fleets all wrecks, the winner's not.
    for (const auto& [position, board] : first.boards) {
        const std::string owner = board.substr(0, board.find(' '));
        // Counting starts behind the owner's name, so only the cells contribute.
        const auto wrecks =
            std::count(board.begin() + static_cast<long>(owner.size()), board.end(), '#');
        // A fleet covers 20 cells. The equality works both ways: a loser must have all 20 wrecked,
        // and the winner must not.
        EXPECT_EQ(wrecks == 20, owner != winner) << board;
    }

    // In the room's traffic: each says hello and "good game" once, shoots
    // only at players on the roster who are still in, never at itself, and
    // the level reached every one of them.
    std::set<std::string> out;
    std::map<std::string, int> hellos;
    std::map<std::string, int> goodGames;
    int fires = 0;
    for (const std::string& line : LinesOf(Stdout())) {
        const size_t colon = line.find(": ");
        // Relayed traffic reads "SENDER: COMMAND"; lines starting with "# " or without a colon and
        // space are not commands.
        if (line.rfind("# ", 0) == 0 || colon == std::string::npos) {
            continue;
        }
        const std::string sender = line.substr(0, colon);
        const std::string command = line.substr(colon + 2);
        if (command == "chat<FE>Hello! I am a computer player (normal). Good luck!") {
            ++hellos[sender];
        } else if (command == "chat<FE>good game") {
            ++goodGames[sender];
        } else if (command.rfind("out", 0) == 0) {
            out.insert(sender);
        } else if (command.rfind("fire<FE>", 0) == 0) {
            ++fires;
            // The separator is printed as the four characters <FE>, so the target starts at index
            // 8. In "fire<FE>hal<FE>4<FE>4" the next separator is at 11, which gives the three
            // characters "hal".
            const std::string target = command.substr(8, command.find("<FE>", 8) - 8);
            EXPECT_NE(target, sender);
            EXPECT_NE(std::find(kNames.begin(), kNames.end(), target), kNames.end()) << line;
            EXPECT_EQ(out.count(target), 0u) << line << ": already out";
            EXPECT_EQ(out.count(sender), 0u) << line << ": fires while out";
        } else if (command.rfind("Error in CheckStatus", 0) == 0) {
            ADD_FAILURE() << "a cell was shot twice: " << line;
        }
    }
    EXPECT_EQ(out.size(), kNames.size() - 1);
    EXPECT_EQ(out.count(winner), 0u);
    // Four fleets of 20 cells must be sunk and each cell needs its own shot, so fewer than 80
    // shots cannot end the match.
    EXPECT_GE(fires, 4 * 20);
    for (const std::string& name : kNames) {
        // Looking up a name that never spoke yields 0, so a silent player fails the comparison.
        EXPECT_EQ(hellos[name], 1) << name;
        EXPECT_EQ(goodGames[name], 1) << name;
    }
}

// One of three goes silent once the battle begins: the clock puts it out and
// the other two play to a winner. The clock runs twenty times faster.
TEST_F(BotRoomProcess, ASilentComputerPlayerIsPutOutAndTheOthersFinish) {
    Launch launch;
    launch.args = {"--bot", TRACED_BOT, "bot:ada", "bot:hal", "bot:kit"};
    launch.env = {{"ROOM_E2E_TRACE_DIR", traceDir},       {"IRONWAKE_TRACE", "1"},
                  {"IRONWAKE_BOT_DELAY_MS", "0"},         {"IRONWAKE_BOT_PAUSE_MS", "5"},
                  {"IRONWAKE_BOT_LEAVE_AFTER_MS", "500"}, {"IRONWAKE_BOT_SILENT_NAME", "kit"},
                  {"IRONWAKE_CLOCK_DIVISOR", "20"}};
    StartHost(launch);
    ASSERT_EQ(WaitHostExit(60000), 0) << Stdout() << Stderr();

    const FinalView ada = Final("ada");
    ASSERT_NE(ada.result.find(" wins the game!! ***"), std::string::npos) << ada.result;
    EXPECT_EQ(Final("hal").result, ada.result);
    EXPECT_EQ(ada.result.find("kit wins"), std::string::npos) << ada.result;
    int timeouts = 0;
    for (const std::string& line : LinesOf(Stdout())) {
        EXPECT_NE(line.rfind("kit: fire", 0), 0u) << line;
        timeouts += line.find(": timeout<FE>kit<FE>") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(timeouts, 1) << Stdout();
}

}  // namespace
}  // namespace ironwake::zorvex::testing
