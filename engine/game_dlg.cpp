/*
 * Joins the match to the platform. The match calls back through its port and listener interfaces:
 * timers go straight to the platform, log lines get a colour or are held back, and each moment is
 * turned into the window's own reaction. Pictures and sounds are chosen here from the match's
 * state.
 */
#include "engine/game_dlg.h"

#include <utility>

#include "res/resource_ids.h"

namespace ironwake {

// The match receives this object while it is still being built. Only members declared before
// m_match, such as m_platform, are set by then, so the match's constructor must not call back into
// anything that needs the later ones.
CGameDlg::CGameDlg(IGamePlatform& platform) : m_platform(platform), m_match(*this, *this) {}

CGameDlg::~CGameDlg() = default;

void CGameDlg::StartTimer(int milliseconds, std::function<void()> onDue) {
    m_platform.StartTimer(milliseconds, std::move(onDue));
}

void CGameDlg::StartPauseTimer(int milliseconds, std::function<void()> onEnd) {
    m_platform.StartPauseTimer(milliseconds, std::move(onEnd));
}

void CGameDlg::Reached(Moment moment, int position) {
    switch (moment) {
        case Moment::RoomChanged:
            m_platform.PlayerListChanged();
            break;
        case Moment::OwnerChanged:
            OfferOwnerCommands();
            break;
        case Moment::RosterAdopted:
            RosterAdopted();
            break;
        case Moment::OwnBoardLost:
            ReturnFleetToDock();
            break;
        case Moment::BattleBegins:
            BattleBegins();
            break;
        case Moment::OwnTurn:
            m_platform.FlashWindow();
            break;
        case Moment::ShotAnswered:
            ShotAnswered();
            break;
        case Moment::TurnBegins:
            HintTurn();
            break;
        case Moment::PlayerOut:
            PlayerOut(position);
            break;
        case Moment::BattleClosedUp:
            BattleClosedUp();
            break;
        case Moment::Won:
            Won(position);
            break;
        case Moment::OwnerNamed:
            OwnerNamed();
            break;
        case Moment::ResetByOwner:
            // Here the position is a flag: nonzero means the reset follows a win.
            ResetByOwner(position != 0);
            break;
        case Moment::OwnFleetBack:
            LayKeptFleet();
            break;
    }
}

void CGameDlg::LogLine(Line kind, const std::string& text) {
    // Indexed by the numeric value of the kind, so 0 to 6 have a colour; a kind added or moved
    // needs its entry here.
    static constexpr ColorRef kColours[] = {LOG_ROOM,   LOG_EVENT, LOG_OUT,  LOG_WIN,
                                            LOG_NOTICE, LOG_HINT,  LOG_EVENT};
    // A shot's result line is the one the player may turn off.
    if (kind == Line::Shot && !m_shotLog) {
        return;
    }
    AppendLog(kColours[static_cast<size_t>(kind)], text);
}

void CGameDlg::LoadShipPicture(int ship) {
    const bool horizontal = m_match.State().m_ships[static_cast<size_t>(ship)].bHorizontal;
    // Picture ids run in ship order from each base: ship 2 lying flat loads IDB_SHIP_HORIZONTAL +
    // 2.
    m_match.SetShipPicture(ship, (horizontal ? IDB_SHIP_HORIZONTAL : IDB_SHIP_VERTICAL) + ship);
}

void CGameDlg::PlayGameSound(int resourceId) {
    if (m_match.State().m_bSoundOn) {
        m_platform.PlayWaveSound(resourceId);
    }
}

void CGameDlg::SetRandomSource(IRandomSource* source) {
    // Null brings back the built-in source. A given source is not owned and must outlive its use
    // here.
    m_random = source != nullptr ? source : &m_stdRandom;
}

}  // namespace ironwake
