#include <optional>
#include <utility>
#include <vector>

#include "engine/game_dlg.h"
#include "model/shot_judgement.h"
#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "res/resource_ids.h"

namespace ironwake {
namespace {

constexpr int kShotPauseMs = 2000;

bool FleetIsGone(const GameState& state) {
    for (int i = 0; i < kShipCount; ++i) {
        if (!IsSunk(i, state.m_ships[static_cast<size_t>(i)].nHits)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void CGameDlg::FireAt(int32_t x, int32_t y) {
    // The grid's left and top border lines belong to no cell.
    if (x <= m_nCellSize + TARGET_OFFSET_X || y <= m_nCellSize) {
        return;
    }
    FireAtCell(
        Cell{(y - m_nCellSize) / m_nCellSize, (x - m_nCellSize - TARGET_OFFSET_X) / m_nCellSize});
}

void CGameDlg::FireAtCell(Cell cell) {
    if (!m_bBattleOn || m_nTurn != m_nOwnIndex || m_ownFleetLost) {
        return;
    }
    const int column = cell.column;
    const int row = cell.row;
    const bool onGrid = column >= 0 && row >= 0 && column < m_nGridSize && row < m_nGridSize;
    const int target = m_listPlayers.Selection();
    if (onGrid && !m_bShotPending && !m_bGameOver &&
        (target == PlayerList::kNone || m_bTargetBlocked) && !m_bTargetHinted) {
        // Said once, whether hints are on or not: the click was not lost.
        m_bTargetHinted = true;
        AppendLog(LOG_HINT,
                  "Pick whom to fire at in the player list first (click a name, or "
                  "Enter on it).\r\n");
    }
    if (target == PlayerList::kNone) {
        return;
    }
    if (m_bShotPending || m_bTargetBlocked || m_bGameOver) {
        return;
    }
    if (!onGrid) {
        return;
    }
    if (HoldsShotResult(m_boards.Cell(target, row, column))) {
        return;
    }
    m_bShotPending = true;
    PlayGameSound(IDW_SHOT);
    SendToHost(BuildCommand(CommandFire(m_listPlayers.Text(target), row, column)));
}

void CGameDlg::OnHostFire(const std::string& sender, const FireCommand& fire) {
    m_strStatus = sender + " fires at " + fire.target;
    Repaint();
    if (EqualsNoCase(fire.target, m_strPlayerName)) {
        // Admitted, so on the board.
        ResolveIncomingShot(static_cast<uint8_t>(fire.row), static_cast<uint8_t>(fire.column));
    }
}

void CGameDlg::ResolveIncomingShot(uint8_t row, uint8_t column) {
    PlayGameSound(IDW_INCOMING);
    // A shot that comes while another's pause runs waits for it to end: one
    // pause at a time, however many shots a room sends.
    if (m_pausedShot) {
        m_queuedShot = QueuedShot{row, column, m_nMatch};
        return;
    }
    PauseBeforeJudging(QueuedShot{row, column, m_nMatch});
}

void CGameDlg::PauseBeforeJudging(QueuedShot shot) {
    m_pausedShot = shot;
    m_platform.StartPauseTimer(kShotPauseMs, [this] { OnPauseEnd(); });
}

void CGameDlg::OnPauseEnd() {
    if (!m_pausedShot) {
        return;
    }
    const QueuedShot shot = *m_pausedShot;
    // Host texts were handled during the pause, a reset or a departure
    // included, so the own position, board and fleet are read only now. A
    // reset or a new roster ended the match this shot belonged to: judging
    // it would mark the fresh board and move everyone's turn.
    if (shot.match == m_nMatch && m_bBattleOn) {
        JudgeIncomingShot(shot.row, shot.column);
    }
    m_pausedShot.reset();
    if (std::optional<QueuedShot> next = std::exchange(m_queuedShot, std::nullopt)) {
        PauseBeforeJudging(*next);
    }
}

void CGameDlg::JudgeIncomingShot(uint8_t row, uint8_t column) {
    // Any answer for a fleet this game no longer knows would be a lie.
    if (m_ownFleetLost) {
        return;
    }
    const int own = m_nOwnIndex;
    // A cell outside the board reads as water: the shot counts as a miss and
    // the match goes on.
    const ShotJudgement judged = JudgeShot(m_boards.Cell(own, row, column));
    if (judged.result == CELL_MISS) {
        m_boards.SetCell(own, row, column, CELL_MISS);
        SendToHost(BuildCommand(CommandStatus(own, row, column, CELL_MISS) +
                                OwnOpening(row, column, false)));
    } else if (judged.result == CELL_HIT) {
        const int i = judged.ship;
        ShipSlot& ship = m_ships[static_cast<size_t>(i)];
        m_boards.SetCell(own, row, column, CELL_HIT);
        ++ship.nHits;
        const bool sinks = IsSunk(i, ship.nHits);
        SendToHost(BuildCommand(CommandStatus(own, row, column, CELL_HIT) +
                                OwnOpening(row, column, sinks)));
        if (sinks) {
            std::vector<Cell> cells;
            for (int j = 0; j < ShipLength(i); ++j) {
                const Cell& cell = ship.cells[static_cast<size_t>(j)];
                cells.push_back(Cell{cell.row, cell.column});
            }
            SendToHost(BuildCommand(CommandSunk(own, cells)));
        }
    } else {
        SendToHost(BuildCommand(CommandErrorInCheckStatus()));
    }

    if (FleetIsGone(*this)) {
        SendToHost(BuildCommand(CommandOut(own)));
    }
}

}  // namespace ironwake
