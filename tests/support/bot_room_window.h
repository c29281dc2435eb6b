#pragma once
// One real window on a virtual screen and computer players, in a room of the
// real zorvex-host, each writing a trace of what it sent and received.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_traces.h"
#include "tests/support/wait_until.h"
#include "tests/support/window_match.h"
#include "tests/support/window_room.h"

namespace ironwake::testing {

class WindowAgainstBots : public WindowRoom {
protected:
    // The window "you", owner of the game, and one computer player per name.
    void Open(const std::vector<std::string>& bots) {
        std::vector<std::string> command = {ZORVEX_HOST_PATH, "--game",      ROOM_E2E_GAME, "--bot",
                                            TRACED_BOT,       "--bot-level", "hard",        "you"};
        for (const std::string& bot : bots) {
            command.push_back("bot:" + bot);
        }
        // The window's pause is the game's own two seconds; the bots', that
        // only they would wait for, is cut short.
        host =
            &StartHost(command, {{"IRONWAKE_BOT_DELAY_MS", "50"}, {"IRONWAKE_BOT_PAUSE_MS", "50"}});
    }

    bool WaitFor(const std::string& name, const std::string& line, int ms = 15000) const {
        return WaitWhileRunning([&] { return traces.CountLine(name, line) != 0; }, ms);
    }
    // Waits until the window's trace grows past `lines` lines: a shot, a
    // result, a line of the log.
    void WaitForChange(size_t lines) const {
        WaitUntil([&] { return traces.Of("you").size() > lines || !host->Running(); }, 5000);
    }
    // The received commands of the window's trace, as "sender", fields.
    std::vector<std::pair<std::string, Fields>> Received() const {
        return ReceivedCommands(traces, "you");
    }

    ChildProcess* host = nullptr;
};

}  // namespace ironwake::testing
