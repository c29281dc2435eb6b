// Fair play: a commitment to the own fleet at "Ready!", the fleet revealed
// when the match is won, and every player's answers checked against the fleet
// it revealed. Without a crypto source the instance takes no part.
#include "fairplay/cell_commitment.h"
#include "fairplay/fleet_commitment.h"
#include "match/match.h"
#include "model/shot_judgement.h"
#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/dispatch_route.h"
#include "protocol/host_text.h"

namespace ironwake {
namespace {

// How long after the winner line the reveals may take.
constexpr int64_t kRevealWaitMs = 5000;

}  // namespace

void Match::SetFairPlayCrypto(IFairPlayCrypto* crypto) {
    m_fairPlay = crypto;
}

const RevealedFleet* Match::RevealedFleetAt(int position) const {
    if (m_fairPlay == nullptr || !m_listPlayers.Has(position)) {
        return nullptr;
    }
    return m_fairPlayLedger.Revealed(m_listPlayers.Text(position));
}

bool Match::OnFairPlayRoster(const std::string& name) const {
    const int position = m_listPlayers.Find(name);
    return position >= 0 && position < m_nPlayers;
}

void Match::SendFleetCommitment() {
    m_ownReveal.reset();
    m_ownCells.reset();
    if (m_fairPlay == nullptr) {
        return;
    }
    FleetReveal reveal;
    const FleetSalt salt = m_fairPlay->NewSalt();
    reveal.salt = LowerHex(salt.data(), salt.size());
    for (size_t i = 0; i < m_ships.size(); ++i) {
        // The first cell a drop writes is the top-left one.
        const Cell& first = m_ships[i].cells[0];
        reveal.fleet[i] = {first.row, first.column, m_ships[i].bHorizontal ? 0 : 1};
    }
    const std::string digest = CommitmentDigest(*m_fairPlay, reveal);
    m_port.PostCommand(BuildCommand(CommandCommit(digest)));
    // Every cell too, so that each answer can be proven as it is given.
    OwnCells cells = CommitCells(*m_fairPlay, digest, m_strPlayerName, reveal.fleet);
    for (const std::string& command : CommandsCells(cells.leaves)) {
        m_port.PostCommand(BuildCommand(command));
    }
    m_secretKeeper.Keep(digest, reveal, cells);
    m_ownReveal = std::move(reveal);
    m_ownCells = std::move(cells);
}

void Match::RestoreOwnFleet(const std::string& payload) {
    const std::optional<std::string> digest = ReadCommit(payload);
    if (!digest || m_nOwnIndex >= m_nPlayers) {
        return;
    }
    MatchSecretKeeper::Restored restored =
        m_secretKeeper.Restore(*m_fairPlay, *digest, m_strPlayerName);
    if (!restored.secret) {
        m_ownFleetLost = true;
        m_listener.LogLine(MatchListener::Line::Notice,
                           restored.problem.empty()
                               ? std::string("Your fleet of this match is not kept on this "
                                             "machine: this game only watches.\r\n")
                               : "The fleet kept for this match is not taken (" + restored.problem +
                                     "): this game only watches.\r\n");
        return;
    }
    m_ownReveal = std::move(restored.secret->reveal);
    m_ownCells = std::move(restored.secret->cells);
    // The screen lays the fleet as it lay, then it is frozen as declared.
    m_listener.Reached(MatchListener::Moment::OwnFleetBack, m_nOwnIndex);
    m_bReady = true;
    m_listener.LogLine(MatchListener::Line::Notice,
                       "Your fleet of this match is back: you play on.\r\n");
    m_listener.Repaint();
}

void Match::AdoptOwnAnswer(int row, int column) {
    const int own = m_nOwnIndex;
    // A live answer was judged here already and its cell holds the result.
    if (!m_ownCells || !BoardStore::OnBoard(row, column) ||
        HoldsShotResult(m_boards.Cell(own, row, column))) {
        return;
    }
    const ShotJudgement judged = JudgeShot(m_boards.Cell(own, row, column));
    if (judged.result == CELL_MISS) {
        m_boards.SetCell(own, row, column, CELL_MISS);
    } else if (judged.result == CELL_HIT) {
        m_boards.SetCell(own, row, column, CELL_HIT);
        ++m_ships[static_cast<size_t>(judged.ship)].nHits;
    }
    // The shot was handed over before its answer: its pause judges nothing
    // (no match is numbered 0), and one waiting is dropped.
    if (m_pausedShot && m_pausedShot->row == row && m_pausedShot->column == column) {
        m_pausedShot->match = 0;
    }
    if (m_queuedShot && m_queuedShot->row == row && m_queuedShot->column == column) {
        m_queuedShot.reset();
    }
}

void Match::CheckOwnCells(const std::string& payload) {
    // The own leaves come back as sent, unless a kept fleet taken back after
    // a restart holds other cell salts than those committed to.
    const std::optional<CellsBatch> batch = ReadCells(payload);
    if (!m_ownCells || !batch) {
        return;
    }
    for (size_t i = 0; i < batch->leaves.size(); ++i) {
        const size_t at = static_cast<size_t>(batch->first) + i;
        if (at < m_ownCells->leaves.size() && m_ownCells->leaves[at] == batch->leaves[i]) {
            continue;
        }
        m_ownReveal.reset();
        m_ownCells.reset();
        m_secretKeeper.Forget();
        m_ownFleetLost = true;
        m_listener.LogLine(MatchListener::Line::Notice,
                           "The fleet kept for this match is not taken (its cells do not match "
                           "the commitment the room saw): this game only watches.\r\n");
        return;
    }
}

std::string Match::OwnOpening(int row, int column, bool sinks) const {
    if (!m_ownCells || !BoardStore::OnBoard(row, column)) {
        return {};
    }
    return OpeningFields(OpenCell(*m_ownCells, row, column, sinks));
}

void Match::OnHostCells(const std::string& sender, const std::string& payload) {
    if (m_fairPlay == nullptr || !m_bRosterSet || !OnFairPlayRoster(sender)) {
        return;
    }
    if (EqualsNoCase(sender, m_strPlayerName)) {
        CheckOwnCells(payload);
    }
    m_fairPlayLedger.Cells(m_listPlayers.Text(m_listPlayers.Find(sender)), payload);
}

void Match::CheckOpening(const std::string& name, const StatusCommand& status) {
    if (m_fairPlay == nullptr) {
        return;
    }
    if (std::optional<std::string> fault =
            m_fairPlayLedger.StatusFault(name, status, *m_fairPlay)) {
        JudgeOnRecord(name, *fault);
    }
}

std::optional<std::string> Match::SunkProofFault(const std::string& name, int ship,
                                                 const std::vector<Cell>& cells, Cell sinking) {
    if (m_fairPlay == nullptr) {
        return std::nullopt;
    }
    return m_fairPlayLedger.SunkFault(name, ship, cells, sinking, *m_fairPlay);
}

void Match::NoteForFairPlay(HostRoute route, const std::string& sender,
                            const HostCommand& command) {
    if (m_fairPlay == nullptr) {
        return;
    }
    if (route == HostRoute::Start) {
        // The same test the receipt makes: a roster it refuses starts nothing.
        const int32_t size = std::get<StartCommand>(command).size;
        if (size >= 0 && size <= BoardStore::kBoards) {
            CloseFairPlayMatch();
        }
        return;
    }
    if (!m_bRosterSet) {
        return;
    }
    // Only admitted commands come here: an answer is its sender's own.
    const RosterRecord* record = Record(sender);
    switch (route) {
        case HostRoute::Fire: {
            // Admitted, so on the board.
            const FireCommand& fire = std::get<FireCommand>(command);
            if (OnFairPlayRoster(fire.target)) {
                m_fairPlayLedger.Fire(m_listPlayers.Text(m_listPlayers.Find(fire.target)), fire.row,
                                      fire.column);
            }
            break;
        }
        case HostRoute::Status:
            if (record != nullptr) {
                const StatusCommand& status = std::get<StatusCommand>(command);
                m_fairPlayLedger.Status(record->name, status.row, status.column, status.result);
            }
            break;
        case HostRoute::Sunk:
            if (record != nullptr) {
                m_fairPlayLedger.Sunk(record->name, std::get<SunkCommand>(command));
            }
            break;
        case HostRoute::Out:
            if (record != nullptr) {
                m_fairPlayLedger.Out(record->name);
            }
            break;
        default:
            break;
    }
}

void Match::OnMatchWon() {
    if (m_fairPlay == nullptr) {
        return;
    }
    // The match is won: every answer is in.
    if (m_ownReveal) {
        m_port.PostCommand(BuildCommand(CommandReveal(*m_ownReveal)));
        m_ownReveal.reset();
    }
    m_secretKeeper.Forget();
    for (const std::string& line : m_fairPlayLedger.UncheckedAtEnd()) {
        m_listener.LogLine(MatchListener::Line::Notice, line + "\r\n");
    }
}

void Match::OnHostCommit(const std::string& sender, const std::string& payload) {
    if (m_fairPlay == nullptr || !m_bRosterSet || !OnFairPlayRoster(sender)) {
        return;
    }
    // An own commitment this game did not make, its fleet still in the dock:
    // it restarted since.
    if (EqualsNoCase(sender, m_strPlayerName) && !m_ownReveal && !m_bReady && m_nPlacedMask == 0) {
        RestoreOwnFleet(payload);
    }
    m_fairPlayLedger.Commit(m_listPlayers.Text(m_listPlayers.Find(sender)), payload);
}

void Match::OnHostReveal(const std::string& sender, const std::string& payload) {
    // A reveal before the end would show a fleet that is still being shot at.
    if (m_fairPlay == nullptr || !m_bGameOver || !OnFairPlayRoster(sender)) {
        return;
    }
    std::optional<FairPlayVerdict> verdict = m_fairPlayLedger.Reveal(
        m_listPlayers.Text(m_listPlayers.Find(sender)), payload, *m_fairPlay);
    if (!verdict) {
        return;
    }
    m_listener.LogLine(verdict->fair ? MatchListener::Line::Win : MatchListener::Line::Event,
                       verdict->line + "\r\n");
    if (m_bOwner) {
        m_port.PostCommand(BuildAnnouncement(verdict->line));
    }
    m_listener.Repaint();
}

void Match::CloseFairPlayMatch() {
    m_ownReveal.reset();
    m_ownCells.reset();
    m_secretKeeper.Forget();
    m_ownFleetLost = false;
    if (m_fairPlay == nullptr) {
        return;
    }
    // Reveals leave as the winner line is written; one that has not come a
    // while after it is withheld. A match closed sooner names nobody for it.
    const bool revealsDue = m_wonAtMs >= 0 && m_port.NowMs() - m_wonAtMs >= kRevealWaitMs;
    for (const std::string& line : m_fairPlayLedger.UncheckedAtClose(revealsDue)) {
        m_listener.LogLine(MatchListener::Line::Notice, line + "\r\n");
    }
    m_fairPlayLedger.Clear();
}

}  // namespace ironwake
