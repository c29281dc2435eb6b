// Fair play, which the match keeps: the window passes its commands on.
#include "engine/game_dlg.h"
#include "res/resource_ids.h"

namespace ironwake {

void CGameDlg::SetFairPlayCrypto(IFairPlayCrypto* crypto) {
    m_match.SetFairPlayCrypto(crypto);
}

void CGameDlg::SetMatchSecretStore(IMatchSecretStore* store) {
    m_match.SetMatchSecretStore(store);
}

// The match decides first: when it lays nothing, the window and its buttons stay as they were.
// Otherwise the laid fleet is shown and both placement buttons go off, as the fleet is already
// down.
void CGameDlg::LayKeptFleet() {
    if (!m_match.LayKeptFleet()) {
        return;
    }
    ShowFleetAsLaid();
    m_platform.EnableControl(IDC_READY, false);
    m_platform.EnableControl(IDC_RANDOM, false);
    Repaint();
}

const RevealedFleet* CGameDlg::RevealedFleetAt(int position) const {
    return m_match.RevealedFleetAt(position);
}

// The payload goes on as raw text together with its sender, so reading and judging it is left to
// the match.
void CGameDlg::OnHostCommit(const std::string& sender, const std::string& payload) {
    m_match.OnHostCommit(sender, payload);
}

void CGameDlg::OnHostReveal(const std::string& sender, const std::string& payload) {
    m_match.OnHostReveal(sender, payload);
}

void CGameDlg::OnHostCells(const std::string& sender, const std::string& payload) {
    m_match.OnHostCells(sender, payload);
}

}  // namespace ironwake
