// Fair play, which the match keeps: the window passes its commands on.
#include "engine/game_dlg.h"

namespace ironwake {

void CGameDlg::SetFairPlayCrypto(IFairPlayCrypto* crypto) {
    m_match.SetFairPlayCrypto(crypto);
}

const RevealedFleet* CGameDlg::RevealedFleetAt(int position) const {
    return m_match.RevealedFleetAt(position);
}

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
