#pragma once
// Fixtures for the match tests: one instance fed host texts by hand, and a
// room of instances relayed by the fake host.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/game_dlg.h"
#include "protocol/host_text.h"
#include "tests/support/fake_host.h"
#include "tests/support/fake_platform.h"
#include "tests/support/host_separators.h"

namespace ironwake::testing {

// "start" for the given names.
std::string StartPayload(const std::vector<std::string>& names);
std::string FirePayload(const std::string& target, int row, int column);
std::string StatusPayload(int position, int row, int column, int result);
// "sunk" for ship i of StandardFleet() at roster position `position`.
std::string StandardSunkPayload(int position, int ship);

// One instance with no room around it; what it sends goes nowhere.
struct Solo {
    explicit Solo(const std::string& name, bool owner = false);
    void Receive(const std::string& sender, const std::string& payload) {
        dlg.DispatchHostMessage(sender, payload);
    }
    // The receipt of "start" with these names.
    void Roster(const std::vector<std::string>& names);
    // Roster, then a "ready" for every roster member.
    void Battle(const std::vector<std::string>& names);
    // The same with the own fleet laid before the readies.
    void Battle(const std::vector<std::string>& names, const Fleet& own);
    // The commands posted since the last call ("C" envelopes only).
    std::vector<std::string> TakeCommands();

    // As the room relays it: the text, then every command the instance sends
    // on it, echoed under its own name, until it sends no more.
    void Relay(const std::string& sender, const std::string& payload);
    // Plays a whole shot by whoever holds the turn at `target`. A scripted
    // target (any but the own name) answers honestly for the fleet in
    // `fleets`, StandardFleet() when it has none there: "status", "sunk"
    // and, unless `sayOut` is false, "out".
    void Shot(const std::string& target, int row, int column, bool sayOut = true);
    // Shoots every ship of `target` until its fleet is gone. A holder of the
    // turn shot at first shoots another player's water.
    void SinkFleetOf(const std::string& target, bool sayOut = true);
    // The holder of the turn shoots the first water, row by row, of the next
    // player still in, so the turn passes on.
    void PassTurn();
    // Such shots until the player at `position` holds the turn.
    void PassTurnTo(int position);
    std::map<std::string, Fleet> fleets;
    // Cleared, scripted targets answer with the "status" alone.
    bool scriptedSinkings = true;

    FakePlatform platform;
    CGameDlg dlg{platform};

private:
    // A "ready" from each of the names.
    void Readies(const std::vector<std::string>& names);
};

using BoardCells = std::array<uint8_t, 100>;
// Board p as every instance can know it: unhit ship cells read as water.
BoardCells KnownBoard(const Match& match, int p);
BoardCells KnownBoard(const CGameDlg& dlg, int p);
// All 50 boards, cell for cell.
std::vector<uint8_t> WholeStore(const CGameDlg& dlg);

// A room through the fake host. Members join in the order given, the first
// owning the game, so member i sits at roster position i after the start.
class Room {
public:
    explicit Room(const std::vector<std::string>& names);

    // The owner starts the battle; every instance places `fleets[i]` and
    // declares ready.
    void Begin(const std::vector<Fleet>& fleets);
    // Members still in the room.
    std::vector<int> Present();
    // The member whose own position is on turn, or -1.
    int OnTurn();
    // The member aims at roster position `target`, clicks the cell, and the
    // room is pumped until quiet.
    void Shoot(int member, int target, int row, int column);

    // Plays shots until a winner is declared (or `maxShots`), the shooter
    // choosing target and cell; returns the roster positions on turn, shot
    // by shot.
    using TargetChooser = std::function<int(CGameDlg& shooter)>;
    using CellChooser = std::function<Cell(CGameDlg& shooter, int target)>;
    std::vector<int> PlayOut(const TargetChooser& target, const CellChooser& cell,
                             int maxShots = 5000);

    FakeHost host;
};

// The first roster position after the shooter's own that is still in the game.
int NextOpponent(CGameDlg& shooter);
// The first cell, row by row, that holds no shot result on the shooter's view.
Cell FirstUnshotCell(CGameDlg& shooter, int target);

// Every present member shows the same turn, roster, boards and log.
void ExpectSameView(Room& room);

// FNV-1a, for the signature of a whole match.
uint64_t Fnv1a(const std::string& bytes, uint64_t hash = 1469598103934665603ull);

}  // namespace ironwake::testing
