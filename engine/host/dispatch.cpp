/*
 * Turns one host message into at most one call of a receipt handler. The route is settled first,
 * then the payload is read into a command for that route, and the match decides whether to admit
 * it. An admitted command is noted for fair play before its handler runs, so the note is made
 * ahead of any change the handler causes.
 */
#include "engine/game_dlg.h"
#include "protocol/cp1252.h"
#include "protocol/dispatch_route.h"
#include "protocol/host_command.h"
#include "protocol/host_text.h"

namespace ironwake {

void CGameDlg::DispatchHostMessage(std::string sender, std::string payload) {
    // The match has the last word on the route: everything below uses what TakeRoute() returns,
    // not what RouteHostMessage() proposed.
    const HostRoute route = m_match.TakeRoute(RouteHostMessage(sender, payload), payload);
    const HostCommand command = ReadHostCommand(route, payload);
    // A refused command stops here, so it reaches neither the fair-play note nor a handler.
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
            // std::get throws if the command holds another type, so ReadHostCommand() and this
            // switch must agree on the type for each route.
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
        // No handler runs, though the message has already passed Admit() and the fair-play note.
        case HostRoute::None:
            break;
    }
}

}  // namespace ironwake
