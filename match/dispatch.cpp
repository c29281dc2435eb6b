// A host text read once: its route, its typed command, the authority's
// word, what fair play learns of it, then the match's handler.
#include "match/match.h"
#include "protocol/dispatch_route.h"
#include "protocol/host_text.h"

namespace ironwake {

// Splits the host text into sender and payload, and the sender is kept beside the payload because
// most handlers judge a command by who sent it.
void Match::ReceiveHostText(const std::string& text) {
    const HostText split = SplitHostText(text);
    DispatchHostMessage(split.sender, split.payload);
}

// The order matters: the payload becomes a typed command, Admit may refuse it, the fair-play
// ledger takes note, and only then does a handler change the match. A refused text reaches neither
// ledger nor handler.
void Match::DispatchHostMessage(const std::string& sender, const std::string& payload) {
    const HostRoute route = TakeRoute(RouteHostMessage(sender, payload), payload);
    const HostCommand command = ReadHostCommand(route, payload);
    if (!Admit(route, sender, command)) {
        return;
    }
    // Comes before the handlers because a Start closes the previous match's ledger here, before
    // OnHostStart begins the next. Commit, Reveal and Cells pass unnoted, since their handlers
    // feed the ledger themselves.
    NoteForFairPlay(route, sender, command);
    switch (route) {
        case HostRoute::RoomEnter:
            OnHostRoomEnter(payload);
            break;
        case HostRoute::RoomExit:
            OnHostRoomExit(payload);
            break;
        case HostRoute::Owner:
            OnHostOwner(payload);
            m_listener.Reached(MatchListener::Moment::OwnerNamed, -1);
            break;
        case HostRoute::Chat:
            m_listener.ChatReceived(sender, payload);
            break;
        case HostRoute::Start:
            // std::get throws if the command holds another type, so a case must ask for the type
            // ReadHostCommand yields for its route.
            OnHostStart(std::get<StartCommand>(command));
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
            OnHostReset();
            break;
        case HostRoute::Ready:
            OnHostReady(sender);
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
            OnHostCheckStatusError(sender);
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

// Reset posts the reset command when this instance owns the battle, so an owner resetting again on
// the returned command would send yet another.
void Match::OnHostReset() {
    // The owner reset when it sent the command.
    if (!OwnsBattle()) {
        // Must be read before Reset, which puts the phase back to Lobby.
        const bool afterWin = m_phase == Phase::Over;
        Reset();
        // The number is a flag here: 1 if a finished match was cleared, 0 if the reset came in an
        // earlier phase.
        m_listener.Reached(MatchListener::Moment::ResetByOwner, afterWin ? 1 : 0);
    }
    m_listener.Repaint();
}

}  // namespace ironwake
