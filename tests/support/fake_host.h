#pragma once
// A chat host for tests: several game instances in one process, each with its
// own FakePlatform, relayed between exactly as the chat host does. Delivery is
// queued; Pump() delivers until every queue is empty, and an instance's pause
// ends once its own queue is delivered, after the text that began it. The match, computer
// player and fuzz rooms are layers on it.
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bot/bot_seat.h"
#include "engine/game_dlg.h"
#include "tests/support/fake_platform.h"

namespace ironwake::testing {

class FakeHost {
public:
    static constexpr int32_t kHostWnd = 77;

    struct Member {
        std::string name;
        std::string tag;
        bool present = false;
        int64_t identified = 0;  // the handle its "I" message carried
        // Declared before the window, which refers to it.
        std::unique_ptr<FakePlatform> platform;
        std::unique_ptr<CGameDlg> dlg;
        // A bare match in place of the window, for a computer player.
        std::unique_ptr<bot::BotSeat> seat;
        std::deque<std::string> inbox;
        // Runs once, at the start of this instance's next pause, before the
        // queue is delivered: what "arrives during the two seconds".
        std::function<void()> duringPause;
        bool pausing = false;  // its pause is ending: what arrives is delivered
        // When set, takes each text in place of the window or the seat (a
        // computer player hands it on and then reacts).
        std::function<void(const std::string&)> receive;
    };

    struct Announcement {
        int from;
        std::string text;
    };

    FakeHost() = default;
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // Starts an instance for `name` and lets it into the room: it is told of
    // every member already present and of itself, the others of it.
    int Join(const std::string& name, bool owner = false);
    // The same with a bare match at a computer player's seat, no window.
    int JoinSeat(const std::string& name, bool owner = false);
    // The member leaves: the others are told; it receives nothing more.
    void Leave(int member);

    // Delivers one text at a time to each instance in turn until every queue
    // is empty. Returns how many texts were delivered.
    int Pump();
    // Delivers one instance's queue only, until it is empty; the others wait.
    void PumpMember(int member);

    // Delivers the member's next text, if it has one and the budget allows,
    // and then ends the pause it began, if any, with its own queue delivered.
    bool DeliverNext(int member);

    // Queues a text for one instance, as if the host had sent it.
    void Deliver(int member, const std::string& text);
    // The member's command goes to the whole room, as a relayed command.
    void Say(int member, const std::string& command);
    // The same from a room member who has no instance here.
    void SayAs(const std::string& sender, const std::string& command);

    // What one fuzz input may cause: beyond `deliveries` texts in all every
    // queue is dropped, so an input that feeds itself ends; pauses nested
    // deeper than `pauseDepth` deliver nothing.
    void Bound(int deliveries, int pauseDepth);
    // The room's own hand on every relayed text (sender, 0xFF, command), which
    // it may change on the way; every instance then receives the change.
    std::function<void(std::string& relayed)> rewrite;
    // Runs after each delivered text, nested ones included.
    std::function<void(int member)> afterDelivery;
    // Cleared, the host names no owner, as a plain chat host.
    bool namesOwner = true;
    // Whether Relayed() keeps every relayed text; a fuzzer's floods read none.
    bool keepRelayed = true;
    int Delivered() const { return m_delivered; }

    int Size() const { return static_cast<int>(m_members.size()); }
    Member& At(int member) { return *m_members[static_cast<size_t>(member)]; }
    CGameDlg& Dlg(int member) { return *At(member).dlg; }
    bot::BotSeat& Seat(int member) { return *At(member).seat; }
    // The member's match, whether a window or a seat holds it.
    const Match& MatchOf(int member) {
        return At(member).seat ? At(member).seat->View() : At(member).dlg->CurrentMatch();
    }
    FakePlatform& Platform(int member) { return *At(member).platform; }

    const std::vector<Announcement>& Announcements() const { return m_announcements; }
    // Every text relayed to the room (sender, 0xFF, command), in the one order
    // every instance receives them.
    const std::vector<std::string>& Relayed() const { return m_relayed; }
    // The relayed commands of one sender, in order (payloads only).
    std::vector<std::string> CommandsOf(const std::string& name) const;

private:
    int Admit(const std::string& name, bool owner, bool seat);
    void Receive(int from, const std::string& envelope);
    void SendToRoom(const std::string& text, int except = -1);
    void PauseOf(int member);

    std::vector<std::unique_ptr<Member>> m_members;
    std::vector<Announcement> m_announcements;
    std::vector<std::string> m_relayed;
    int m_delivered = 0;
    int m_deliveryBudget = -1;  // none
    int m_pauseDepthLimit = -1;
    int m_pauseDepth = 0;
    int m_owner = -1;  // the member who owns the battle
};

// Where a ship lies: its first cell (the left or top one) and its direction.
struct ShipPlacement {
    int row;
    int column;
    bool horizontal;
};
using Fleet = std::array<ShipPlacement, kShipCount>;

// Ship i along row 2i from column 0.
Fleet StandardFleet();
// Every ship's cells as (row, column), in the ship's own order.
std::vector<std::vector<Cell>> ShipCells(const Fleet& fleet);
// Ships at random free cells; the same generator state gives the same fleet.
Fleet RandomFleet(std::mt19937& rng);
// Lays one ship, its first cell at `at`, with the keyboard's placement
// commands.
void PlaceShip(CGameDlg& dlg, int ship, const ShipPlacement& at);
// Lays the fleet on the own board with the keyboard's placement commands, as
// a player would in the placement phase.
void PlaceFleet(CGameDlg& dlg, const Fleet& fleet);

// The target selection as the list selection handler leaves it.
void Aim(CGameDlg& dlg, int target);
// A left press in the middle of a target-grid cell.
void ClickTargetCell(CGameDlg& dlg, int row, int column);

}  // namespace ironwake::testing
