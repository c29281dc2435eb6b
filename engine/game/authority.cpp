// Who may send what, and when. Any room member can send any command, so each
// instance applies one only when its sender may send it at that moment, and
// judges at once the answers the public record already disproves.
#include <algorithm>
#include <array>

#include "engine/game_dlg.h"
#include "fairplay/fair_play_ledger.h"
#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/dispatch_route.h"
#include "protocol/host_text.h"
#include "res/resource_ids.h"

namespace ironwake {
namespace {

// How long an owed answer may take before the others see whom they wait for,
// and before the log says so with what to do.
constexpr int kAnswerSlowMs = 10000;
constexpr int kAnswerWaitMs = 30000;

// Whether the cells lie side by side along one row or one column.
bool InOneLine(std::vector<Cell> cells) {
    std::sort(cells.begin(), cells.end());
    bool alongRow = true;
    bool alongColumn = true;
    for (size_t j = 1; j < cells.size(); ++j) {
        alongRow =
            alongRow && cells[j].row == cells[0].row && cells[j].column == cells[j - 1].column + 1;
        alongColumn = alongColumn && cells[j].column == cells[0].column &&
                      cells[j].row == cells[j - 1].row + 1;
    }
    return alongRow || alongColumn;
}

}  // namespace

void CGameDlg::OnHostOwner(const std::string& /*sender*/, const std::string& payload) {
    m_match.m_strReportedOwner = payload;
    OfferOwnerCommands();
    HintLobby();
}

void CGameDlg::OfferOwnerCommands() {
    if (!OwnsBattle()) {
        return;
    }
    m_platform.EnableMenuItem(ID_GAME_RESET, true);
    if (!m_match.m_bRosterSet) {
        m_platform.EnableMenuItem(ID_GAME_START, true);
    }
    if (m_match.m_bGameOver) {
        m_platform.EnableMenuItem(ID_GAME_PLAY_AGAIN, true);
    }
}

void CGameDlg::PassOwnership(int leftAt) {
    const int count = m_match.m_listPlayers.Count();
    if (count == 0) {
        m_match.m_strReportedOwner.reset();
        return;
    }
    // The list is in the same order at every instance, so all pick the same.
    const std::string next = m_match.m_listPlayers.Text(leftAt < count ? leftAt : 0);
    m_match.m_strReportedOwner = next;
    AppendLog(LOG_ROOM, WithoutControlBytes(next) + " now owns the battle.\r\n");
    OfferOwnerCommands();
}

void CGameDlg::OnHostCheckStatusError(const std::string& sender, const std::string& /*payload*/) {
    m_match.OnHostCheckStatusError(sender);
}

void CGameDlg::PlayerOut(int position) {
    m_platform.PlayerListChanged();
    if (m_match.m_listPlayers.Selection() == position) {
        m_match.m_bTargetBlocked = true;
    }
    TargetWhatIsShown();
}

void CGameDlg::Won(int winner) {
    if (OwnsBattle()) {
        m_platform.EnableMenuItem(ID_GAME_PLAY_AGAIN, true);
    }
    HintOutcome(winner);
}

}  // namespace ironwake
