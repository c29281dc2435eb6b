// Fair play: a commitment to the own fleet at "Ready!", the fleet revealed
// when the match is won, and every player's answers checked against the fleet
// it revealed. Without a crypto source the instance takes no part.
#include "fairplay/cell_commitment.h"
#include "fairplay/fleet_commitment.h"
#include "match/match.h"
#include "protocol/catalogue.h"
#include "protocol/dispatch_route.h"
#include "protocol/host_text.h"

namespace ironwake {
namespace {

// How long after the winner line the reveals may take.
constexpr int64_t kRevealWaitMs = 5000;

}  // namespace

void Match::SetFairPlayCrypto(IFairPlayCrypto* crypto) {
    m_pFairPlay = crypto;
}

const RevealedFleet* Match::RevealedFleetAt(int position) const {
    if (m_pFairPlay == nullptr || !m_listPlayers.Has(position)) {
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
    if (m_pFairPlay == nullptr) {
        return;
    }
    FleetReveal reveal;
    const FleetSalt salt = m_pFairPlay->NewSalt();
    reveal.salt = LowerHex(salt.data(), salt.size());
    for (size_t i = 0; i < m_ships.size(); ++i) {
        // The first cell a drop writes is the top-left one.
        const Cell& first = m_ships[i].cells[0];
        reveal.fleet[i] = {first.row, first.column, m_ships[i].bHorizontal ? 0 : 1};
    }
    const std::string digest = CommitmentDigest(*m_pFairPlay, reveal);
    m_port.PostCommand(BuildCommand(CommandCommit(digest)));
    // Every cell too, so that each answer can be proven as it is given.
    OwnCells cells = CommitCells(*m_pFairPlay, digest, m_strPlayerName, reveal.fleet);
    for (const std::string& command : CommandsCells(cells.leaves)) {
        m_port.PostCommand(BuildCommand(command));
    }
    m_ownReveal = std::move(reveal);
    m_ownCells = std::move(cells);
}

std::string Match::OwnOpening(int row, int column, bool sinks) const {
    if (!m_ownCells || !BoardStore::OnBoard(row, column)) {
        return {};
    }
    return OpeningFields(OpenCell(*m_ownCells, row, column, sinks));
}

void Match::OnHostCells(const std::string& sender, const std::string& payload) {
    if (m_pFairPlay == nullptr || !m_bRosterSet || !OnFairPlayRoster(sender)) {
        return;
    }
    m_fairPlayLedger.Cells(m_listPlayers.Text(m_listPlayers.Find(sender)), payload);
}

void Match::CheckOpening(const std::string& name, const StatusCommand& status) {
    if (m_pFairPlay == nullptr) {
        return;
    }
    if (std::optional<std::string> fault =
            m_fairPlayLedger.StatusFault(name, status, *m_pFairPlay)) {
        JudgeOnRecord(name, *fault);
    }
}

std::optional<std::string> Match::SunkProofFault(const std::string& name, int ship,
                                                 const std::vector<Cell>& cells, Cell sinking) {
    if (m_pFairPlay == nullptr) {
        return std::nullopt;
    }
    return m_fairPlayLedger.SunkFault(name, ship, cells, sinking, *m_pFairPlay);
}

void Match::NoteForFairPlay(HostRoute route, const std::string& sender,
                            const HostCommand& command) {
    if (m_pFairPlay == nullptr) {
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
    if (m_pFairPlay == nullptr) {
        return;
    }
    // The match is won: every answer is in.
    if (m_ownReveal) {
        m_port.PostCommand(BuildCommand(CommandReveal(*m_ownReveal)));
        m_ownReveal.reset();
    }
    for (const std::string& line : m_fairPlayLedger.UncheckedAtEnd()) {
        m_listener.LogLine(MatchListener::Line::Notice, line + "\r\n");
    }
}

void Match::OnHostCommit(const std::string& sender, const std::string& payload) {
    if (m_pFairPlay == nullptr || !m_bRosterSet || !OnFairPlayRoster(sender)) {
        return;
    }
    m_fairPlayLedger.Commit(m_listPlayers.Text(m_listPlayers.Find(sender)), payload);
}

void Match::OnHostReveal(const std::string& sender, const std::string& payload) {
    // A reveal before the end would show a fleet that is still being shot at.
    if (m_pFairPlay == nullptr || !m_bGameOver || !OnFairPlayRoster(sender)) {
        return;
    }
    std::optional<FairPlayVerdict> verdict = m_fairPlayLedger.Reveal(
        m_listPlayers.Text(m_listPlayers.Find(sender)), payload, *m_pFairPlay);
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
    if (m_pFairPlay == nullptr) {
        return;
    }
    // Reveals leave as the winner line is written; one that has not come a
    // while after it is withheld. A match closed sooner names nobody for it.
    const bool revealsDue = m_nWonAtMs >= 0 && m_port.NowMs() - m_nWonAtMs >= kRevealWaitMs;
    for (const std::string& line : m_fairPlayLedger.UncheckedAtClose(revealsDue)) {
        m_listener.LogLine(MatchListener::Line::Notice, line + "\r\n");
    }
    m_fairPlayLedger.Clear();
}

}  // namespace ironwake
