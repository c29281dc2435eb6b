#pragma once
// The game window: it owns the match and shows it (placement, targeting,
// hints, chat, the log and the frame), with no toolkit in sight.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/log_palette.h"
#include "match/match.h"
#include "match/random_source.h"
#include "protocol/host_command.h"

namespace ironwake {

enum class HostRoute;

class CGameDlg : private MatchPort, private MatchListener {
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
    void DispatchHostMessage(const std::string& sender, const std::string& payload);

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

    static constexpr int kDefaultTurnSeconds = Match::kDefaultTurnSeconds;
    // The turn time this instance sends when it owns the battle (Options),
    // in seconds; 0: no limit.
    void SetTurnTime(int seconds);
    int TurnTime() const { return m_match.TurnTime(); }
    // The turn time the room runs on: the owner's, as it said at the start.
    int RoomTurnTime() const { return m_match.RoomTurnTime(); }
    // The clock's other times; only tests and test runs change them.
    void SetClockTimes(const TurnClock::Settings& times);
    const TurnClock& Clock() const { return m_match.Clock(); }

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
    int RevealsTaken() const { return m_match.Ledger().RevealsTaken(); }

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
    bool HintsOn() const { return m_hints; }
    // A log line for every shot's result; on unless turned off.
    void SetShotLogOn(bool on);
    void OnShotLogOn();
    bool ShotLogOn() const { return m_shotLog; }
    // The columns' letters and the rows' numbers around both grids; off
    // unless turned on.
    void SetCoordinatesOn(bool on);
    void OnCoordinatesOn();
    bool CoordinatesOn() const { return m_coordinates; }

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

    // The match the window shows.
    const Match& CurrentMatch() const { return m_match; }
    // Bit i: ship i of the roster member of that name sank in this match.
    uint8_t SunkShipsOf(const std::string& name) const { return m_match.SunkShipsOf(name); }
    // Whether the roster member of that name said "ready" in this match.
    bool IsReady(const std::string& name) const { return m_match.IsReady(name); }

    // What the others read of the match; they change it only by the
    // commands above.
    // The room and the roster: every member in the room, the roster first
    // once it is set, and how many of them are on it.
    const PlayerList& Players() const { return m_match.Players(); }
    int RosterSize() const { return m_match.State().m_nPlayers; }
    bool RosterSet() const { return m_match.State().m_bRosterSet; }
    int ReadyCount() const { return m_match.State().m_nReadyCount; }
    int OutCount() const { return m_match.State().m_nOutCount; }

    // This instance's player, from the launch tokens and the roster.
    const std::string& OwnName() const { return m_match.Launch().m_strPlayerName; }
    bool IsOwner() const { return m_match.Launch().m_bOwner; }
    // This instance's player owns the battle now: named by the host, the
    // first to start under a host that names nobody, or passed the battle
    // by an owner who left.
    bool OwnsBattle() const { return m_match.OwnsBattle(); }
    int32_t HostWindow() const { return m_match.Launch().m_hHostWnd; }
    int OwnPosition() const { return m_match.State().m_nOwnIndex; }

    // The phase: the lobby until a roster is set, placement until every
    // player is ready, the battle until a winner is declared.
    using Phase = Match::Phase;
    Phase CurrentPhase() const { return m_match.CurrentPhase(); }
    bool OwnReady() const { return m_match.State().m_bReady; }
    bool BattleOn() const { return m_match.State().m_bBattleOn; }
    int Turn() const { return m_match.State().m_nTurn; }
    bool ShotPending() const { return m_match.State().m_bShotPending; }
    bool GameOver() const { return m_match.State().m_bGameOver; }
    // Counts every reset and adopted roster: a new value is a new match or none.
    uint32_t MatchSerial() const { return m_match.MatchSerial(); }
    // The selected player may not be shot at.
    bool TargetBlocked() const { return m_match.State().m_bTargetBlocked; }

    // Boards and the own fleet: a ship's bit (ShipType::placedBit) is set
    // once it lies on the own board; the grab edges are where the held ship
    // was taken, from its sides.
    const BoardStore& Boards() const { return m_match.State().m_boards; }
    const std::array<ShipSlot, kShipCount>& Ships() const { return m_match.State().m_ships; }
    uint32_t PlacedMask() const { return m_match.State().m_nPlacedMask; }
    Rect GrabEdges() const {
        return {m_match.State().m_grabLeft, m_match.State().m_grabTop, m_match.State().m_grabRight,
                m_match.State().m_grabBottom};
    }

    // What the window shows besides.
    const std::string& Status() const { return m_match.State().m_strStatus; }
    // The status line as a screen reader hears it: the clock's countdown
    // once, at its first second, not at every second after.
    const std::string& SpokenStatus() const { return m_match.SpokenStatus(); }
    int32_t GridSize() const { return m_match.State().m_nGridSize; }
    int32_t CellSize() const { return m_match.State().m_nCellSize; }
    bool SoundOn() const { return m_match.State().m_bSoundOn; }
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
    MarkPictures Marks() const {
        return {m_match.State().m_bmpHit, m_match.State().m_bmpMiss, m_match.State().m_bmpWreck};
    }
    const std::string& ChatLine() const { return m_strChat; }

private:
    // Every ship picture is smaller; only its own pixels reach the frame.
    static constexpr int kShipCopySize = 100;

    std::string m_strChat;
    // Loads a ship's picture for its orientation.
    void LoadShipPicture(int ship);

    // Placement helpers.
    // Drops every flagged ship; false when one found no room and went back
    // to where it lay before.
    bool DropFlaggedShips(int32_t x, int32_t y);
    // Lays a ship on the own board along the run that starts at `first`.
    void LayShip(int ship, Cell first, bool horizontal);
    // Where a ship laid from `first` is drawn, in client pixels.
    Rect LaidShipRect(int ship, Cell first, bool horizontal) const;
    // Ends any drag as the fleet freezes: a held ship goes back to where it lay.
    void ReturnHeldShips();
    // Takes every ship off the own board and back to its dock place.
    void ReturnFleetToDock();
    // The fleet may still be moved: not yet declared, not in the battle, and
    // there is an own board to lay it on.
    bool FleetCanMove() const {
        const GameState& state = m_match.State();
        return !state.m_bReady && !state.m_bBattleOn &&
               BoardStore::Contains(state.m_nOwnIndex, 0, 0);
    }

    // The match's port and listener.
    bool PostCommand(const std::string& body) override { return SendToHost(body); }
    int64_t NowMs() const override { return m_platform.MonotonicMs(); }
    void StartTimer(int milliseconds, std::function<void()> onDue) override;
    void StartPauseTimer(int milliseconds, std::function<void()> onEnd) override;
    void LogLine(Line kind, const std::string& text) override;
    void PlaySound(int resourceId) override { PlayGameSound(resourceId); }
    void Repaint() override { m_platform.Invalidate(); }
    void Reached(Moment moment, int position) override;
    void ChatReceived(const std::string& sender, const std::string& payload) override {
        OnHostChat(sender, payload);
    }
    // The window's part in the match's moments.
    void PlayerOut(int position);
    void ShotAnswered();
    void BattleBegins();
    void RosterAdopted();
    void Won(int winner);
    // A restarted game's kept fleet, laid where it lay and frozen.
    void LayKeptFleet();
    // Each ship drawn where the match lays it, or in the dock.
    void ShowFleetAsLaid();
    void BattleClosedUp();
    void OwnerNamed();
    void ResetByOwner(bool afterWin);
    // The window's part of a reset: the controls, the pointer, the fleet
    // drawn back in the dock.
    void ResetView();

    // The commands of the owner, for an instance that has just become it.
    void OfferOwnerCommands();
    // Hints, one per moment something is up to the player.
    void WriteHint(const std::string& text);
    // Before a match: the owner starts it, a member waits for the owner.
    void HintLobby();
    void HintPlacement();
    // The own turn without a confirmed target: at most once a turn.
    void HintTurn();
    void HintOutcome(int winner);
    void DrawCoordinates(ICanvas& canvas) const;
    // The revealed ships not sunk, on the target grid.
    void DrawRevealedShips(ICanvas& canvas, int position) const;

    std::array<Cell, 2> m_cellCursor{};
    IGamePlatform& m_platform;
    Match m_match;
    StdRandomSource m_stdRandom;
    IRandomSource* m_random = &m_stdRandom;
    ColorRef m_logColour = LOG_CHAT_OWN;
    bool m_hostUnreachableShown = false;
    // Off until the platform turns them on: a computer player reads no log.
    bool m_hints = false;
    bool m_turnHinted = false;
    bool m_shotLog = true;
    bool m_coordinates = false;
    // A refused click on the target said why; again after a new selection.
    bool m_targetHinted = false;
    // The last lobby hint, so a repeated report does not repeat it.
    std::string m_lobbyHint;
};

}  // namespace ironwake
