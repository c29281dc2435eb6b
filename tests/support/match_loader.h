#pragma once
// Sets a window up at a match written as text (docs/match-text.md) by playing
// the match to it: the room's texts, the owner's start, each player laying
// its fleet and declaring ready, and the shots, answered by the games that
// own the boards. Only a position some match reaches can be loaded. The other
// members are games on fake platforms here, which stay to play on with.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_dlg.h"
#include "model/match_text.h"
#include "tests/support/fake_platform.h"

namespace ironwake::testing {

// The own window: its game, started by OnInitDialog under the own name, and
// how the loader reaches it.
struct LoadTarget {
    CGameDlg& dlg;
    // The envelopes it posted since the last call.
    std::function<std::vector<std::string>()> takePosts;
    // Ends the shot's pause it is in; false when none is.
    std::function<bool()> endPause;
};

// A game on a fake platform as the target.
LoadTarget FakeTarget(CGameDlg& dlg, FakePlatform& platform);

class MatchLoader {
public:
    // `crypto`, when given, lets the other games take part in fair play.
    explicit MatchLoader(LoadTarget target, IFairPlayCrypto* crypto = nullptr);
    MatchLoader(const MatchLoader&) = delete;
    MatchLoader& operator=(const MatchLoader&) = delete;
    ~MatchLoader();

    // Plays the match; returns empty once the window shows its position, or
    // why not (a refused text as "line N: reason"). Once per loader.
    std::string Load(std::string_view text);
    std::string Load(const MatchSetup& setup);

    const MatchSetup& Setup() const { return m_setup; }
    // The game of a member, the own window's for the own name.
    CGameDlg& Game(int member);
    FakePlatform& PlatformOf(int member);  // another member's
    // Sends on what the games posted since (a test's own moves), then
    // delivers what the room holds, and what that sends, until quiet. False
    // when it never went quiet.
    bool Pump();

private:
    struct Peer;
    void Join(int member);
    void Deliver(int member, const std::string& text);
    void Settle(int member);
    void SendToRoom(const std::string& text, int except = -1);
    std::string LayFleet(int member, const FleetLay& fleet);
    std::string Check() const;

    LoadTarget m_target;
    IFairPlayCrypto* m_crypto;
    MatchSetup m_setup;
    std::vector<std::unique_ptr<Peer>> m_peers;  // by member, none for the own
    std::vector<bool> m_present;
    std::deque<std::pair<int, std::string>> m_queue;
};

}  // namespace ironwake::testing
