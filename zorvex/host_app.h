#pragma once
// zorvex-host at run time: the room's endpoint, its games, its console and
// its signals around one relay over a room (the local one, or a chat
// server's).
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/run/quit_signals.h"
#include "platform/transport/host_link.h"
#include "room/relay.h"
#include "room/room.h"
#include "zorvex/computer_players.h"
#include "zorvex/console_reader.h"
#include "zorvex/instance_runner.h"
#include "zorvex/match_record.h"

namespace ironwake::zorvex {

// The tag of game `index` (0-based).
std::string TagOf(size_t index);

class HostApp : public QObject, private RelayOutput {
    Q_OBJECT
public:
    // `names` are Windows-1252 and already checked; the first owns the game
    // when `firstOwns`. The seats of `bots` are played by the computer, the
    // others by the game.
    HostApp(std::string gamePath, std::vector<std::string> names, Room& room, bool firstOwns = true,
            ComputerPlayers bots = {});

    // The room cannot go on: ends every game and the room with status 1.
    void Abort(const std::string& why);
    // A line of the host's own (UTF-8), as "# line".
    void Remark(const std::string& line);

    // Opens the room and starts its games; returns the exit status once the
    // room has ended. Needs a QCoreApplication.
    int Run();

    // The games wait for StartGamesNow instead of starting in Run: a room on
    // a chat server starts them once it is logged in, so that a refused
    // connection never opens a window.
    void StartGamesWhenAsked() { m_gamesWhenAsked = true; }
    void StartGamesNow();

    // Where and what the match records are written; before Run. Without a
    // call, every match goes to the default folder as the local room's.
    void SetRecording(const RecordSettings& settings, const std::string& room);
    // What the games are started with beyond their tokens; before Run.
    void SetGameSettings(const GameSettings& settings) { m_gameSettings = settings; }
    // Told of the first SIGINT or SIGTERM, as the room begins to end.
    std::function<void()> onQuitSignal;

private:
    void Deliver(int64_t handle, const std::string& text) override;
    void Traffic(const std::string& line) override;
    void Note(const std::string& line) override;
    size_t Backlog() override;
    void OnHostText(const std::string& text, int64_t pid);
    // The game a sending process belongs to: the one started, or a process
    // below it (a wrapper that forks); empty for any other.
    HostSender SenderOf(int64_t pid) const;

    bool StartGames();
    bool StartGame(size_t index);
    // The console's join: a game for a member who comes late.
    void StartLateGame(const std::string& typed);
    void OnSignal(int signo);
    void OnChildrenChanged();
    void OnConsoleLine(const std::string& line);
    // Ends every game (SIGTERM, then SIGKILL after the grace period), then the room.
    void Close(int status);
    void FinishWhenEmpty();

    std::string m_gamePath;
    std::vector<std::string> m_names;
    ComputerPlayers m_bots;
    GameSettings m_gameSettings;
    Room& m_room;
    bool m_firstOwns = true;
    Relay m_relay;
    std::unique_ptr<MatchRecorder> m_recorder;
    bool m_localRoom = true;
    HostLink m_link;
    InstanceRunner m_runner;
    QuitSignals m_signals;
    ConsoleReader m_console;
    QTimer m_grace;
    bool m_closing = false;
    bool m_gamesWhenAsked = false;
    bool m_gamesStarted = false;
    bool m_anyEndedWell = false;  // a game ended with status 0
    std::string m_lastEnd;        // how the last game to end did
    int m_status = 0;
    std::set<int64_t> m_unreachable;
    // Tags of the games started, by pid, until what they sent is read.
    std::map<int64_t, std::string> m_gameTags;
    // What waits for each window delivered to, and when its queue last
    // shrank: a game that takes nothing for long holds up no one else.
    struct Delivery {
        size_t queued = 0;
        int64_t movedMs = 0;
    };
    std::map<int64_t, Delivery> m_deliveries;
    QTimer m_pump;  // says waiting commands as the deliveries move on
};

}  // namespace ironwake::zorvex
