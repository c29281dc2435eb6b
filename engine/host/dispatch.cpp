#include "engine/game_dlg.h"
#include "protocol/cp1252.h"
#include "protocol/dispatch_route.h"
#include "protocol/host_command.h"
#include "protocol/host_text.h"

namespace ironwake {

void CGameDlg::DispatchHostMessage(std::string sender, std::string payload) {
    HostRoute route = RouteHostMessage(sender, payload);
    if (route == HostRoute::Owner) {
        // A host that names the owner does so as members enter, before it
        // relays any command. Otherwise "[OWNER]" is a member's name and
        // this is its command, which a name never looks like.
        const HostRoute carried = RouteHostMessage({}, payload);
        const bool name = payload.find(COMMAND_SEP) == std::string::npos &&
                          (carried == HostRoute::None || m_match.m_bHostNamesOwner);
        if (name && (m_match.m_bHostNamesOwner || !m_match.m_bCommandSeen)) {
            m_match.m_bHostNamesOwner = true;
        } else {
            route = carried;
        }
    }
    if (route != HostRoute::RoomEnter && route != HostRoute::RoomExit &&
        route != HostRoute::Owner) {
        m_match.m_bCommandSeen = true;
    }
    const HostCommand command = ReadHostCommand(route, payload);
    if (!m_match.Admit(route, sender, command)) {
        return;
    }
    m_match.NoteForFairPlay(route, sender, command);
    switch (route) {
        case HostRoute::RoomEnter:
            OnHostRoomEnter(sender, payload);
            break;
        case HostRoute::RoomExit:
            OnHostRoomExit(sender, payload);
            break;
        case HostRoute::Owner:
            OnHostOwner(sender, payload);
            break;
        case HostRoute::Chat:
            OnHostChat(sender, payload);
            break;
        case HostRoute::Start:
            OnHostStart(sender, std::get<StartCommand>(command));
            break;
        case HostRoute::Fire:
            OnHostFire(sender, std::get<FireCommand>(command));
            break;
        case HostRoute::Status:
            OnHostStatus(sender, std::get<StatusCommand>(command));
            break;
        case HostRoute::Sunk:
            OnHostSunk(sender, std::get<SunkCommand>(command));
            break;
        case HostRoute::Reset:
            OnHostReset(sender, payload);
            break;
        case HostRoute::Ready:
            OnHostReady(sender, payload);
            break;
        case HostRoute::Out:
            OnHostOut(sender, std::get<OutCommand>(command));
            break;
        case HostRoute::Commit:
            OnHostCommit(sender, payload);
            break;
        case HostRoute::Reveal:
            OnHostReveal(sender, payload);
            break;
        case HostRoute::Cells:
            OnHostCells(sender, payload);
            break;
        case HostRoute::CheckStatusError:
            OnHostCheckStatusError(sender, payload);
            break;
        case HostRoute::Clock:
            OnHostClock(sender, std::get<ClockCommand>(command));
            break;
        case HostRoute::Timeout:
            OnHostTimeout(sender, std::get<TimeoutCommand>(command));
            break;
        case HostRoute::None:
            break;
    }
}

}  // namespace ironwake
