/*
 * Plays matches against game dialogs in two ways. `Solo` owns one dialog and speaks for everybody
 * else: `Relay` feeds a text in and echoes what the dialog posts until it falls silent, and
 * `Shot`, `SinkFleetOf` and `PassTurn` build on that, reading turn and boards back from the dialog
 * to decide what comes next. `Room` holds several dialogs joined by the fake host and pumps it
 * after joining, starting, readying and shooting. The free functions build payloads, choose
 * targets and compare what the instances show.
 */
#include "tests/support/match_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "protocol/catalogue.h"
#include "protocol/cp1252.h"

namespace ironwake::testing {

std::string StartPayload(const std::vector<std::string>& names) {
    return CommandStart(names);
}

std::string FirePayload(const std::string& target, int row, int column) {
    return CommandFire(target, row, column);
}

std::string StatusPayload(int position, int row, int column, int result) {
    return CommandStatus(position, row, column, result);
}

// Ship i is taken to lie in row 2 * i from column 0 on, so ship 2 fills row 4, columns 0 to its
// length less one. The cells must match StandardFleet().
std::string StandardSunkPayload(int position, int ship) {
    std::vector<Cell> cells;
    for (int j = 0; j < ShipLength(ship); ++j) {
        cells.push_back(Cell{2 * ship, j});
    }
    return CommandSunk(position, cells);
}

Solo::Solo(const std::string& name, bool owner) {
    // The tag "t" in this start line is the one `TakeCommands` looks for in its prefix; change
    // both together. What the dialog posts while starting is dropped, so a test sees only what
    // follows.
    dlg.OnInitDialog(std::string(owner ? "1" : "0") + " 77 t " + name);
    platform.posts.clear();
}

void Solo::Roster(const std::vector<std::string>& names) {
    // The first name owns the battle, as the host reports it.
    const std::string owner = names.empty() ? "x" : names[0];
    Receive("[OWNER]", owner);
    Receive(owner, StartPayload(names));
}

void Solo::Battle(const std::vector<std::string>& names) {
    Roster(names);
    Readies(names);
}

void Solo::Battle(const std::vector<std::string>& names, const Fleet& own) {
    Roster(names);
    // Between the roster and the readies, so that the own fleet lies in place before the own
    // "ready" is received.
    PlaceFleet(dlg, own);
    Readies(names);
}

void Solo::Readies(const std::vector<std::string>& names) {
    for (const auto& name : names) {
        Receive(name, "ready");
    }
}

std::vector<std::string> Solo::TakeCommands() {
    const std::string prefix = "G" + FF + "t" + FF + "C" + FF;
    std::vector<std::string> commands;
    for (const auto& post : platform.posts) {
        // rfind from position 0 tests for a prefix without searching further. Posts of another
        // kind are skipped here and lost with the clear below.
        if (post.text.rfind(prefix, 0) == 0) {
            commands.push_back(post.text.substr(prefix.size()));
        }
    }
    platform.posts.clear();
    return commands;
}

void Solo::Relay(const std::string& sender, const std::string& payload) {
    Receive(sender, payload);
    // Echoing a command can make the dialog send again; the next round picks that up. A hundred
    // rounds bound an endless exchange, which then fails the test instead of hanging it.
    for (int round = 0; round < 100; ++round) {
        const std::vector<std::string> sent = TakeCommands();
        if (sent.empty()) {
            return;
        }
        for (const std::string& command : sent) {
            Receive(dlg.OwnName(), command);
        }
    }
    ADD_FAILURE() << "the instance never stopped sending";
}

namespace {

bool Holds(const std::vector<Cell>& cells, int row, int column) {
    return std::find(cells.begin(), cells.end(), Cell{row, column}) != cells.end();
}

}  // namespace

void Solo::Shot(const std::string& target, int row, int column, bool sayOut) {
    // Read before the shot is relayed, since handling it may already move the turn.
    const std::string shooter = dlg.Players().Text(dlg.Turn());
    Relay(shooter, FirePayload(target, row, column));
    if (EqualsNoCase(target, dlg.OwnName())) {
        return;  // the own judgement answered
    }
    const int position = dlg.Players().Find(target);
    const auto known = fleets.find(target);
    // Every scripted answer is judged from this layout, not from the dialog's board, which learns
    // of the target's ships only through the answers.
    const auto ships = ShipCells(known == fleets.end() ? StandardFleet() : known->second);
    int hit = -1;
    for (int i = 0; i < kShipCount; ++i) {
        // Ends as the index of the ship that holds the cell, or -1 for water.
        hit = Holds(ships[static_cast<size_t>(i)], row, column) ? i : hit;
    }
    // The status goes in before the checks below, because they read the dialog's board and count
    // this hit.
    Relay(target, StatusPayload(position, row, column, hit >= 0 ? CELL_HIT : CELL_MISS));
    if (hit < 0 || !scriptedSinkings) {
        return;
    }
    const auto& ship = ships[static_cast<size_t>(hit)];
    for (const auto& [r, c] : ship) {
        // Sunk only once each cell of the ship reads as a hit. With a ship of two cells, the first
        // hit finds the other cell unhit and stops here; the second goes on to "sunk".
        if (dlg.Boards().Cell(position, r, c) != CELL_HIT) {
            return;
        }
    }
    Relay(target, CommandSunk(position, ship));
    for (const auto& cells : ships) {
        for (const auto& [r, c] : cells) {
            // The last "sunk" has to have turned the whole fleet to wreck before "out" follows;
            // one cell of any other ship still afloat ends the shot here.
            if (dlg.Boards().Cell(position, r, c) != CELL_WRECK) {
                return;
            }
        }
    }
    if (sayOut) {
        Relay(target, "out" + std::to_string(position));
    }
}

void Solo::SinkFleetOf(const std::string& target, bool sayOut) {
    const bool own = EqualsNoCase(target, dlg.OwnName());
    std::vector<Cell> cells;
    if (own) {
        for (int i = 0; i < kShipCount; ++i) {
            for (int j = 0; j < ShipLength(i); ++j) {
                // The own ships come from the dialog itself, as the player laid them; `fleets` is
                // consulted for the other players only.
                const Cell& cell =
                    dlg.Ships()[static_cast<size_t>(i)].cells[static_cast<size_t>(j)];
                cells.push_back(Cell{cell.row, cell.column});
            }
        }
    } else {
        const auto known = fleets.find(target);
        for (const auto& ship :
             ShipCells(known == fleets.end() ? StandardFleet() : known->second)) {
            cells.insert(cells.end(), ship.begin(), ship.end());
        }
    }
    const int position = dlg.Players().Find(target);
    for (const auto& [row, column] : cells) {
        // A ship code counts as unshot too: the own board shows its ships, while a scripted
        // target's cells read as water until they are hit.
        if (dlg.Boards().Cell(position, row, column) != CELL_WATER &&
            !IsShipCode(dlg.Boards().Cell(position, row, column))) {
            continue;  // shot already
        }
        // Checked before each shot, as the one before may have handed the turn to the target,
        // which cannot fire at itself.
        while (EqualsNoCase(dlg.Players().Text(dlg.Turn()), target)) {
            PassTurn();
        }
        Shot(target, row, column, sayOut);
    }
}

// Picks the next player with mark 0 after the holder, wrapping round the roster, and looks for a
// cell that is both free of ships and not yet shot. It needs a roster, a player still in and one
// such cell left on that board; neither search has another end.
void Solo::PassTurn() {
    int other = (dlg.Turn() + 1) % dlg.RosterSize();
    while (dlg.Players().Mark(other) != 0) {
        other = (other + 1) % dlg.RosterSize();
    }
    const std::string name = dlg.Players().Text(other);
    const auto known = fleets.find(name);
    // Ship cells must be avoided by layout, as a scripted player's unhit ships still read as water
    // on the dialog's board.
    std::vector<Cell> taken;
    if (EqualsNoCase(name, dlg.OwnName())) {
        for (const ShipSlot& ship : dlg.Ships()) {
            for (const Cell& cell : ship.cells) {
                taken.push_back(Cell{cell.row, cell.column});
            }
        }
    } else {
        for (const auto& ship :
             ShipCells(known == fleets.end() ? StandardFleet() : known->second)) {
            taken.insert(taken.end(), ship.begin(), ship.end());
        }
    }
    int cell = 0;
    // Cells are numbered row by row: 37 is row 3, column 7.
    while (Holds(taken, cell / 10, cell % 10) ||
           dlg.Boards().Cell(other, cell / 10, cell % 10) != CELL_WATER) {
        ++cell;
    }
    Shot(name, cell / 10, cell % 10);
}

void Solo::PassTurnTo(int position) {
    // Allows one shot more than the roster has players, so at most five for a roster of four, and
    // then reports a turn that never arrived.
    for (int shot = 0; shot <= dlg.RosterSize() && dlg.Turn() != position; ++shot) {
        PassTurn();
    }
    EXPECT_EQ(dlg.Turn(), position) << "the turn never came to " << position;
}

BoardCells KnownBoard(const CGameDlg& dlg, int p) {
    return KnownBoard(dlg.CurrentMatch(), p);
}

BoardCells KnownBoard(const Match& match, int p) {
    BoardCells cells{};
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            uint8_t code = match.State().m_boards.Cell(p, r, c);
            // Hits, misses and wrecks stay as they are; only ship codes are masked, since an
            // instance holds those for its own fleet alone. Row 3, column 7 goes to index 37.
            cells[static_cast<size_t>(r * 10 + c)] = IsShipCode(code) ? CELL_WATER : code;
        }
    }
    return cells;
}

// Cell (p, r, c) lands at p * 100 + r * 10 + c. Ship codes are kept, unlike in `KnownBoard`, so
// the result suits comparing one instance with itself before and after.
std::vector<uint8_t> WholeStore(const CGameDlg& dlg) {
    std::vector<uint8_t> cells;
    for (int p = 0; p < BoardStore::kBoards; ++p) {
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) {
                cells.push_back(dlg.Boards().Cell(p, r, c));
            }
        }
    }
    return cells;
}

Room::Room(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        host.Join(names[i], i == 0);
    }
    host.Pump();
}

void Room::Begin(const std::vector<Fleet>& fleets) {
    host.Dlg(0).StartBattle();
    // Delivers the start to the room before anyone lays a fleet.
    host.Pump();
    for (int m : Present()) {
        // The member number, not its place among those present, picks the fleet, and the list
        // wraps: two fleets for four members go 0, 1, 0, 1. The list must not be empty.
        PlaceFleet(host.Dlg(m), fleets[static_cast<size_t>(m) % fleets.size()]);
        host.Dlg(m).DeclareReady();
    }
    host.Pump();
}

std::vector<int> Room::Present() {
    std::vector<int> present;
    for (int m = 0; m < host.Size(); ++m) {
        if (host.At(m).present) {
            present.push_back(m);
        }
    }
    return present;
}

int Room::OnTurn() {
    for (int m : Present()) {
        const CGameDlg& dlg = host.Dlg(m);
        // A member whose position lies beyond the roster is only watching and is never taken for
        // the shooter.
        if (dlg.OwnPosition() == dlg.Turn() && dlg.OwnPosition() < dlg.RosterSize()) {
            return m;
        }
    }
    return -1;
}

void Room::Shoot(int member, int target, int row, int column) {
    // The target comes first, because the click names a cell and no player.
    Aim(host.Dlg(member), target);
    ClickTargetCell(host.Dlg(member), row, column);
    host.Pump();
}

// One member, the first present at the start, tells when the match is over, so somebody must be
// present. A failure ends the play early and still returns the turns so far.
std::vector<int> Room::PlayOut(const TargetChooser& target, const CellChooser& cell, int maxShots) {
    std::vector<int> turns;
    const int first = Present().front();
    while (!host.Dlg(first).GameOver() && static_cast<int>(turns.size()) < maxShots) {
        const int shooter = OnTurn();
        if (shooter < 0) {
            ADD_FAILURE() << "nobody is on turn";
            break;
        }
        CGameDlg& dlg = host.Dlg(shooter);
        // Noted before the shot, which can pass the turn on.
        turns.push_back(dlg.Turn());
        const int t = target(dlg);
        auto [row, column] = cell(dlg, t);
        Shoot(shooter, t, row, column);
        // The room is quiet again by now, so a shot still pending has had no answer and further
        // shots would make no sense.
        if (dlg.ShotPending()) {
            ADD_FAILURE() << "a shot of " << host.At(shooter).name << " stayed pending";
            break;
        }
    }
    return turns;
}

int NextOpponent(CGameDlg& shooter) {
    // Starts one past the shooter and stops short of a full round, so it never returns the
    // shooter: from position 3 of 4 it tries 0, 1, 2. With nobody else left in, the result is -1.
    for (int step = 1; step < shooter.RosterSize(); ++step) {
        int p = (shooter.OwnPosition() + step) % shooter.RosterSize();
        if (shooter.Players().Mark(p) == 0) {
            return p;
        }
    }
    return -1;
}

Cell FirstUnshotCell(CGameDlg& shooter, int target) {
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            uint8_t code = shooter.Boards().Cell(target, r, c);
            // Anything but a shot result qualifies, ship codes included. A fully shot board gives
            // {-1, -1}, which is no valid cell.
            if (code != CELL_MISS && code != CELL_HIT && code != CELL_WRECK) {
                return {r, c};
            }
        }
    }
    return {-1, -1};
}

namespace {

// A chat line is blue only on its sender's instance; hints are each
// player's own.
std::vector<LogInsertion> SharedLog(const FakePlatform& platform) {
    std::vector<LogInsertion> lines = platform.LogLines();
    std::erase_if(lines, [](const LogInsertion& line) { return line.colour == LOG_HINT; });
    for (auto& line : lines) {
        if (line.colour == LOG_CHAT_OWN) {
            line.colour = LOG_CHAT_OTHER;
        }
    }
    return lines;
}

}  // namespace

// Compares each member with the first one present, so at least one must be. Boards go through
// `KnownBoard` and logs through `SharedLog`, as the raw ones rightly differ between instances.
void ExpectSameView(Room& room) {
    const std::vector<int> present = room.Present();
    const CGameDlg& first = room.host.Dlg(present.front());
    const auto firstLog = SharedLog(room.host.Platform(present.front()));
    for (int m : present) {
        SCOPED_TRACE("member " + room.host.At(m).name);
        const CGameDlg& dlg = room.host.Dlg(m);
        EXPECT_EQ(dlg.Turn(), first.Turn());
        EXPECT_EQ(dlg.RosterSize(), first.RosterSize());
        EXPECT_EQ(dlg.OutCount(), first.OutCount());
        EXPECT_EQ(dlg.GameOver(), first.GameOver());
        EXPECT_EQ(dlg.Status(), first.Status());
        // An ASSERT, not an EXPECT: the loop below runs to the first member's count, so a
        // difference here leaves the function.
        ASSERT_EQ(dlg.Players().Count(), first.Players().Count());
        for (int p = 0; p < first.Players().Count(); ++p) {
            EXPECT_EQ(dlg.Players().Text(p), first.Players().Text(p));
            EXPECT_EQ(dlg.Players().Mark(p), first.Players().Mark(p));
        }
        for (int p = 0; p < first.RosterSize(); ++p) {
            EXPECT_EQ(KnownBoard(dlg, p), KnownBoard(first, p)) << "board " << p;
        }
        EXPECT_EQ(SharedLog(room.host.Platform(m)), firstLog);
    }
}

uint64_t Fnv1a(const std::string& bytes, uint64_t hash) {
    for (char c : bytes) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would flip the upper bits of the hash. Passing an earlier result as `hash` continues it:
        // "a" and then "b" gives the same as "ab".
        hash ^= static_cast<uint8_t>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace ironwake::testing
