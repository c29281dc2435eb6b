/*
 * Replays a written match until the target window stands at its position. Every other member gets
 * a game of its own, and all of them talk through one queue: `Settle` turns what a game posted
 * into queued room texts, and `Pump` delivers these one by one, settling each receiver, until none
 * is left. `Load` runs the stages in order (joining, start, late joiners, fleets, readies, shots),
 * then `Check` compares the window with the setup. Failures come back as text, and an empty string
 * means success.
 */
#include "tests/support/match_loader.h"

#include "protocol/cp1252.h"
#include "protocol/host_text.h"

namespace ironwake::testing {
namespace {

// More texts than any match of 50 needs: a loop, not a long game.
constexpr int kDeliveryLimit = 500000;
constexpr int32_t kHostWnd = 77;

// A string and not a character, since adding a character to a literal such as "[ENTER]" would move
// a pointer instead of joining text.
const std::string kFF(1, ENVELOPE_SEP);

std::string Describe(const MatchTextError& error) {
    return "line " + std::to_string(error.line) + ": " + error.reason;
}

}  // namespace

// The platform is declared first because the dialog keeps using it: it is built before the dialog
// and destroyed after it.
struct MatchLoader::Peer {
    FakePlatform platform;
    CGameDlg dlg{platform};
};

// The callbacks hold the platform by reference, so both arguments must outlive the target. Taking
// the posts also clears them, which keeps `Settle` from sending a command twice.
LoadTarget FakeTarget(CGameDlg& dlg, FakePlatform& platform) {
    return {dlg,
            [&platform] {
                std::vector<std::string> texts;
                for (const auto& post : platform.posts) {
                    texts.push_back(post.text);
                }
                platform.posts.clear();
                return texts;
            },
            [&platform] { return platform.EndPause(); }};
}

MatchLoader::MatchLoader(LoadTarget target, IFairPlayCrypto* crypto)
    : m_target(std::move(target)), m_crypto(crypto) {}

// Defined here, where `Peer` is a complete type; the header only declares it, and destroying the
// unique_ptrs needs the full definition.
MatchLoader::~MatchLoader() = default;

// The own member has no peer, its entry stays null, so it is led to the target's dialog. Any other
// member must have joined already.
CGameDlg& MatchLoader::Game(int member) {
    return member == m_setup.own ? m_target.dlg : m_peers[static_cast<size_t>(member)]->dlg;
}

// Not for the own member, whose entry is null.
FakePlatform& MatchLoader::PlatformOf(int member) {
    return m_peers[static_cast<size_t>(member)]->platform;
}

std::string MatchLoader::Load(std::string_view text) {
    MatchTextResult read = ReadMatchText(text);
    // A text that cannot be read is refused before any game is touched.
    if (const auto* error = std::get_if<MatchTextError>(&read)) {
        return Describe(*error);
    }
    return Load(std::get<MatchSetup>(read));
}

std::string MatchLoader::Load(const MatchSetup& setup) {
    // Stored first, as `Game`, `Join`, `Settle` and `Check` all read the setup from the member.
    m_setup = setup;
    const int members = static_cast<int>(setup.members.size());
    if (!EqualsNoCase(m_target.dlg.OwnName(), setup.members[static_cast<size_t>(setup.own)])) {
        return "the window is " + m_target.dlg.OwnName() + "'s, the text's own player " +
               setup.members[static_cast<size_t>(setup.own)];
    }
    m_target.takePosts();  // its identification, which nobody here reads
    m_peers.resize(static_cast<size_t>(members));
    m_present.assign(static_cast<size_t>(members), false);
    // The roster joins before the start, everyone else after it. With a roster of 3 among 5
    // members, 0 to 2 join now and 3 and 4 once the battle is started. A roster size of 0 means no
    // start at all, so all join now.
    const int early = setup.rosterSize > 0 ? setup.rosterSize : members;
    for (int m = 0; m < early; ++m) {
        Join(m);
    }
    if (!Pump()) {
        return "the room never went quiet";
    }
    if (setup.rosterSize == 0) {
        return Check();
    }
    Game(setup.owner).StartBattle();
    // Queues the start while only the roster is present; the late joiners, not yet marked present,
    // are not sent it.
    Settle(setup.owner);
    for (int m = early; m < members; ++m) {
        Join(m);
    }
    if (!Pump()) {
        return "the room never went quiet";
    }
    for (int p = 0; p < setup.rosterSize; ++p) {
        if (std::string why = LayFleet(p, setup.fleets[static_cast<size_t>(p)]); !why.empty()) {
            return why;
        }
    }
    // Pumped after each one, so that every game receives the readies in the order the setup gives.
    for (int p : setup.ready) {
        Game(p).DeclareReady();
        Settle(p);
        if (!Pump()) {
            return "the room never went quiet";
        }
    }
    // Each shot is played to its end before the next, because the answer comes from the target's
    // game through the queue and settles whose turn follows.
    for (const ShotSetup& shot : setup.shots) {
        CGameDlg& shooter = Game(shot.shooter);
        shooter.SelectPlayer(shot.target);
        shooter.FireAtCell(shot.cell);
        Settle(shot.shooter);
        if (!Pump()) {
            return "the room never went quiet";
        }
        // The queue is empty here, so no answer can still be on its way.
        if (shooter.ShotPending()) {
            return "the shot of " + shooter.OwnName() + " at " + CellText(shot.cell) +
                   " had no answer";
        }
    }
    return Check();
}

void MatchLoader::Join(int member) {
    const std::string& name = m_setup.members[static_cast<size_t>(member)];
    const bool owner = member == m_setup.owner;
    // The own window is already running, so only the others get a game. Its start line has the
    // form "0 77 room2 " and then the name, for member 2 when it is not the owner.
    if (member != m_setup.own) {
        auto peer = std::make_unique<Peer>();
        peer->platform.handle = 1000 + member;
        peer->platform.holdPauses = true;
        peer->dlg.SetFairPlayCrypto(m_crypto);
        peer->dlg.OnInitDialog(std::string(owner ? "1" : "0") + " " + std::to_string(kHostWnd) +
                               " room" + std::to_string(member) + " " + name);
        // The start's own posts are dropped, as `Load` does for the target, so that `Settle`
        // begins with what the game does in the room.
        peer->platform.posts.clear();
        m_peers[static_cast<size_t>(member)] = std::move(peer);
    }
    // As the chat host does: the newcomer hears of everyone present and of
    // itself, the others of it, then who owns the battle.
    for (int m = 0; m < member; ++m) {
        if (m_present[static_cast<size_t>(m)]) {
            Deliver(member, "[ENTER]" + kFF + m_setup.members[static_cast<size_t>(m)]);
        }
    }
    // Sent before the newcomer is marked present, so that it does not get its own entry twice: its
    // copy follows separately, after the names of the others.
    SendToRoom("[ENTER]" + kFF + name);
    m_present[static_cast<size_t>(member)] = true;
    Deliver(member, "[ENTER]" + kFF + name);
    const std::string report =
        std::string(kOwnerReport) + kFF + m_setup.members[static_cast<size_t>(m_setup.owner)];
    // When the owner enters, everyone present hears the report, itself included. Those who come
    // later are told one by one. With member 1 as owner, member 0 hears nothing of an owner until
    // 1 joins.
    if (owner) {
        SendToRoom(report);
    } else if (m_setup.owner < member) {
        Deliver(member, report);
    }
}

// Only queues. The receiver handles the text in `Pump`, so no game is entered while another is
// still at work.
void MatchLoader::Deliver(int member, const std::string& text) {
    m_queue.emplace_back(member, text);
}

// The default of -1 for `except` matches no member, so everybody present gets the text.
void MatchLoader::SendToRoom(const std::string& text, int except) {
    for (size_t m = 0; m < m_present.size(); ++m) {
        if (m_present[m] && static_cast<int>(m) != except) {
            Deliver(static_cast<int>(m), text);
        }
    }
}

// The member's commands go to the whole room, its own game included; the
// pause a text began ends once the text is handled.
void MatchLoader::Settle(int from) {
    const bool own = from == m_setup.own;
    // Ending a pause may release further posts, so the loop takes them again and stops only when
    // no pause was left to end.
    for (;;) {
        std::vector<std::string> posts;
        if (own) {
            posts = m_target.takePosts();
        } else {
            for (const auto& post : PlatformOf(from).posts) {
                posts.push_back(post.text);
            }
            PlatformOf(from).posts.clear();
        }
        for (const std::string& envelope : posts) {
            // "G", tag, "C", the command.
            const size_t tagEnd = envelope.find(ENVELOPE_SEP, 2);
            // In "G", separator, "room2", separator, "C", separator, "ready", the tag starts at 2
            // and ends at 7, the kind stands at 8 and the command begins at 10, which is tagEnd +
            // 3. A text ending right after the tag fails the comparison without throwing.
            if (tagEnd == std::string::npos || envelope.compare(tagEnd + 1, 2, "C" + kFF) != 0) {
                continue;  // the identification and announcements
            }
            SendToRoom(m_setup.members[static_cast<size_t>(from)] + kFF +
                       envelope.substr(tagEnd + 3));
        }
        if (!(own ? m_target.endPause() : PlatformOf(from).EndPause())) {
            return;
        }
    }
}

bool MatchLoader::Pump() {
    // What a test had a game do since: sent on first.
    for (size_t m = 0; m < m_present.size(); ++m) {
        if (m_present[m]) {
            Settle(static_cast<int>(m));
        }
    }
    // The limit counts deliveries within one call. Reaching it with texts still queued gives false
    // and leaves them there.
    for (int delivered = 0; !m_queue.empty(); ++delivered) {
        if (delivered == kDeliveryLimit) {
            return false;
        }
        // Moved into a value of its own, since the pop destroys the entry before the text is
        // handled.
        auto [member, text] = std::move(m_queue.front());
        m_queue.pop_front();
        Game(member).ReceiveHostText(text);
        Settle(member);
    }
    return true;
}

// With the keyboard's placement commands, as a player lays it.
std::string MatchLoader::LayFleet(int member, const FleetLay& fleet) {
    using Board = CGameDlg::Board;
    using Key = CGameDlg::BoardKey;
    CGameDlg& dlg = Game(member);
    // Kept so that the cursor can go back once all ships lie, leaving no trace of the laying in
    // the window.
    const Cell cursor = dlg.CellCursor(Board::Own);
    for (int ship = 0; ship < kShipCount; ++ship) {
        const auto& lay = fleet[static_cast<size_t>(ship)];
        // A ship without a written place stays where the game has it.
        if (!lay) {
            continue;
        }
        // Picked up by its first cell, the ship's first cell follows the
        // cursor; a turn while held drops it turned, from the same cell.
        dlg.MoveCellCursor(Board::Own, lay->first);
        dlg.PickUpShipByKey(ship);
        if (!dlg.HoldsShip()) {
            return dlg.OwnName() + " cannot pick up ship " + std::to_string(ship);
        }
        const bool turn = dlg.Ships()[static_cast<size_t>(ship)].bHorizontal != lay->horizontal;
        dlg.OnBoardKey(Board::Own, turn ? Key::Turn : Key::Press);
        const ShipSlot& slot = dlg.Ships()[static_cast<size_t>(ship)];
        // Read back from the game, because it may refuse a place; the text then describes a fleet
        // that cannot be laid this way.
        if (slot.cells[0] != lay->first || slot.bHorizontal != lay->horizontal) {
            return dlg.OwnName() + "'s ship " + std::to_string(ship) + " did not land at " +
                   CellText(lay->first);
        }
    }
    dlg.MoveCellCursor(Board::Own, cursor);
    Settle(member);
    return {};
}

std::string MatchLoader::Check() const {
    const CGameDlg& dlg = m_target.dlg;
    const MatchSetup& s = m_setup;
    // Also covers a setup with no roster: with a size of 0 each own position is at or past it, so
    // nothing more is compared.
    if (s.own >= s.rosterSize) {
        return {};  // not on the roster: it knows the room only
    }
    if (dlg.RosterSize() != s.rosterSize || dlg.OwnPosition() != s.own) {
        return "the window has no roster of " + std::to_string(s.rosterSize);
    }
    if (dlg.BattleOn() != s.battleOn) {
        return s.battleOn ? "the battle did not start" : "the battle started";
    }
    // A negative winner stands for a match without one, so this catches both an end that is
    // missing and one that came too soon.
    if (dlg.GameOver() != (s.winner >= 0)) {
        return s.winner >= 0 ? "the match did not end" : "the match ended";
    }
    // The turn is compared only while the match is running, not before the battle or after a win.
    if (s.battleOn && s.winner < 0 && dlg.Turn() != s.turn) {
        return "the turn is " + std::to_string(dlg.Turn()) + ", not " + std::to_string(s.turn);
    }
    for (const ShotSetup& shot : s.shots) {
        // Looks at the window's own boards, so it also proves that shots between two other players
        // reached it.
        if (!HoldsShotResult(dlg.Boards().Cell(shot.target, shot.cell.row, shot.cell.column))) {
            return "the shot at " + CellText(shot.cell) + " of " +
                   s.members[static_cast<size_t>(shot.target)] + " left no mark";
        }
    }
    return {};
}

}  // namespace ironwake::testing
