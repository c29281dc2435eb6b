#include <vector>

#include "engine/game_dlg.h"
#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/host_text.h"
#include "res/resource_ids.h"

namespace ironwake {
namespace {

// The owner is told why the battle did not start; peers see nothing.
constexpr const char* kTooManyPlayers =
    "The battle cannot start: at most 50 players can take part.\r\n";
constexpr const char* kRosterTooLong =
    "The battle cannot start: the player list is too long to send to the chat host.\r\n";
constexpr const char* kRosterNotSent =
    "The battle cannot start: the chat host could not be reached.\r\n";

}  // namespace

void CGameDlg::StartBattle() {
    if (!OwnsBattle()) {
        return;
    }
    std::vector<std::string> names;
    for (const auto& entry : m_match.m_listPlayers.Entries()) {
        names.push_back(entry.text);
    }
    // Every instance refuses a roster the board store cannot hold, so such a
    // roster would start nothing anywhere.
    if (names.size() > static_cast<size_t>(BoardStore::kBoards)) {
        AppendLog(LOG_EVENT, kTooManyPlayers);
        return;
    }
    const std::string body = BuildCommand(CommandStart(names));

    m_match.m_bRosterSet = true;
    m_platform.EnableMenuItem(ID_GAME_START, false);
    if (!SendToHost(body)) {
        // Nothing went out: the owner stays in the lobby and may try again.
        m_match.m_bRosterSet = false;
        m_platform.EnableMenuItem(ID_GAME_START, true);
        bool tooLong = ComposeEnvelope(m_match.m_strHostTag, body).size() > kMaxHostTextBytes;
        AppendLog(LOG_EVENT, tooLong ? kRosterTooLong : kRosterNotSent);
        return;
    }
    // Every instance runs the match on the owner's turn time.
    SendToHost(BuildCommand(CommandClock(m_match.m_nTurnSeconds)));
}

void CGameDlg::OnHostStart(const std::string& /*sender*/, const StartCommand& start) {
    const int32_t size = start.size;
    // A roster without a board for every position cannot be played; all
    // instances ignore it alike.
    if (size < 0 || size > BoardStore::kBoards) {
        return;
    }
    m_match.m_nPlayers = size;
    m_match.m_listPlayers.Clear();
    ++m_match.m_nMatch;
    m_match.ForgetShots();
    m_match.m_clock.Stop();
    // Until the owner's "clock" that follows, or from an owner that sends none.
    m_match.m_nRoomTurnSeconds = kDefaultTurnSeconds;
    m_match.m_roster.clear();
    m_match.m_judgedOnRecord.clear();
    m_match.m_nWonAtMs = -1;
    const int ownBefore = m_match.m_nOwnIndex;
    bool named = false;
    for (int p = 0; p < size; ++p) {
        std::string name = start.names[static_cast<size_t>(p)];
        if (m_match.Record(name) == nullptr) {
            m_match.m_roster.push_back({name});
        }
        if (EqualsNoCase(name, m_match.m_strPlayerName)) {
            m_match.m_nOwnIndex = static_cast<uint8_t>(p);
            named = true;
        }
        m_match.m_listPlayers.Append(std::move(name), 0);
    }
    // A member the roster leaves out (one who entered as the owner started)
    // watches from the first position past it. Keeping its old position, or
    // any position on the roster, would make it the player listed there: on
    // that player's turn it could shoot, its shot would pass the turn on, and
    // it would take that player's results for its own. Past a roster of 50
    // the store has no board, and the watcher has none.
    if (!named) {
        m_match.m_nOwnIndex = static_cast<uint8_t>(size);
    }
    // A "start" is adopted in any phase, also over ships already placed; the
    // own board goes with the own position, or the fleet would be left on a
    // board that now belongs to someone else.
    const int ownAfter = m_match.m_nOwnIndex;
    m_match.m_nOwnIndex = static_cast<uint8_t>(ownBefore);
    MoveOwnBoard(ownAfter);
    m_match.m_listPlayers.Select(0);
    m_platform.PlayerListChanged();

    // Results, readies and outs of an earlier match can reach the owner after
    // its own reset but the others before theirs; a new roster starts them
    // all from the same count.
    m_match.m_nTurn = 0;
    m_match.m_nReadyCount = 0;
    m_match.m_nOutCount = 0;

    m_match.m_bRosterSet = true;
    // A "start" after the own "ready" or in the battle reopens nothing: the
    // button would be there to press and do nothing.
    m_platform.EnableControl(IDC_RANDOM, FleetCanMove());
    m_platform.EnableMenuItem(ID_GAME_PLAY_AGAIN, false);
    m_match.m_strStatus = "Waiting for all players ready.";
    HintPlacement();
    Repaint();
}

void CGameDlg::MoveOwnBoard(int to) {
    const int from = m_match.m_nOwnIndex;
    m_match.m_nOwnIndex = static_cast<uint8_t>(to);
    if (to == from) {
        return;
    }
    const bool fromBoard = BoardStore::Contains(from, 0, 0);
    const bool toBoard = BoardStore::Contains(to, 0, 0);
    for (int row = 0; row < BoardStore::kSide; ++row) {
        for (int column = 0; column < BoardStore::kSide; ++column) {
            // Coming from no board, the fleet lies in the dock: whatever the
            // new board held was someone else's.
            const uint8_t code = fromBoard ? m_match.m_boards.Cell(from, row, column) : CELL_WATER;
            if (toBoard) {
                m_match.m_boards.SetCell(to, row, column, code);
            }
            if (fromBoard) {
                m_match.m_boards.SetCell(from, row, column, CELL_WATER);
            }
        }
    }
    // A position without a board holds no fleet.
    if (!toBoard) {
        ReturnFleetToDock();
    }
}

void CGameDlg::DeclareReady() {
    if (!m_match.MayDeclareReady()) {
        return;
    }
    // A ship still held would otherwise land wherever the button comes up,
    // after the fleet was declared, or over the hits it takes in the battle.
    ReturnHeldShips();
    m_match.DeclareReady();
    m_platform.EnableControl(IDC_READY, false);
    m_platform.EnableControl(IDC_RANDOM, false);
}

void CGameDlg::OnHostReady(const std::string& sender, const std::string& /*payload*/) {
    if (Match::RosterRecord* record = m_match.Record(sender)) {
        record->ready = true;
    }
    ++m_match.m_nReadyCount;
    SetLogColor(LOG_EVENT);
    m_platform.LogInsertAtEnd(m_nLogColor, sender + " is ready.\r\n");
    if (m_match.m_nReadyCount == m_match.m_nPlayers) {
        m_match.m_bBattleOn = true;
        ReturnHeldShips();
        m_platform.LogInsertAtEnd(m_nLogColor, "All players ready. Game starting.\r\n");
        m_match.m_strStatus = "All players ready.  Game Starting.";
        TargetWhatIsShown();
        m_match.ClockFollows(true);
    }
    m_platform.LogScrollToEnd();
    HintTurn();
    Repaint();
}

void CGameDlg::OnHostReset(const std::string& /*sender*/, const std::string& /*payload*/) {
    // The owner reset when it sent the command.
    if (!OwnsBattle()) {
        // After a win the outcome line already said who starts the next one.
        const bool afterWin = m_match.m_bGameOver;
        ResetGame();
        if (!afterWin) {
            HintLobby();
        }
    }
    Repaint();
}

}  // namespace ironwake
