#pragma once
// The match loader's target on a real game window: what the window posts is
// kept for the loader, and a shot's pause ends at once.
#include <string>
#include <utility>
#include <vector>

#include "platform/window/qt_game_session.h"
#include "tests/support/match_loader.h"

namespace ironwake::testing {

// `posts` collects the window's envelopes from here on; the loader takes them.
inline LoadTarget WindowTarget(QtGameSession& session, std::vector<std::string>& posts) {
    session.platform.post = [&posts](int64_t, const std::string& text) {
        posts.push_back(text);
        return true;
    };
    return {session.dialog, [&posts] { return std::exchange(posts, {}); },
            [&session] { return session.platform.EndPauseNow(); }};
}

}  // namespace ironwake::testing
