#pragma once
// One game started from the room window: the host's own relay and games
// over a local room or a chat server's, with the window showing its state.
// Run* return once the room has ended (the game window closed, Leave, or a
// failure), with the host's exit status.
#include <functional>
#include <string>

#include "room_window/room_choices.h"

namespace ironwake::zorvex::window {

class RoomWindow;

struct Programs {
    std::string game;   // ironwake
    std::string bot;    // ironwake-bot
    std::string error;  // what is missing, when one is not found
    // zorvex-host, which brings computer players into an online room.
    std::string host;
};

// Beside zorvex-host (installed), in the build folder next to it, else where
// the host would look.
Programs FindPrograms();

class GameLauncher {
public:
    GameLauncher(RoomWindow& window, Programs programs);
    // Looks for the programs anew at each start: a game registered or
    // installed while the window is open is found.
    GameLauncher(RoomWindow& window, std::function<Programs()> find);

    int RunComputerGame(const RoomChoices& choices);
    int RunOnlineGame(const RoomChoices& choices, const std::string& password);

    bool Running() const { return m_running; }
    // Ends the running game, as SIGTERM ends zorvex-host's.
    void Stop();
    // The last game was ended by a SIGTERM or SIGINT from outside, not by
    // Stop: the window is to end with it.
    bool EndRequested() const { return m_endRequested; }

    // Quicker pings and rejoins, for tests of a lost connection; 0: a
    // person's pace.
    int pingMs = 0;

private:
    RoomWindow& m_window;
    Programs m_programs;
    std::function<Programs()> m_find;
    bool m_running = false;
    bool m_stopping = false;
    bool m_endRequested = false;
};

}  // namespace ironwake::zorvex::window
