/*
 * Simulates a chat room inside the test process, with game dialogs and bot seats as its members.
 * What a member posts through its platform enters Receive; a command goes on through SayAs and
 * SendToRoom into the inbox of each present member, the sender's included. Queued texts are
 * handled when Pump, PumpMember or a pause takes them out through DeliverNext, so a test joins
 * members, acts, then pumps. The free functions at the end build fleets and drive a dialog through
 * its keyboard and mouse handlers.
 */
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include "protocol/host_text.h"

namespace ironwake::testing {
namespace {

// More deliveries than any match needs: a relay loop, not a long game.
constexpr int kDeliveryLimit = 200000;

// A string rather than a character, because adding a character to a literal such as "[ENTER]"
// would move a pointer instead of joining text.
const std::string kFF(1, ENVELOPE_SEP);

}  // namespace

int FakeHost::Join(const std::string& name, bool owner) {
    return Admit(name, owner, false);
}

int FakeHost::JoinSeat(const std::string& name, bool owner) {
    return Admit(name, owner, true);
}

// Members are addressed by their index, which stays valid after Leave because slots are not
// removed. The member must be stored and its callbacks set before it is opened below, since
// Receive and PauseOf look it up by index.
int FakeHost::Admit(const std::string& name, bool owner, bool seat) {
    const int index = Size();
    auto member = std::make_unique<Member>();
    member->name = name;
    member->tag = "room" + std::to_string(index);
    member->platform = std::make_unique<FakePlatform>();
    member->platform->handle = 1000 + index;
    if (seat) {
        member->seat = std::make_unique<bot::BotSeat>(*member->platform);
    } else {
        member->dlg = std::make_unique<CGameDlg>(*member->platform);
    }
    member->platform->onPost = [this, index](const std::string& text) { Receive(index, text); };
    member->platform->onPump = [this, index](int) { PauseOf(index); };
    member->platform->holdPauses = true;
    member->present = true;
    m_members.push_back(std::move(member));

    // The newcomer's inbox first gets those already present, in joining order, then its own name;
    // the others hear of it through SendToRoom, which leaves it out so that it does not get its
    // own entry twice.
    for (int j = 0; j < index; ++j) {
        if (At(j).present) {
            Deliver(index, "[ENTER]" + kFF + At(j).name);
        }
    }
    Deliver(index, "[ENTER]" + kFF + name);
    SendToRoom("[ENTER]" + kFF + name, index);
    // After the members, as the chat host does, who owns the battle.
    if (owner) {
        m_owner = index;
        if (namesOwner) {
            SendToRoom("[OWNER]" + kFF + name);
        }
    } else if (namesOwner && m_owner >= 0 && At(m_owner).present) {
        Deliver(index, "[OWNER]" + kFF + At(m_owner).name);
    }

    Member& self = At(index);
    // An owner "you" who joins first gets "1", the number of kHostWnd, "room0" and "you",
    // separated by spaces.
    const std::string commandLine = std::string(owner ? "1" : "0") + " " +
                                    std::to_string(kHostWnd) + " " + self.tag + " " + name;
    if (self.seat) {
        self.seat->Open(commandLine);
    } else {
        self.dlg->OnInitDialog(commandLine);
    }
    return index;
}

void FakeHost::Leave(int member) {
    Member& leaver = At(member);
    leaver.present = false;
    leaver.inbox.clear();
    SendToRoom("[EXIT]" + kFF + leaver.name, member);
}

void FakeHost::Deliver(int member, const std::string& text) {
    At(member).inbox.push_back(text);
}

// Takes at most one text per member in each round, so the members' traffic interleaves, and ends
// after a round that delivered nothing. The result also counts deliveries nested inside pauses.
int FakeHost::Pump() {
    const int before = m_delivered;
    bool any = true;
    while (any && m_delivered - before < kDeliveryLimit) {
        any = false;
        for (int i = 0; i < Size(); ++i) {
            // DeliverNext stands first on purpose: with the operands swapped, one delivery would
            // skip the remaining members of the round.
            any = DeliverNext(i) || any;
        }
    }
    EXPECT_LT(m_delivered - before, kDeliveryLimit) << "the room never went quiet";
    return m_delivered - before;
}

void FakeHost::PumpMember(int member) {
    int guard = 0;
    while (guard++ < kDeliveryLimit && DeliverNext(member)) {
    }
}

void FakeHost::PauseOf(int member) {
    Member& self = At(member);
    if (self.duringPause) {
        // Cleared before it is called, so a pause nested inside the call does not run it again,
        // and the call may set a new one.
        auto arrive = std::move(self.duringPause);
        self.duringPause = nullptr;
        arrive();
    }
    // The depth is shared by the whole room and a negative limit means none. With a limit of 1, a
    // pause inside another pause delivers nothing.
    if (m_pauseDepthLimit >= 0 && m_pauseDepth >= m_pauseDepthLimit) {
        return;
    }
    ++m_pauseDepth;
    PumpMember(member);
    --m_pauseDepth;
}

// The budget counts from now: after 120 deliveries, a call with 30 stops at 150.
void FakeHost::Bound(int deliveries, int pauseDepth) {
    m_deliveryBudget = m_delivered + deliveries;
    m_pauseDepthLimit = pauseDepth;
}

bool FakeHost::DeliverNext(int member) {
    Member& target = At(member);
    if (!target.present || target.inbox.empty()) {
        return false;
    }
    if (m_deliveryBudget >= 0 && m_delivered >= m_deliveryBudget) {
        // Past the budget the waiting texts are dropped, not kept, so a pump still comes to an
        // end.
        target.inbox.clear();
        return false;
    }
    // The text stays alive for the whole (possibly nested) dispatch.
    const std::string text = std::move(target.inbox.front());
    target.inbox.pop_front();
    // Counted before the dispatch, so that deliveries nested in it already see this one in the
    // budget.
    ++m_delivered;
    // A receive hook takes the place of the member's seat or dialog, which then does not see the
    // text.
    if (target.receive) {
        target.receive(text);
    } else if (target.seat) {
        target.seat->Table().ReceiveHostText(text);
    } else {
        target.dlg->ReceiveHostText(text);
    }
    // The pause a fire began lasts while what arrives meanwhile is
    // delivered; one pause at a time, so a nested delivery leaves it be.
    if (!target.pausing) {
        target.pausing = true;
        while (target.platform->EndPause()) {
        }
        target.pausing = false;
    }
    if (afterDelivery) {
        afterDelivery(member);
    }
    return true;
}

void FakeHost::SendToRoom(const std::string& text, int except) {
    for (int j = 0; j < Size(); ++j) {
        if (j != except && At(j).present) {
            Deliver(j, text);
        }
    }
}

// Expects "G", the tag, a kind and the rest, joined by the separator. With the tag "room0", the
// tag starts at 2, tagEnd is 7 and the body starts at 8. A wrong tag or an oversized text fails
// the test but is still processed; a malformed envelope is dropped.
void FakeHost::Receive(int from, const std::string& envelope) {
    Member& sender = At(from);
    if (!sender.present) {
        return;  // a closed instance reaches nobody
    }
    EXPECT_LE(envelope.size(), kMaxHostTextBytes);
    const size_t tagEnd = envelope.find(ENVELOPE_SEP, 2);
    if (envelope.size() < 2 || envelope[0] != 'G' || envelope[1] != ENVELOPE_SEP ||
        tagEnd == std::string::npos) {
        ADD_FAILURE() << "not an envelope: " << VisibleText(envelope);
        return;
    }
    EXPECT_EQ(envelope.substr(2, tagEnd - 2), sender.tag);
    const std::string body = envelope.substr(tagEnd + 1);
    const size_t kindEnd = body.find(ENVELOPE_SEP);
    const std::string kind = body.substr(0, kindEnd);
    const std::string rest = kindEnd == std::string::npos ? "" : body.substr(kindEnd + 1);
    if (kind == "I") {
        sender.identified = AtoI(rest);
    } else if (kind == "A") {
        // Announcements are only recorded for the test; they are not relayed to the room.
        m_announcements.push_back({from, ExtractSubString(rest, 1, ENVELOPE_SEP)});
    } else if (kind == "C") {
        Say(from, rest);
    } else {
        ADD_FAILURE() << "unknown body: " << VisibleText(body);
    }
}

void FakeHost::Say(int member, const std::string& command) {
    SayAs(At(member).name, command);
}

void FakeHost::SayAs(const std::string& sender, const std::string& command) {
    // Every command to every instance, the sender's own included.
    std::string relayed = sender + kFF + command;
    // Rewritten once, before recording and sending, so the record and all inboxes hold the same
    // text.
    if (rewrite) {
        rewrite(relayed);
    }
    if (keepRelayed) {
        m_relayed.push_back(relayed);
    }
    SendToRoom(relayed);
}

// Finds only what was relayed while keepRelayed was set, under the sender's name as it stood after
// any rewrite.
std::vector<std::string> FakeHost::CommandsOf(const std::string& name) const {
    std::vector<std::string> commands;
    for (const std::string& text : m_relayed) {
        const HostText split = SplitHostText(text);
        if (split.sender == name) {
            commands.push_back(split.payload);
        }
    }
    return commands;
}

// Ships lie horizontally from column 0 on even rows, ship 3 on row 6 for instance, so an empty row
// separates neighbours.
Fleet StandardFleet() {
    Fleet fleet{};
    for (int i = 0; i < kShipCount; ++i) {
        fleet[static_cast<size_t>(i)] = {2 * i, 0, true};
    }
    return fleet;
}

std::vector<std::vector<Cell>> ShipCells(const Fleet& fleet) {
    std::vector<std::vector<Cell>> ships;
    for (int i = 0; i < kShipCount; ++i) {
        const ShipPlacement& at = fleet[static_cast<size_t>(i)];
        ships.emplace_back();
        for (int j = 0; j < ShipLength(i); ++j) {
            ships.back().push_back(
                Cell{at.row + (at.horizontal ? 0 : j), at.column + (at.horizontal ? j : 0)});
        }
    }
    return ships;
}

// Draws each ship again until it overlaps none placed before; ships may touch. The same generator
// state gives the same fleet.
Fleet RandomFleet(std::mt19937& rng) {
    Fleet fleet{};
    std::array<std::array<bool, 10>, 10> taken{};
    for (int i = 0; i < kShipCount; ++i) {
        const int length = ShipLength(i);
        for (;;) {
            const bool horizontal = (rng() & 1u) != 0;
            // The number of starting positions that keep the ship on the board: length 4 gives 7,
            // so it starts at 6 at most and ends at 9.
            const auto span = static_cast<unsigned>(11 - length);
            const int row = static_cast<int>(rng() % (horizontal ? 10u : span));
            const int column = static_cast<int>(rng() % (horizontal ? span : 10u));
            bool free = true;
            for (int j = 0; j < length && free; ++j) {
                free = !taken[static_cast<size_t>(row + (horizontal ? 0 : j))]
                             [static_cast<size_t>(column + (horizontal ? j : 0))];
            }
            if (!free) {
                continue;
            }
            for (int j = 0; j < length; ++j) {
                taken[static_cast<size_t>(row + (horizontal ? 0 : j))]
                     [static_cast<size_t>(column + (horizontal ? j : 0))] = true;
            }
            fleet[static_cast<size_t>(i)] = {row, column, horizontal};
            break;
        }
    }
    return fleet;
}

void PlaceShip(CGameDlg& dlg, int ship, const ShipPlacement& at) {
    using Board = CGameDlg::Board;
    using Key = CGameDlg::BoardKey;
    // Picked up by its first cell, the ship's first cell follows the cursor;
    // a turn while held drops it turned, from the same cell.
    dlg.MoveCellCursor(Board::Own, Cell{at.row, at.column});
    dlg.PickUpShipByKey(ship);
    ASSERT_TRUE(dlg.HoldsShip()) << "ship " << ship << " cannot be picked up now";
    const bool turn = dlg.Ships()[static_cast<size_t>(ship)].bHorizontal != at.horizontal;
    dlg.OnBoardKey(Board::Own, turn ? Key::Turn : Key::Press);
}

void PlaceFleet(CGameDlg& dlg, const Fleet& fleet) {
    for (int i = 0; i < kShipCount; ++i) {
        PlaceShip(dlg, i, fleet[static_cast<size_t>(i)]);
    }
    // Checked only after all ships are placed, because a failed assertion in PlaceShip returns
    // from that function alone and the loop above goes on.
    const auto cells = ShipCells(fleet);
    for (int i = 0; i < kShipCount; ++i) {
        for (int j = 0; j < ShipLength(i); ++j) {
            const auto [row, column] = cells[static_cast<size_t>(i)][static_cast<size_t>(j)];
            ASSERT_EQ(dlg.Ships()[static_cast<size_t>(i)].cells[static_cast<size_t>(j)],
                      (Cell{row, column}))
                << "ship " << i << " did not land where the fleet puts it";
        }
    }
}

void Aim(CGameDlg& dlg, int target) {
    dlg.SelectPlayer(target);
}

void ClickTargetCell(CGameDlg& dlg, int row, int column) {
    // Aims at the middle of a 16-pixel cell, past one cell's width and height of margin: row 2,
    // column 3 gives x 372 and y 56.
    dlg.OnLButtonDown(0, 300 + 16 * (column + 1) + 8, 16 * (row + 1) + 8);
}

}  // namespace ironwake::testing
