/*
 * Turns the text form of a match into a MatchSetup, or into the line and reason of the first
 * refusal met. The text is cut into numbered lines of words, then a Reader takes the keywords in a
 * fixed order, its steps filling one shared m_setup that later steps check against. Shots are
 * replayed one by one on the laid fleets, which gives the hits, sinkings, players out, turn and
 * winner. A broken rule throws a Refusal, which ReadMatchText catches and returns as a value. As
 * the steps go by keyword, the refusal reported need not be on the earliest faulty line.
 */
#include "model/match_text.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "model/board_store.h"

namespace ironwake {
namespace {

struct Line {
    int number = 0;
    std::vector<std::string> words;
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    Line line{1, {}};
    std::string word;
    bool comment = false;
    auto endWord = [&] {
        if (!word.empty()) {
            line.words.push_back(std::move(word));
            word.clear();
        }
    };
    auto endLine = [&] {
        endWord();
        if (!line.words.empty()) {
            lines.push_back(std::move(line));
        }
        // The line may have been moved from, so a fresh one replaces it; the loop below then sets
        // its number.
        line = Line{};
    };
    int number = 1;
    for (char c : text) {
        if (c == '\n' || (c == ';' && !comment)) {
            endLine();
            comment = false;
            line.number = ++number;
        } else if (comment) {
        } else if (c == '#') {
            comment = true;
        } else if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            endWord();
        } else {
            word += c;
        }
    }
    // The last line may lack a newline and is stored here.
    endLine();
    return lines;
}

std::string Lower(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        // tolower is undefined for negative values, which a plain char can hold for a non-ASCII
        // byte.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// A refusal on its way out of the reader.
struct Refusal {
    MatchTextError error;
};

// Does not return, so callers go on without an else: past a call, the tested condition holds.
[[noreturn]] void Refuse(const Line& line, std::string reason) {
    throw Refusal{{line.number, std::move(reason)}};
}

// "37" is row 3, column 7. With one digit for each, both lie in 0 to 9.
std::optional<Cell> ReadCell(std::string_view word) {
    if (word.size() != 2 || std::isdigit(static_cast<unsigned char>(word[0])) == 0 ||
        std::isdigit(static_cast<unsigned char>(word[1])) == 0) {
        return std::nullopt;
    }
    return Cell{word[0] - '0', word[1] - '0'};
}

// A lay is straight, so testing its two ends covers the cells between. An Ironwake, 4 long, at
// "07h" would end in column 10 and is refused.
bool FitsOnBoard(int ship, const ShipLay& lay) {
    const int length = ShipLength(ship);
    const Cell& at = lay.first;
    return BoardStore::OnBoard(at.row, at.column) &&
           BoardStore::OnBoard(at.row + (lay.horizontal ? 0 : length - 1),
                               at.column + (lay.horizontal ? length - 1 : 0));
}

// One fleet as five ships ("RCh", "RCv" or "-" for one in the dock) or as
// a board of 100 digits.
FleetLay ReadFleet(const Line& line, const std::vector<std::string>& spec) {
    FleetLay fleet{};
    if (spec.size() == 1 && spec[0].size() == 100) {
        std::array<std::vector<Cell>, kShipCount> cells;
        // The index runs row by row, 37 being row 3, column 7, so each ship's cells are collected
        // from its left or top end onwards.
        for (int i = 0; i < 100; ++i) {
            const char digit = spec[0][static_cast<size_t>(i)];
            if (digit == '0') {
                continue;
            }
            if (digit < '3' || digit > '7') {
                Refuse(line, std::string("a board cell is 0 or 3 to 7, not ") + digit);
            }
            const int code = digit - '0';
            // The digits follow the ship table's order: 3 goes to ship 0, 7 to ship 4.
            cells[static_cast<size_t>(code - CELL_DESTROYER)].push_back(Cell{i / 10, i % 10});
        }
        for (int ship = 0; ship < kShipCount; ++ship) {
            const auto& of = cells[static_cast<size_t>(ship)];
            if (of.empty()) {
                // A ship whose digit does not occur stays in the dock.
                continue;
            }
            // The first two cells give the direction. A lone cell passes as vertical here and then
            // fails on length, as the shortest ship has 2 cells.
            const bool horizontal = of.size() > 1 && of[0].row == of[1].row;
            const ShipLay lay{of[0], horizontal};
            // The lay rebuilt from the first cell must yield the same cells in the same order.
            // That refuses gaps and bends, and also a run over the row's end: 09 and 10 are
            // neighbours in the text, but not on the board.
            if (static_cast<int>(of.size()) != ShipLength(ship) || ShipLayCells(ship, lay) != of) {
                Refuse(line, std::string("the ") + kShipTable[static_cast<size_t>(ship)].name +
                                 " is not one straight line of " +
                                 std::to_string(ShipLength(ship)) + " cells");
            }
            fleet[static_cast<size_t>(ship)] = lay;
        }
        // No test for shared cells is needed in this form, since one digit names one ship.
        return fleet;
    }
    if (spec.size() != kShipCount) {
        Refuse(line, "a fleet is five ships (row, column, h or v; - in the dock) or 100 digits");
    }
    for (int ship = 0; ship < kShipCount; ++ship) {
        const std::string& word = spec[static_cast<size_t>(ship)];
        if (word == "-") {
            continue;
        }
        const auto cell = ReadCell(std::string_view(word).substr(0, 2));
        // The size is tested first, so word[2] is read only when there is a third character.
        if (word.size() != 3 || !cell || (word[2] != 'h' && word[2] != 'v')) {
            Refuse(line, "not a ship: " + word + " (row, column, h or v)");
        }
        const ShipLay lay{*cell, word[2] == 'h'};
        if (!FitsOnBoard(ship, lay)) {
            Refuse(line, std::string("the ") + kShipTable[static_cast<size_t>(ship)].name + " at " +
                             word + " runs off the board");
        }
        fleet[static_cast<size_t>(ship)] = lay;
    }
    // Ships may touch, never share a cell.
    std::array<bool, 100> taken{};
    for (int ship = 0; ship < kShipCount; ++ship) {
        if (!fleet[static_cast<size_t>(ship)]) {
            continue;
        }
        for (const Cell& cell : ShipLayCells(ship, *fleet[static_cast<size_t>(ship)])) {
            // The index stays below 100 because lays running off the board were refused above.
            bool& at = taken[static_cast<size_t>(cell.row * 10 + cell.column)];
            if (at) {
                Refuse(line, "two ships share cell " + CellText(cell));
            }
            at = true;
        }
    }
    return fleet;
}

bool Complete(const FleetLay& fleet) {
    return std::all_of(fleet.begin(), fleet.end(),
                       [](const auto& ship) { return ship.has_value(); });
}

// Meant for a single Read, as the steps add to m_setup. All and One hand out pointers into
// m_lines, which must not change while the steps run.
class Reader {
public:
    explicit Reader(std::vector<Line> lines) : m_lines(std::move(lines)) {}

    MatchSetup Read() {
        // The steps look up their own keywords and would pass over a misspelt one in silence, so
        // this test comes first. Unlike names, keywords must match in case.
        for (const Line& line : m_lines) {
            static const char* const kKnown[] = {"members", "owner", "own",  "roster",
                                                 "fleet",   "ready", "shot", "turn"};
            if (std::find(std::begin(kKnown), std::end(kKnown), line.words[0]) ==
                std::end(kKnown)) {
                Refuse(line, "unknown line: " + line.words[0]);
            }
        }
        // The order matters, whatever the order in the text. Members builds the index for looking
        // up names, Roster sizes the vectors that Fleets and Ready write to, Ready completes the
        // fleets that Shots judges by, and Turn compares with where the shots ended.
        Members();
        Owner();
        Own();
        Roster();
        Fleets();
        Ready();
        Shots();
        Turn();
        return m_setup;
    }

private:
    // Keeps the order of the text, which for shot lines is the order of firing.
    std::vector<const Line*> All(const char* keyword) const {
        std::vector<const Line*> found;
        for (const Line& line : m_lines) {
            if (line.words[0] == keyword) {
                found.push_back(&line);
            }
        }
        return found;
    }
    // The one line of that keyword, or null; a second is refused.
    const Line* One(const char* keyword) const {
        const auto found = All(keyword);
        if (found.size() > 1) {
            Refuse(*found[1], std::string("a second ") + keyword + " line");
        }
        return found.empty() ? nullptr : found[0];
    }
    // Finds a name regardless of case and gives its index into members.
    int Member(const Line& line, const std::string& name) const {
        const auto at = m_index.find(Lower(name));
        if (at == m_index.end()) {
            Refuse(line, name + " is not in the room");
        }
        return at->second;
    }
    // Roster accepts only the first members in their order, so a member's index is also its roster
    // position.
    int Position(const Line& line, const std::string& name) const {
        const int member = Member(line, name);
        if (member >= m_setup.rosterSize) {
            Refuse(line, name + " is not on the roster");
        }
        return member;
    }

    void Members() {
        const Line* line = One("members");
        if (line == nullptr) {
            throw Refusal{{m_lines.empty() ? 1 : m_lines[0].number, "no members line"}};
        }
        if (line->words.size() < 2) {
            Refuse(*line, "a room of nobody");
        }
        for (size_t i = 1; i < line->words.size(); ++i) {
            const std::string& name = line->words[i];
            if (name.front() == '[' || name == "-") {
                Refuse(*line, "not a member's name: " + name);
            }
            // emplace reports false for a key already there, so two names differing only in case
            // count as one.
            if (!m_index.emplace(Lower(name), static_cast<int>(i - 1)).second) {
                Refuse(*line, name + " is in the room twice");
            }
            m_setup.members.push_back(name);
        }
    }

    // Without an owner line the owner stays 0, the first member.
    void Owner() {
        if (const Line* line = One("owner")) {
            if (line->words.size() != 2) {
                Refuse(*line, "one owner");
            }
            m_setup.owner = Member(*line, line->words[1]);
        }
    }

    void Own() {
        const Line* line = One("own");
        if (line == nullptr) {
            // Members has passed by now, so there is at least one line; the refusal points just
            // past the last one with words.
            throw Refusal{{m_lines.back().number + 1, "no own line: whose window is it?"}};
        }
        if (line->words.size() != 2) {
            Refuse(*line, "one own player");
        }
        m_setup.own = Member(*line, line->words[1]);
    }

    void Roster() {
        const Line* line = One("roster");
        if (line == nullptr) {
            return;
        }
        const size_t size = line->words.size() - 1;
        if (size == 0) {
            Refuse(*line, "an empty roster");
        }
        for (size_t i = 0; i < size; ++i) {
            // With members A B C, the roster A B is accepted and C counts as a later arrival; B A
            // or A C is refused.
            if (Member(*line, line->words[i + 1]) != static_cast<int>(i)) {
                Refuse(*line, "the start names the members then present, in the order they came");
            }
        }
        if (size > static_cast<size_t>(BoardStore::kBoards)) {
            Refuse(*line, "at most 50 players take part");
        }
        m_setup.rosterSize = static_cast<int>(size);
        if (m_setup.owner >= m_setup.rosterSize) {
            Refuse(*line, "the owner starts the battle, so is on the roster");
        }
        // All three are indexed by roster position, and Fleets, Ready and Shots rely on these
        // sizes.
        m_setup.fleets.assign(size, FleetLay{});
        m_setup.out.assign(size, false);
        m_laid.assign(size, false);
    }

    // Roster refuses an empty list, so a size of 0 means there was no roster line. Called before
    // Position, which would otherwise blame the player's name.
    void NeedRoster(const Line& line) const {
        if (m_setup.rosterSize == 0) {
            Refuse(line, line.words[0] + " before the battle was started: no roster line");
        }
    }

    void Fleets() {
        for (const Line* line : All("fleet")) {
            NeedRoster(*line);
            if (line->words.size() < 3) {
                Refuse(*line, "a fleet line names the player and its fleet");
            }
            const int position = Position(*line, line->words[1]);
            if (m_laid[static_cast<size_t>(position)]) {
                Refuse(*line, "a second fleet for " + line->words[1]);
            }
            // Set even if ships stay in the dock, so that Ready can tell an unfinished fleet from
            // one not given.
            m_laid[static_cast<size_t>(position)] = true;
            m_setup.fleets[static_cast<size_t>(position)] =
                ReadFleet(*line, {line->words.begin() + 2, line->words.end()});
        }
    }

    void Ready() {
        const Line* line = One("ready");
        if (line == nullptr) {
            return;
        }
        NeedRoster(*line);
        for (size_t i = 1; i < line->words.size(); ++i) {
            const int position = Position(*line, line->words[i]);
            if (std::find(m_setup.ready.begin(), m_setup.ready.end(), position) !=
                m_setup.ready.end()) {
                Refuse(*line, line->words[i] + " is ready twice");
            }
            FleetLay& fleet = m_setup.fleets[static_cast<size_t>(position)];
            // Only a player without a fleet line gets the standard lay; a given fleet is not
            // filled up.
            if (!m_laid[static_cast<size_t>(position)]) {
                fleet = StandardFleetLay();
            } else if (!Complete(fleet)) {
                Refuse(*line, line->words[i] + " is ready with ships still in the dock");
            }
            m_setup.ready.push_back(position);
        }
        // Positions in ready are distinct, so equal counts mean that the whole roster is ready,
        // and thus that each fleet is complete.
        m_setup.battleOn = static_cast<int>(m_setup.ready.size()) == m_setup.rosterSize;
    }

    void Shots() {
        const int size = m_setup.rosterSize;
        // The cells already shot at, one board for each target.
        std::vector<std::array<bool, 100>> shot(static_cast<size_t>(size));
        int left = size;
        for (const Line* line : All("shot")) {
            NeedRoster(*line);
            if (line->words.size() != 4) {
                Refuse(*line, "a shot names the shooter, the target and the cell");
            }
            if (!m_setup.battleOn) {
                Refuse(*line, "a shot before every player is ready");
            }
            if (m_setup.winner >= 0) {
                Refuse(*line, "a shot after " +
                                  m_setup.members[static_cast<size_t>(m_setup.winner)] + " won");
            }
            ShotSetup s;
            s.shooter = Position(*line, line->words[1]);
            s.target = Position(*line, line->words[2]);
            const auto cell = ReadCell(line->words[3]);
            if (!cell) {
                Refuse(*line, "not a cell: " + line->words[3] + " (row, then column)");
            }
            s.cell = *cell;
            // The turn starts at 0, so the first roster member fires first.
            if (s.shooter != m_setup.turn) {
                Refuse(*line, "it is " + m_setup.members[static_cast<size_t>(m_setup.turn)] +
                                  "'s turn, not " + line->words[1] + "'s");
            }
            if (s.target == s.shooter) {
                Refuse(*line, "a player does not shoot at its own board");
            }
            if (m_setup.out[static_cast<size_t>(s.target)]) {
                Refuse(*line, line->words[2] + " is out already");
            }
            bool& at = shot[static_cast<size_t>(s.target)]
                           [static_cast<size_t>(s.cell.row * 10 + s.cell.column)];
            if (at) {
                Refuse(*line, line->words[3] + " of " + line->words[2] + " was shot already");
            }
            // Marked before judging, because Judge finds a ship sunk only when all its cells are
            // marked, this one included.
            at = true;
            Judge(s, shot[static_cast<size_t>(s.target)]);
            if (s.out) {
                // Must precede Advance, which skips players marked out.
                m_setup.out[static_cast<size_t>(s.target)] = true;
                --left;
            }
            m_setup.shots.push_back(s);
            // The shooter is still in and cannot be its own target, so the one left is the
            // shooter. The turn then stays with it. Otherwise the turn passes on, after a hit as
            // after a miss.
            if (left == 1) {
                m_setup.winner = s.shooter;
            } else {
                Advance();
            }
        }
    }

    // The result the target's fleet gives the shot.
    void Judge(ShotSetup& s, const std::array<bool, 100>& shot) const {
        const FleetLay& fleet = m_setup.fleets[static_cast<size_t>(s.target)];
        bool allSunk = true;
        for (int ship = 0; ship < kShipCount; ++ship) {
            // The optional is read untested: shots are taken only once the battle is on, when no
            // ship is left in the dock.
            const auto cells = ShipLayCells(ship, *fleet[static_cast<size_t>(ship)]);
            bool sunk = true;
            bool hit = false;
            for (const Cell& cell : cells) {
                sunk = sunk && shot[static_cast<size_t>(cell.row * 10 + cell.column)];
                hit = hit || cell == s.cell;
            }
            if (hit) {
                // A miss keeps the defaults, and ships sunk earlier are not reported again. With a
                // destroyer on 00 and 01, a shot at 00 gives a hit with sunk -1, and then 01 gives
                // a hit with sunk 0.
                s.result = CELL_HIT;
                s.sunk = sunk ? ship : -1;
            }
            allSunk = allSunk && sunk;
        }
        s.out = allSunk;
    }

    // The next roster position still in, after the turn's.
    void Advance() {
        const int size = m_setup.rosterSize;
        // With three players, the turn at 1 and player 2 out, step 1 finds 2 and passes over it,
        // and step 2 wraps round to 0.
        for (int step = 1; step <= size; ++step) {
            const int next = (m_setup.turn + step) % size;
            if (!m_setup.out[static_cast<size_t>(next)]) {
                m_setup.turn = next;
                return;
            }
        }
    }

    // Checks the turn reached by the replay and does not set it. After a win the line has to name
    // the winner.
    void Turn() {
        const Line* line = One("turn");
        if (line == nullptr) {
            return;
        }
        NeedRoster(*line);
        if (line->words.size() != 2) {
            Refuse(*line, "one player on turn");
        }
        if (!m_setup.battleOn) {
            Refuse(*line, "no turn before every player is ready");
        }
        if (Position(*line, line->words[1]) != m_setup.turn) {
            Refuse(*line, "after these shots the turn is " +
                              m_setup.members[static_cast<size_t>(m_setup.turn)] + "'s");
        }
    }

    std::vector<Line> m_lines;
    MatchSetup m_setup;
    std::map<std::string, int> m_index;  // lower-case name to member
    std::vector<bool> m_laid;            // a fleet line was given
};

}  // namespace

// The ships take rows 0, 2, 4, 6 and 8, the longest reaching column 5, so they fit and share no
// cell.
FleetLay StandardFleetLay() {
    FleetLay fleet{};
    for (int ship = 0; ship < kShipCount; ++ship) {
        fleet[static_cast<size_t>(ship)] = ShipLay{{2 * ship, 0}, true};
    }
    return fleet;
}

// Cells come left to right or top to bottom, the order ReadFleet compares against. The board's
// edge is not tested here.
std::vector<Cell> ShipLayCells(int ship, const ShipLay& lay) {
    std::vector<Cell> cells;
    for (int k = 0; k < ShipLength(ship); ++k) {
        cells.push_back(Cell{lay.first.row + (lay.horizontal ? 0 : k),
                             lay.first.column + (lay.horizontal ? k : 0)});
    }
    return cells;
}

// The braces make a string of two characters. Row and column must each be 0 to 9 to come out as
// digits.
std::string CellText(Cell cell) {
    return {static_cast<char>('0' + cell.row), static_cast<char>('0' + cell.column)};
}

MatchTextResult ReadMatchText(std::string_view text) {
    std::vector<Line> lines = SplitLines(text);
    // Also true for a text of nothing but blanks and comments.
    if (lines.empty()) {
        return MatchTextError{1, "an empty text"};
    }
    try {
        return Reader(std::move(lines)).Read();
    } catch (const Refusal& refusal) {
        return refusal.error;
    }
}

}  // namespace ironwake
