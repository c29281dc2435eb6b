/*
 * Plays a room member whose replies to shots are scripted: texts delivered to it go to Hear
 * instead of its window, and Answer replies from the fleet and the `answers` switches. Turn and
 * roster are read from member 0, who must therefore have a window.
 */
#include "tests/support/hostile_member.h"

#include <algorithm>

#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/dispatch_route.h"
#include "protocol/host_text.h"

namespace ironwake::testing {

HostileMember::HostileMember(FakeHost& host, const std::string& name)
    : m_host(host), m_name(name), m_member(host.Join(name)) {
    // The callback holds this object's address, so the object must stay in place for as long as
    // the host may deliver to the member.
    m_host.At(m_member).receive = [this](const std::string& text) { Hear(text); };
}

void HostileMember::Say(const std::string& command) {
    m_host.Say(m_member, command);
}

void HostileMember::SayTimes(const std::string& command, int times) {
    for (int i = 0; i < times; ++i) {
        Say(command);
    }
}

// The index in member 0's roster, compared without regard to case and looked up afresh for each
// answer; -1 when the name is not listed.
int HostileMember::Position() const {
    const CGameDlg& owner = m_host.Dlg(0);
    for (int p = 0; p < owner.RosterSize(); ++p) {
        if (EqualsNoCase(owner.Players().Text(p), m_name)) {
            return p;
        }
    }
    return -1;
}

void HostileMember::Hear(const std::string& text) {
    heard.push_back(text);
    const HostText split = SplitHostText(text);
    if (RouteHostMessage(split.sender, split.payload) != HostRoute::Fire ||
        !EqualsNoCase(Field(split.payload, 1), m_name)) {
        return;
    }
    // A shot from a member whose turn it is not gets no answer either: the
    // games refuse it.
    const CGameDlg& owner = m_host.Dlg(0);
    // The range check comes first, so that Text is not asked for a turn beyond the roster.
    if (owner.Turn() >= owner.RosterSize() ||
        !EqualsNoCase(owner.Players().Text(owner.Turn()), split.sender)) {
        return;
    }
    Answer(FieldInt(split.payload, 2), FieldInt(split.payload, 3));
}

// The switches are tried in order: silence wins over the error reply, and both win over the fleet.
void HostileMember::Answer(int row, int column) {
    const int own = Position();
    if (answers.silent) {
        return;
    }
    if (answers.errorForEveryShot) {
        Say(CommandErrorInCheckStatus());
        return;
    }
    for (const auto& cells : ShipCells(fleet)) {
        if (std::find(cells.begin(), cells.end(), Cell{row, column}) == cells.end()) {
            continue;
        }
        if (answers.hitsAsMisses) {
            Say(CommandStatus(own, row, column, CELL_MISS));
            return;
        }
        Say(CommandStatus(own, row, column, CELL_HIT));
        m_hits.push_back(Cell{row, column});
        // A ship is whole once each of its cells has been hit. For three cells, the first two hits
        // send a status each, and the third sends its status and then the sunk message.
        const bool whole = std::all_of(cells.begin(), cells.end(), [this](const auto& cell) {
            return std::find(m_hits.begin(), m_hits.end(), cell) != m_hits.end();
        });
        if (whole && answers.sunk) {
            Say(CommandSunk(own, cells));
            // Ships are counted only where sunk messages are sent, so with `sunk` off the out
            // message is never sent either.
            if (++m_sunk == kShipCount && answers.out) {
                Say(CommandOut(own));
            }
        }
        return;
    }
    Say(CommandStatus(own, row, column, CELL_MISS));
}

}  // namespace ironwake::testing
