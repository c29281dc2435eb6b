#pragma once
// One match as this instance knows it: the roster, readiness, turns, shots and
// results, who owns the battle, fair play and the turn clock. Plain rules on
// plain data: it answers the room through a MatchPort and tells the screen
// what happened through a MatchListener; the screen reads it through the const
// views below.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fairplay/cell_commitment.h"
#include "fairplay/fair_play_crypto.h"
#include "fairplay/fair_play_ledger.h"
#include "fairplay/fleet_commitment.h"
#include "fairplay/match_secret.h"
#include "match/player_list.h"
#include "match/turn_clock.h"
#include "model/game_state.h"
#include "protocol/host_command.h"
#include "protocol/launch_params.h"

namespace ironwake {

enum class HostRoute;

// What the match asks of the world around it.
class MatchPort {
public:
    virtual ~MatchPort() = default;
    // Frames a command body and posts it to the host; false when it was not sent.
    virtual bool PostCommand(const std::string& body) = 0;
    // Milliseconds on a clock that never goes back.
    virtual int64_t NowMs() const = 0;
    // The match's one timer: a new call replaces the one waiting, an empty
    // function cancels it.
    virtual void StartTimer(int milliseconds, std::function<void()> onDue) = 0;
    // The defender's pause before it judges a shot, apart from the timer.
    virtual void StartPauseTimer(int milliseconds, std::function<void()> onEnd) = 0;
};

// What the match tells the screen.
class MatchListener {
public:
    enum class Line { Room, Event, Out, Win, Notice, Hint, Shot };
    enum class Moment {
        RoomChanged,     // a member entered or left the room
        OwnerChanged,    // another member owns the battle now
        RosterAdopted,   // a "start" set the roster: the placement begins
        OwnBoardLost,    // the own position has no board: the fleet goes to the dock
        BattleBegins,    // every player is ready: the fleets freeze
        OwnTurn,         // the turn passed to this instance's player
        ShotAnswered,    // a shot was answered; the status line names who is on turn
        TurnBegins,      // the battle's first turn, or the next after an out
        PlayerOut,       // a player is out; the list shows it
        BattleClosedUp,  // a player left the battle, which goes on
        Won,             // the winner line is written
        OwnFleetBack,    // a restarted game took its kept fleet back: lay it
        OwnerNamed,      // the host named the member who owns the battle
        ResetByOwner,    // the owner's reset was applied here; `position`
                         // is 1 when a winner had been declared, 0 otherwise
    };

    virtual ~MatchListener() = default;
    // A whole line for the log, ending in "\r\n". A Shot line tells one
    // shot's result, which the player may choose not to read.
    virtual void LogLine(Line kind, const std::string& text) = 0;
    virtual void PlaySound(int resourceId) = 0;
    // The status line, a board or the roster changed.
    virtual void Repaint() = 0;
    // A moment the screen has a part of its own in; `position` is the
    // player it concerns for PlayerOut and Won, -1 otherwise.
    virtual void Reached(Moment moment, int position) = 0;
    // A chat line from `sender`; `payload` is the whole "chat" text.
    virtual void ChatReceived(const std::string& sender, const std::string& payload) = 0;
};

class Match : private GameState, private LaunchParams {
public:
    static constexpr int kDefaultTurnSeconds = 60;

    Match(MatchPort& port, MatchListener& listener);
    ~Match();
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    // Each roster member of this match, by name: what every instance has
    // seen of it.
    struct RosterRecord {
        std::string name;
        bool ready = false;
        uint8_t sunkMask = 0;  // bit i: ship i has sunk
    };
    // The shot the room waits on: fired, and its "status" not yet in.
    struct RoomShot {
        std::string shooter;
        std::string target;
        int row = 0;
        int column = 0;
        bool repeat = false;  // the cell was shot before
    };
    // The defender whose "status" came last: a hit may be followed by its
    // "sunk", the last "sunk" must be followed by its "out".
    struct Answering {
        std::string defender;
        int row = 0;
        int column = 0;
        bool mayBeSunk = false;
        bool owesOut = false;
    };
    // A shot at the own board, judged when its pause ends.
    struct QueuedShot {
        uint8_t row;
        uint8_t column;
        uint32_t match;
    };

    // The launch tokens: the own name, the owner's token, the host.
    void SetLaunch(const LaunchParams& launch) { static_cast<LaunchParams&>(*this) = launch; }
    // Takes the launch tokens and tells the host of this instance: its
    // identification with `ownHandle`, then the announcement.
    void OpenToHost(const LaunchParams& launch, int64_t ownHandle);

    // The views.
    const GameState& State() const { return *this; }
    const LaunchParams& Launch() const { return *this; }
    const PlayerList& Players() const { return m_listPlayers; }
    const TurnClock& Clock() const { return m_clock; }
    const FairPlayLedger& Ledger() const { return m_fairPlayLedger; }
    const std::vector<RosterRecord>& Roster() const { return m_roster; }
    const std::optional<RoomShot>& PendingRoomShot() const { return m_roomShot; }

    // The phase: the lobby until a roster is set, placement until every
    // player is ready, the battle until a winner is declared.
    enum class Phase { Lobby, Placement, Battle, Over };
    Phase CurrentPhase() const { return m_phase; }
    int Turn() const { return m_nTurn; }
    bool BattleOn() const { return m_bBattleOn; }
    bool GameOver() const { return m_bGameOver; }
    const std::string& OwnName() const { return m_strPlayerName; }
    // Counts every reset and adopted roster: a new value is a new match or none.
    uint32_t MatchSerial() const { return m_matchSerial; }

    // Who owns the battle: as the host names it, or, until it does, the launch
    // token of this instance alone.
    bool IsOwnerName(const std::string& name) const;
    bool OwnsBattle() const { return IsOwnerName(m_strPlayerName); }
    // The first roster position holding the name, or -1.
    int RosterPosition(const std::string& name) const;
    // Whether the roster member of that name said "ready" in this match.
    bool IsReady(const std::string& name) const;
    // Bit i: ship i of the roster member of that name sank in this match.
    uint8_t SunkShipsOf(const std::string& name) const;

    // The turn clock. The turn time this instance sends when it owns the
    // battle, in seconds (0: no limit), and the room's, as its owner said.
    void SetTurnTime(int seconds);
    int TurnTime() const { return m_turnSeconds; }
    int RoomTurnTime() const { return m_roomTurnSeconds; }
    // The clock's other times; only tests and test runs change them.
    void SetClockTimes(const TurnClock::Settings& times);
    // The owner's "clock": the room's turn time for the next battle.
    void OnHostClock(const std::string& sender, const ClockCommand& setting);
    // The clock follows what the room waits for now: a fresh wait when
    // `fresh`, or when whom or what it waits for changed.
    void ClockFollows(bool fresh);

    // The player's intents. The owner starts the battle with everyone in the
    // room; Refused when it may not (nothing sent, or too many players, said
    // in the log), NotSent when the host could not be reached.
    enum class Started { Sent, NotSent, Refused };
    Started Start();
    // A reset ends the match: the lobby again, every
    // count and flag cleared, the fleet unhit; the owner tells the room.
    void Reset();
    // A second "ready" would count as another player's.
    bool MayDeclareReady() const { return !m_bReady && !m_bBattleOn; }
    // "ready", then the commitment to the fleet as it lies; false when the
    // player may not declare now.
    bool DeclareReady();

    // One text from the host: split, read once, admitted and applied; what
    // is not the match's own (chat, the owner's naming, a reset) the
    // listener hears of as well.
    void ReceiveHostText(const std::string& text);
    void DispatchHostMessage(const std::string& sender, const std::string& payload);
    // The owner's "reset" as it comes back: the others end their match too.
    void OnHostReset();

    // The route a received text takes: an "[OWNER]" text is the host's
    // naming of the owner only from a host that named one before it relayed
    // any command.
    HostRoute TakeRoute(HostRoute route, const std::string& payload);
    // Authority: whether the sender may send this now. A refusal changes
    // nothing but the throttled grey line.
    bool Admit(HostRoute route, const std::string& sender, const HostCommand& command);
    // The defender's error for the shot the room waits on.
    void OnHostCheckStatusError(const std::string& sender);
    // A match begins or ends: nothing of the last one's shots is owed.
    void ForgetShots();
    // The turn passes to the next player still in.
    void AdvanceTurn();
    // The status line names the player on turn.
    void ShowTurnLine();
    // Writes the winner line when one roster member is left in the game.
    bool DeclareWinnerIfLast();

    // Shots. The own player fires at a cell of the player at `target`;
    // false when no shot may go now.
    bool Fire(int target, Cell cell);
    void OnHostFire(const std::string& sender, const FireCommand& fire);
    // A shot at the own board: judged after the pause, one pause at a time.
    void ResolveIncomingShot(uint8_t row, uint8_t column);
    void OnHostStatus(const std::string& sender, const StatusCommand& status);
    void OnHostSunk(const std::string& sender, const SunkCommand& sunk);
    void OnHostOut(const std::string& sender, const OutCommand& out);
    // The room. A member who enters watches until the next roster; one who
    // leaves takes its board with it, and the battle closes up behind it.
    void OnHostRoomEnter(const std::string& name);
    void OnHostRoomExit(const std::string& name);
    // The host names the owner.
    void OnHostOwner(const std::string& name) { m_reportedOwner = name; }
    // A roster adopted, in any phase: a new match in placement.
    void OnHostStart(const StartCommand& start);
    void OnHostReady(const std::string& sender);
    // The own board and position move to `to`; the board left is open water.
    // A position past the store has no board: the fleet goes back to the
    // dock.
    void MoveOwnBoard(int to);
    // The late player is out, where the command falls in room order.
    void OnHostTimeout(const std::string& sender, const TimeoutCommand& timeout);

    // The own fleet, laid before the own "ready". The fleet may still be
    // moved: not yet declared, not in the battle, and there is an own board
    // to lay it on.
    bool FleetCanMove() const {
        return !m_bReady && !m_bBattleOn && BoardStore::Contains(m_nOwnIndex, 0, 0);
    }
    // Lays ship `ship` along the run that starts at `first`, on cells the
    // caller found free; false once the own "ready" froze the fleet, or
    // without an own board. A restarted game lays its kept fleet back also
    // in the battle, before that fleet counts as declared.
    bool LayShip(int ship, Cell first, bool horizontal);
    // Takes the ship of that cell code off the own board; it stays counted
    // as placed until it is laid again or docked.
    void LiftShip(uint8_t code);
    // Every ship off the own board, unhit, back in the dock.
    void DockFleet();
    // A restarted game's kept fleet back on the own board: docked, then each
    // ship laid on its kept cells. False without a kept fleet.
    bool LayKeptFleet();
    // A ship held or in the dock lies the other way.
    void TurnShip(int ship, bool horizontal);

    // What the screen sets on the match for itself: the window's sizes and
    // pictures, the sound, the selected player and whether it may be shot
    // at, the pointer over a shootable cell, and where each ship is drawn.
    void SetWindowDefaults();
    void SetSoundOn(bool on) { m_bSoundOn = on; }
    void SelectPlayer(int position) { m_listPlayers.Select(position); }
    void SetTargetBlocked(bool blocked) { m_bTargetBlocked = blocked; }
    void SetHoverTarget(bool hover) { m_bHoverTarget = hover; }
    void SetShipRect(int ship, const Rect& rect) {
        m_ships[static_cast<size_t>(ship)].rcShip = rect;
    }
    void SetShipDragging(int ship, bool dragging) {
        m_ships[static_cast<size_t>(ship)].bDragging = dragging;
    }
    void SetShipPicture(int ship, int picture) { m_ships[static_cast<size_t>(ship)].bmp = picture; }
    // Where the held ship was taken, from its sides.
    void SetGrabEdges(const Rect& edges);
    // The owner as the host named it, if it did.
    const std::optional<std::string>& ReportedOwner() const { return m_reportedOwner; }

    // Fair play. Without a crypto source the instance sends no commitment
    // and ignores those of others.
    void SetFairPlayCrypto(IFairPlayCrypto* crypto);
    // Where the own fleet and its salts are kept while a match lasts, so that
    // a game restarted mid-match plays on; without one nothing is kept.
    void SetMatchSecretStore(IMatchSecretStore* store) { m_secretKeeper.SetStore(store); }
    // The own fleet committed to in this match, while its reveal is due.
    const std::optional<FleetReveal>& OwnReveal() const { return m_ownReveal; }
    // Restarted mid-match without its kept fleet: it watches, never answers
    // or fires, until the match ends.
    bool OwnFleetLost() const { return m_ownFleetLost; }
    // The fleet the player at `position` revealed, or null.
    const RevealedFleet* RevealedFleetAt(int position) const;
    void OnHostCommit(const std::string& sender, const std::string& payload);
    void OnHostReveal(const std::string& sender, const std::string& payload);
    void OnHostCells(const std::string& sender, const std::string& payload);
    // What the ledger learns of an admitted text, before its branch runs.
    void NoteForFairPlay(HostRoute route, const std::string& sender, const HostCommand& command);
    // The status line as a screen reader hears it: the clock's countdown
    // once, at its first second, not at every second after.
    const std::string& SpokenStatus() const {
        return m_strStatus == m_countdownLine ? m_countdownSpoken : m_strStatus;
    }

private:
    RosterRecord* Record(const std::string& name);
    // The one way the phase changes; the state's roster, battle and
    // game-over flags follow it, so they cannot contradict one another.
    void EnterPhase(Phase phase);
    // The owner left: the next member still present, in list order, owns it.
    void PassOwnership(int leftAt);
    // A refused command changes nothing but, at most once a second per
    // sender, one grey line naming it. Always false.
    bool Refuse(const std::string& sender, const char* keyword, const std::string& reason);
    // The match ends: the clock stops and wakes no one.
    void StopClock();
    // The one timer serves the owed answers' waits and the clock; an empty
    // function cancels the answer's wait.
    void SetAnswerWake(int milliseconds, std::function<void()> onDue);
    // A lie the public commands disprove: the red verdict line, once per
    // player and match, on every instance. False when the player was judged
    // already.
    bool JudgeOnRecord(const std::string& name, const std::string& fault);
    // The defender that sank its last ship and did not say "out" is out all
    // the same, judged for it.
    void CloseAnswers();
    // The player at `position` is out; `name` goes in the line.
    void PutOut(int position, const std::string& name);
    void SendFleetCommitment();
    // A reset or a new roster ends the match; whoever was not judged is named.
    void CloseFairPlayMatch();
    // The opening of a cell of the own board for its "status"; empty without
    // a cell commitment.
    std::string OwnOpening(int row, int column, bool sinks) const;
    bool AdmitFire(const std::string& sender, const FireCommand& fire);
    bool AdmitStatus(const std::string& sender, const StatusCommand& status);
    bool AdmitSunk(const std::string& sender, const SunkCommand& sunk);
    bool AdmitOut(const std::string& sender);
    // Waits for an owed answer: first the slow mark, then the overdue one.
    void WaitForAnswer(uint32_t shot);
    // An owed answer is slow: the others see whom the room waits for.
    void OnAnswerSlow(uint32_t shot);
    // Runs when the room has waited long enough for an owed answer.
    void OnAnswerOverdue(uint32_t shot);
    bool OnFairPlayRoster(const std::string& name) const;
    // The player whose "status" opens its cell wrongly is judged at once.
    void CheckOpening(const std::string& name, const StatusCommand& status);
    // Why a "sunk" of ship `ship` does not open its committed cells, or nothing.
    std::optional<std::string> SunkProofFault(const std::string& name, int ship,
                                              const std::vector<Cell>& cells, Cell sinking);
    // The winner line is written: the own reveal goes out.
    void OnMatchWon();
    // The own commitment, handed over in the match so far to a game that
    // restarted: its kept fleet and salts back, when they re-derive it.
    void RestoreOwnFleet(const std::string& payload);
    // An own answer in the match so far, given before a restart: the own
    // board takes it as the judgement did then.
    void AdoptOwnAnswer(int row, int column);
    // The own "cells" as the room relayed them, against the own commitment.
    void CheckOwnCells(const std::string& payload);
    void PauseBeforeJudging(QueuedShot shot);
    void OnPauseEnd();
    // Judges one shot at the own board after its pause.
    void JudgeIncomingShot(uint8_t row, uint8_t column);
    void ArmTimer();
    void OnTimerDue();
    void ScheduleClock();
    void OnClockDue();
    // Where this instance stands among those who send the late player's
    // "timeout": 0 for the owner, then the list in order; -1: never.
    int TimeoutRank(const std::string& late) const;

    MatchPort& m_port;
    MatchListener& m_listener;
    Phase m_phase = Phase::Lobby;

    PlayerList m_listPlayers;
    IFairPlayCrypto* m_fairPlay = nullptr;
    FairPlayLedger m_fairPlayLedger;
    // What the own reveal will carry, from the commitment until it is sent.
    std::optional<FleetReveal> m_ownReveal;
    // The own cell commitment, while the match lasts.
    std::optional<OwnCells> m_ownCells;
    MatchSecretKeeper m_secretKeeper;
    bool m_ownFleetLost = false;

    // Who owns the battle: as the host names it, or, under a host that names
    // nobody, the sender of the first "start"; passed on when it leaves.
    std::optional<std::string> m_reportedOwner;
    // The host named an owner before it relayed any command: its "[OWNER]"
    // texts are its own. Otherwise "[OWNER]" is just a member's name.
    bool m_hostNamesOwner = false;
    bool m_commandSeen = false;
    std::vector<RosterRecord> m_roster;
    std::optional<RoomShot> m_roomShot;
    std::optional<Answering> m_answering;
    uint32_t m_shotSerial = 0;
    // Names already judged on the public record this match.
    std::vector<std::string> m_judgedOnRecord;
    // When each sender was last told of a refusal (milliseconds).
    std::vector<std::pair<std::string, int64_t>> m_lastRefusal;
    // One shot's pause at a time; one that arrives meanwhile waits for it,
    // the latest taking its place.
    std::optional<QueuedShot> m_pausedShot;
    std::optional<QueuedShot> m_queuedShot;
    // Counts every reset and adopted roster, so a judgement knows its match.
    uint32_t m_matchSerial = 0;
    // When the winner line was written.
    int64_t m_wonAtMs = -1;

    TurnClock m_clock;
    TurnClock::Settings m_clockTimes;
    int m_turnSeconds = kDefaultTurnSeconds;
    int m_roomTurnSeconds = kDefaultTurnSeconds;
    int64_t m_answerWakeMs = -1;
    std::function<void()> m_answerWake;
    int64_t m_clockWakeMs = -1;
    // The wait whose countdown was announced, and whose "timeout" went out.
    uint32_t m_countdownStep = 0;
    std::string m_countdownLine;
    std::string m_countdownSpoken;
    uint32_t m_timeoutStep = 0;
};

}  // namespace ironwake
