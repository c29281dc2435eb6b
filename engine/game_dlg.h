#pragma once
// The game window: every rule of the game, with no toolkit in sight. Its
// members are defined in one file per concern, in the folder of each concern below this one.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/game/turn_clock.h"
#include "engine/game_platform.h"
#include "engine/placement/random_source.h"
#include "engine/player_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/log_palette.h"
#include "fairplay/fair_play_crypto.h"
#include "fairplay/fair_play_ledger.h"
#include "fairplay/match_secret.h"
#include "model/game_state.h"
#include "protocol/host_command.h"
#include "protocol/launch_params.h"

namespace ironwake {

enum class HostRoute;

class CGameDlg : private GameState, private LaunchParams {
public:
    explicit CGameDlg(IGamePlatform& platform);
    ~CGameDlg();
    CGameDlg(const CGameDlg&) = delete;
    CGameDlg& operator=(const CGameDlg&) = delete;

    // Start-up. `commandLine` is the text after the
    // program's name. Returns true.
    bool OnInitDialog(const std::string& commandLine);

    // Host channel.
    // Frames a body and posts it; false when it was not sent (too long for
    // the channel, or no host).
    bool SendToHost(const std::string& body);
    // One text received from the host: split, dispatch, release.
    void ReceiveHostText(const std::string& text);
    // The platform found the host's endpoint gone; the player is told once
    // until a text reaches the host again.
    void OnHostUnreachable();
    void DispatchHostMessage(std::string sender, std::string payload);

    // Receipts.
    void OnHostRoomEnter(const std::string& sender, const std::string& payload);
    void OnHostRoomExit(const std::string& sender, const std::string& payload);
    void OnHostChat(const std::string& sender, const std::string& payload);
    void OnHostStart(const std::string& sender, const StartCommand& command);
    void OnHostFire(const std::string& sender, const FireCommand& command);
    void OnHostStatus(const std::string& sender, const StatusCommand& command);
    void OnHostSunk(const std::string& sender, const SunkCommand& command);
    void OnHostReset(const std::string& sender, const std::string& payload);
    void OnHostReady(const std::string& sender, const std::string& payload);
    void OnHostOut(const std::string& sender, const OutCommand& command);
    // The host names the member who owns the battle.
    void OnHostOwner(const std::string& sender, const std::string& payload);
    void OnHostCheckStatusError(const std::string& sender, const std::string& payload);
    // The turn clock: the owner's turn time, and the
    // command that puts a late player out.
    void OnHostClock(const std::string& sender, const ClockCommand& command);
    void OnHostTimeout(const std::string& sender, const TimeoutCommand& command);

    static constexpr int kDefaultTurnSeconds = 60;
    // The turn time this instance sends when it owns the battle (Options),
    // in seconds; 0: no limit.
    void SetTurnTime(int seconds);
    int TurnTime() const { return m_nTurnSeconds; }
    // The turn time the room runs on: the owner's, as it said at the start.
    int RoomTurnTime() const { return m_nRoomTurnSeconds; }
    // The clock's other times; only tests and test runs change them.
    void SetClockTimes(const TurnClock::Settings& times);
    const TurnClock& Clock() const { return m_clock; }

    // Fair play. Without a crypto source the instance
    // sends no commitment and ignores those of others.
    void SetFairPlayCrypto(IFairPlayCrypto* crypto);
    // Where the own fleet and its salts are kept while a match lasts, so that
    // a game restarted mid-match plays on; without one nothing is kept.
    void SetMatchSecretStore(IMatchSecretStore* store);
    void OnHostCommit(const std::string& sender, const std::string& payload);
    void OnHostReveal(const std::string& sender, const std::string& payload);
    void OnHostCells(const std::string& sender, const std::string& payload);
    // The fleet the player at `position` revealed, or null.
    const RevealedFleet* RevealedFleetAt(int position) const;
    // Grows by one with every fleet revealed and judged, over every match.
    int RevealsTaken() const { return m_fairPlayLedger.RevealsTaken(); }

    // Game state.
    void ResetGame();
    // The owner's next match in one step once a winner is declared: the
    // reset, then the start with everyone listed.
    void PlayAgain();

    // Roster and readiness.
    void StartBattle();
    void DeclareReady();

    // Shots and turns.
    // The battle half of the left press; sends "fire" when every test holds.
    void FireAt(int32_t x, int32_t y);
    // The same shot named by its cell of the selected player's board.
    void FireAtCell(Cell cell);
    void ResolveIncomingShot(uint8_t row, uint8_t column);
    void AdvanceTurn();

    // Placement.
    void PickUpShip(int32_t x, int32_t y);
    void DragShips(int32_t x, int32_t y);
    void RotateShip(uint32_t flags, int32_t x, int32_t y);
    void DropShip(uint32_t flags, int32_t x, int32_t y);
    void LiftShip(uint8_t code);
    void PlaceRandomly();
    void SetRandomSource(IRandomSource* source);

    // Window messages and commands.
    void OnMouseMove(uint32_t flags, int32_t x, int32_t y);
    void OnLButtonDown(uint32_t flags, int32_t x, int32_t y);
    void OnLButtonUp(uint32_t flags, int32_t x, int32_t y);
    void OnRButtonDown(uint32_t flags, int32_t x, int32_t y);
    void OnResetGame();
    void OnExit();
    void OnClose();
    void OnSoundOn();

    // Hints: lines for the own player alone, never sent.
    void SetHintsOn(bool on);
    void OnHintsOn();
    bool HintsOn() const { return m_bHints; }
    // A log line for every shot's result; on unless turned off.
    void SetShotLogOn(bool on);
    void OnShotLogOn();
    bool ShotLogOn() const { return m_bShotLog; }
    // The columns' letters and the rows' numbers around both grids; off
    // unless turned on.
    void SetCoordinatesOn(bool on);
    void OnCoordinatesOn();
    bool CoordinatesOn() const { return m_bCoordinates; }

    // The target grid is the own grid moved right by this many pixels.
    static constexpr int32_t TARGET_OFFSET_X = 300;

    // Rendering: composes the whole frame of a client area of
    // width by height pixels.
    void OnPaint(ICanvas& canvas, int width, int height, bool iconic) const;

    // Targeting.
    void OnSelchangePlayers();
    // A click in the player list: the selection, then its change handled.
    void SelectPlayer(int position);
    void UpdateHover(int32_t x, int32_t y);
    // True when the aiming cursor is to be shown.
    bool OnSetCursor() const;
    // In the battle: the one opponent left in the game is the target, and a
    // selection that is a target is taken as one.
    void TargetWhatIsShown();

    // Chat and log.
    void SetLogColor(ColorRef colour);
    void AppendLog(ColorRef colour, const std::string& text);
    void SendChat();

    // Plays a wave resource while sound is on.
    void PlayGameSound(int resourceId);

    // Cell-level commands: the keys work the mouse's
    // own handlers at the centre of a cell.
    enum class Board { Own, Target };
    enum class BoardKey {
        Left,
        Right,
        Up,
        Down,
        RowStart,
        RowEnd,
        First,
        Last,
        Press,
        Turn,
        PutBack
    };
    // A cell's centre in window client pixels.
    int32_t CellCentreX(Board board, int32_t column) const;
    int32_t CellCentreY(int32_t row) const;
    Cell CellCursor(Board board) const { return m_cellCursor[static_cast<size_t>(board)]; }
    // Moves a board's cell cursor (held inside the grid) and the pointer with it.
    void MoveCellCursor(Board board, Cell cell);
    void OnBoardKey(Board board, BoardKey key);
    // Keys 1 to 5: a press on ship `ship` wherever it lies, then a move to the
    // own board's cell cursor, so the ship's first cell lies under it.
    void PickUpShipByKey(int ship);
    // A move to a cell's centre, then a left press and release there.
    void ClickCell(Board board, Cell cell);
    // True while a ship is picked up and not yet dropped.
    bool HoldsShip() const;
    // The ship (0 to 4) known to lie at a cell: the own fleet on the own
    // board, a revealed fleet on the target's; -1 for none.
    int ShipAt(Board board, Cell cell) const;

    IGamePlatform& Platform() { return m_platform; }

    // Bit i: ship i of the roster member of that name sank in this match.
    uint8_t SunkShipsOf(const std::string& name) const;
    // Whether the roster member of that name said "ready" in this match.
    bool IsReady(const std::string& name) const;

    // What the others read of the match; they change it only by the
    // commands above.
    // The room and the roster: every member in the room, the roster first
    // once it is set, and how many of them are on it.
    const PlayerList& Players() const { return m_listPlayers; }
    int RosterSize() const { return m_nPlayers; }
    bool RosterSet() const { return m_bRosterSet; }
    int ReadyCount() const { return m_nReadyCount; }
    int OutCount() const { return m_nOutCount; }

    // This instance's player, from the launch tokens and the roster.
    const std::string& OwnName() const { return m_strPlayerName; }
    bool IsOwner() const { return m_bOwner; }
    // This instance's player owns the battle now: named by the host, the
    // first to start under a host that names nobody, or passed the battle
    // by an owner who left.
    bool OwnsBattle() const { return IsOwnerName(m_strPlayerName); }
    int32_t HostWindow() const { return m_hHostWnd; }
    int OwnPosition() const { return m_nOwnIndex; }

    // The phase: the lobby until a roster is set, placement until every
    // player is ready, the battle until a winner is declared.
    enum class Phase { Lobby, Placement, Battle, Over };
    Phase CurrentPhase() const {
        return !m_bRosterSet ? Phase::Lobby
               : m_bGameOver ? Phase::Over
               : m_bBattleOn ? Phase::Battle
                             : Phase::Placement;
    }
    bool OwnReady() const { return m_bReady; }
    bool BattleOn() const { return m_bBattleOn; }
    int Turn() const { return m_nTurn; }
    bool ShotPending() const { return m_bShotPending; }
    bool GameOver() const { return m_bGameOver; }
    // Counts every reset and adopted roster: a new value is a new match or none.
    uint32_t MatchSerial() const { return m_nMatch; }
    // The selected player may not be shot at.
    bool TargetBlocked() const { return m_bTargetBlocked; }

    // Boards and the own fleet: a ship's bit (ShipType::placedBit) is set
    // once it lies on the own board; the grab edges are where the held ship
    // was taken, from its sides.
    const BoardStore& Boards() const { return m_boards; }
    const std::array<ShipSlot, kShipCount>& Ships() const { return m_ships; }
    uint32_t PlacedMask() const { return m_nPlacedMask; }
    Rect GrabEdges() const { return {m_grabLeft, m_grabTop, m_grabRight, m_grabBottom}; }

    // What the window shows besides.
    const std::string& Status() const { return m_strStatus; }
    // The status line as a screen reader hears it: the clock's countdown
    // once, at its first second, not at every second after.
    const std::string& SpokenStatus() const {
        return m_strStatus == m_strCountdownLine ? m_strCountdownSpoken : m_strStatus;
    }
    int32_t GridSize() const { return m_nGridSize; }
    int32_t CellSize() const { return m_nCellSize; }
    bool SoundOn() const { return m_bSoundOn; }
    // The pictures loaded for the three shot results.
    struct MarkPictures {
        int hit;
        int miss;
        int wreck;

        // Zero for codes that show no mark.
        int For(uint8_t code) const {
            switch (code) {
                case CELL_HIT:
                    return hit;
                case CELL_MISS:
                    return miss;
                case CELL_WRECK:
                    return wreck;
                default:
                    return 0;
            }
        }
    };
    MarkPictures Marks() const { return {m_bmpHit, m_bmpMiss, m_bmpWreck}; }
    const std::string& ChatLine() const { return m_strChat; }

private:
    // Tests only (tests/support/engine_probe.h): a state no short match
    // reaches, set by hand.
    friend struct EngineProbe;

    // Every ship picture is smaller; only its own pixels reach the frame.
    static constexpr int kShipCopySize = 100;

    PlayerList m_listPlayers;
    std::string m_strChat;
    // Loads a ship's picture for its orientation.
    void LoadShipPicture(int ship);
    // The own board and position move to `to`; the board left is open water.
    // A position past the store has no board: the fleet goes back to the
    // dock.
    void MoveOwnBoard(int to);

    // Placement helpers.
    // Drops every flagged ship; false when one found no room and went back
    // to where it lay before.
    bool DropFlaggedShips(int32_t x, int32_t y);
    // Lays a ship on the own board along the run that starts at `first`.
    void LayShip(int ship, Cell first, bool horizontal);
    // Ends any drag as the fleet freezes: a held ship goes back to where it lay.
    void ReturnHeldShips();
    // Takes every ship off the own board and back to its dock place.
    void ReturnFleetToDock();
    // The fleet may still be moved: not yet declared, not in the battle, and
    // there is an own board to lay it on.
    bool FleetCanMove() const {
        return !m_bReady && !m_bBattleOn && BoardStore::Contains(m_nOwnIndex, 0, 0);
    }
    // One random try for a ship: three draws and a drop; true when it landed.
    bool DropShipAtRandom(int ship);
    void Repaint() { m_platform.Invalidate(); }

    // Authority: whether the sender may send this now.
    // A refused command changes nothing but, at most once a second per
    // sender, one grey line naming it.
    bool Admit(HostRoute route, const std::string& sender, const HostCommand& command);
    bool Refuse(const std::string& sender, const char* keyword, const std::string& reason);
    bool IsOwnerName(const std::string& name) const;
    // The owner left: the next member still present, in list order, owns it.
    void PassOwnership(int leftAt);
    // The commands of the owner, for an instance that has just become it.
    void OfferOwnerCommands();
    // The first roster position holding the name, or -1.
    int RosterPosition(const std::string& name) const;
    bool AdmitFire(const std::string& sender, const FireCommand& fire);
    bool AdmitStatus(const std::string& sender, const StatusCommand& status);
    bool AdmitSunk(const std::string& sender, const SunkCommand& sunk);
    bool AdmitOut(const std::string& sender);
    // A lie the public commands disprove: the red verdict line, once per
    // player and match, on every instance.
    // False when the player was judged already.
    bool JudgeOnRecord(const std::string& name, const std::string& fault);
    // The defender that sank its last ship and did not say "out" is out all
    // the same, judged for it.
    void CloseAnswers();
    // The player at `position` is out; `name` goes in the line.
    void PutOut(int position, const std::string& name);
    // A match begins or ends: nothing of the last one's shots is owed.
    void ForgetShots();
    // Runs when the room has waited long enough for an owed answer.
    void OnAnswerOverdue(uint32_t shot);
    // Writes the winner line when one roster member is left in the game.
    bool DeclareWinnerIfLast();
    // The status line names the player on turn.
    void ShowTurnLine();
    // An owed answer is slow: the others see whom the room waits for.
    void OnAnswerSlow(uint32_t shot);
    // Waits for an owed answer: first the slow mark, then the overdue one.
    void WaitForAnswer(uint32_t shot);
    // The one platform timer serves the owed answers' waits and the clock.
    void SetAnswerWake(int milliseconds, std::function<void()> onDue);
    void ArmTimer();
    void OnTimerDue();
    // The clock follows what the room waits for now: a fresh wait when
    // `fresh`, or when whom or what it waits for changed.
    void ClockFollows(bool fresh);
    void ScheduleClock();
    void OnClockDue();
    // Where this instance stands among those who send the late player's
    // "timeout": 0 for the owner, then the list in order; -1: never.
    int TimeoutRank(const std::string& late) const;

    // Hints, one per moment something is up to the player.
    void WriteHint(const std::string& text);
    // Before a match: the owner starts it, a member waits for the owner.
    void HintLobby();
    void HintPlacement();
    // The own turn without a confirmed target: at most once a turn.
    void HintTurn();
    void HintOutcome(int winner);
    // Judges one shot at the own board after its pause.
    void JudgeIncomingShot(uint8_t row, uint8_t column);

    // Fair play helpers.
    void SendFleetCommitment();
    // What the ledger learns of a received text, before its branch runs.
    void NoteForFairPlay(HostRoute route, const std::string& sender, const HostCommand& command);
    // The winner line is written: the own reveal goes out.
    void OnMatchWon();
    // A reset or a new roster ends the match; whoever was not judged is named.
    void CloseFairPlayMatch();
    // The own commitment, handed over in the match so far to a game that
    // restarted: its kept fleet and salts back, when they re-derive it.
    void RestoreOwnFleet(const std::string& payload);
    // An own answer in the match so far, given before a restart: the own
    // board takes it as the judgement did then.
    void AdoptOwnAnswer(int row, int column);
    // The own "cells" as the room relayed them, against the own commitment.
    void CheckOwnCells(const std::string& payload);
    bool OnFairPlayRoster(const std::string& name) const;
    // The opening of a cell of the own board for its "status"; empty without
    // a cell commitment.
    std::string OwnOpening(int row, int column, bool sinks) const;
    // The player whose "status" opens its cell wrongly is judged at once.
    void CheckOpening(const std::string& name, const StatusCommand& status);
    // Why a "sunk" of ship `ship` does not open its committed cells, or nothing.
    std::optional<std::string> SunkProofFault(const std::string& name, int ship,
                                              const std::vector<Cell>& cells, Cell sinking);
    void DrawCoordinates(ICanvas& canvas) const;
    // The revealed ships not sunk, on the target grid.
    void DrawRevealedShips(ICanvas& canvas, int position) const;

    std::array<Cell, 2> m_cellCursor{};
    IGamePlatform& m_platform;
    StdRandomSource m_stdRandom;
    IRandomSource* m_pRandom = &m_stdRandom;
    ColorRef m_nLogColor = LOG_CHAT_OWN;
    bool m_bHostUnreachableShown = false;
    IFairPlayCrypto* m_pFairPlay = nullptr;
    FairPlayLedger m_fairPlayLedger;
    // What the own reveal will carry, from the commitment until it is sent.
    std::optional<FleetReveal> m_ownReveal;
    // The own cell commitment, while the match lasts.
    std::optional<OwnCells> m_ownCells;
    MatchSecretKeeper m_secretKeeper;
    // Restarted mid-match without its kept fleet: it watches, never answers
    // or fires, until the match ends.
    bool m_ownFleetLost = false;

    // Who owns the battle: as the host names it, or, under a host that names
    // nobody, the sender of the first "start"; passed on when it leaves.
    std::optional<std::string> m_strReportedOwner;
    // The host named an owner before it relayed any command: its "[OWNER]"
    // texts are its own. Otherwise "[OWNER]" is just a member's name.
    bool m_bHostNamesOwner = false;
    bool m_bCommandSeen = false;
    // Each roster member of this match, by name: what every instance has
    // seen of it.
    struct RosterRecord {
        std::string name;
        bool ready = false;
        uint8_t sunkMask = 0;  // bit i: ship i has sunk
    };
    std::vector<RosterRecord> m_roster;
    RosterRecord* Record(const std::string& name);
    // The shot the room waits on: fired, and its "status" not yet in.
    struct RoomShot {
        std::string shooter;
        std::string target;
        int row = 0;
        int column = 0;
        bool repeat = false;  // the cell was shot before
    };
    std::optional<RoomShot> m_roomShot;
    // The defender whose "status" came last: a hit may be followed by its
    // "sunk", the last "sunk" must be followed by its "out".
    struct Answering {
        std::string defender;
        int row = 0;
        int column = 0;
        bool mayBeSunk = false;
        bool owesOut = false;
    };
    std::optional<Answering> m_answering;
    uint32_t m_nShotSerial = 0;
    // Names already judged on the public record this match.
    std::vector<std::string> m_judgedOnRecord;
    // When each sender was last told of a refusal (milliseconds).
    std::vector<std::pair<std::string, int64_t>> m_lastRefusal;
    // A shot at the own board, judged when its pause ends; one that arrives
    // while another's pause runs waits for it, the latest taking its place.
    struct QueuedShot {
        uint8_t row;
        uint8_t column;
        uint32_t match;
    };
    std::optional<QueuedShot> m_pausedShot;
    std::optional<QueuedShot> m_queuedShot;
    // The pause that precedes the judgement of an incoming shot, and its end.
    void PauseBeforeJudging(QueuedShot shot);
    void OnPauseEnd();
    // Counts every reset and adopted roster, so a judgement knows its match.
    uint32_t m_nMatch = 0;
    // When the winner line was written.
    int64_t m_nWonAtMs = -1;
    TurnClock m_clock;
    TurnClock::Settings m_clockTimes;
    int m_nTurnSeconds = kDefaultTurnSeconds;
    int m_nRoomTurnSeconds = kDefaultTurnSeconds;
    int64_t m_nAnswerWakeMs = -1;
    std::function<void()> m_answerWake;
    int64_t m_nClockWakeMs = -1;
    // The wait whose countdown was announced, and whose "timeout" went out.
    uint32_t m_nCountdownStep = 0;
    std::string m_strCountdownLine;
    std::string m_strCountdownSpoken;
    uint32_t m_nTimeoutStep = 0;
    // Off until the platform turns them on: a computer player reads no log.
    bool m_bHints = false;
    bool m_bTurnHinted = false;
    bool m_bShotLog = true;
    bool m_bCoordinates = false;
    // A refused click on the target said why; again after a new selection.
    bool m_bTargetHinted = false;
    // The last lobby hint, so a repeated report does not repeat it.
    std::string m_strLobbyHint;
};

}  // namespace ironwake
