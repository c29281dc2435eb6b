#include "engine/game_dlg.h"
#include "protocol/cp1252.h"
#include "protocol/dispatch_route.h"
#include "protocol/host_text.h"

namespace ironwake {

HostRoute RouteHostMessage(std::string_view sender, std::string_view payload) {
    if (EqualsNoCase(sender, "[ENTER]")) {
        return HostRoute::RoomEnter;
    }
    if (EqualsNoCase(sender, "[EXIT]")) {
        return HostRoute::RoomExit;
    }
    if (EqualsNoCase(sender, kOwnerReport)) {
        return HostRoute::Owner;
    }
    struct Keyword {
        const char* text;
        HostRoute route;
    };
    // Only prefixes are compared, so the order matters: "status" must not be
    // taken for "start", and "sunk" comes after "status".
    static constexpr Keyword kKeywords[] = {
        {"chat", HostRoute::Chat},
        {"start", HostRoute::Start},
        {"fire", HostRoute::Fire},
        {"status", HostRoute::Status},
        {"sunk", HostRoute::Sunk},
        {"reset", HostRoute::Reset},
        {"ready", HostRoute::Ready},
        {"out", HostRoute::Out},
        // Fair play: unknown to an instance without it, which ignores them.
        {"commit", HostRoute::Commit},
        {"reveal", HostRoute::Reveal},
        {"cells", HostRoute::Cells},
        {"Error in CheckStatus", HostRoute::CheckStatusError},
        // The turn clock: an older instance matches neither and ignores them.
        {"clock", HostRoute::Clock},
        {"timeout", HostRoute::Timeout},
    };
    for (const Keyword& keyword : kKeywords) {
        if (MatchesKeyword(payload, keyword.text)) {
            return keyword.route;
        }
    }
    return HostRoute::None;
}

void CGameDlg::DispatchHostMessage(std::string sender, std::string payload) {
    HostRoute route = RouteHostMessage(sender, payload);
    if (route == HostRoute::Owner) {
        // A host that names the owner does so as members enter, before it
        // relays any command. Otherwise "[OWNER]" is a member's name and
        // this is its command, which a name never looks like.
        const HostRoute command = RouteHostMessage({}, payload);
        const bool name = payload.find(COMMAND_SEP) == std::string::npos &&
                          (command == HostRoute::None || m_bHostNamesOwner);
        if (name && (m_bHostNamesOwner || !m_bCommandSeen)) {
            m_bHostNamesOwner = true;
        } else {
            route = command;
        }
    }
    if (route != HostRoute::RoomEnter && route != HostRoute::RoomExit &&
        route != HostRoute::Owner) {
        m_bCommandSeen = true;
    }
    if (!Admit(route, sender, payload)) {
        return;
    }
    NoteForFairPlay(route, sender, payload);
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
            OnHostStart(sender, payload);
            break;
        case HostRoute::Fire:
            OnHostFire(sender, payload);
            break;
        case HostRoute::Status:
            OnHostStatus(sender, payload);
            break;
        case HostRoute::Sunk:
            OnHostSunk(sender, payload);
            break;
        case HostRoute::Reset:
            OnHostReset(sender, payload);
            break;
        case HostRoute::Ready:
            OnHostReady(sender, payload);
            break;
        case HostRoute::Out:
            OnHostOut(sender, payload);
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
            OnHostClock(sender, payload);
            break;
        case HostRoute::Timeout:
            OnHostTimeout(sender, payload);
            break;
        case HostRoute::None:
            break;
    }
}

}  // namespace ironwake
