/*
 * Keeps a record per player of what it answered about its own fleet, and checks those answers at
 * up to two moments. While the match runs, StatusFault and SunkFault test an answer against the
 * player's committed leaves; this needs a commitment and then the full run of leaves, all before
 * the first answer. They report a fault in words but do not log the answer, which Status, Sunk,
 * Out and CheckStatusError do. At the end Reveal recomputes the commitment from the revealed
 * fleet, replays the logged answers in order against it, and closes the record to later ones.
 */
#include "fairplay/fair_play_ledger.h"

#include <algorithm>
#include <array>

#include "model/board_store.h"
#include "model/shot_judgement.h"
#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/host_text.h"

namespace ironwake {
namespace {

// `i` indexes the table unchecked, so callers must hold a real ship, 0 to kShipCount - 1; a -1 for
// "none" must be ruled out first.
std::string ShipName(int i) {
    return kShipTable[static_cast<size_t>(i)].name;
}

}  // namespace

// No space is put before `note`, so a note brings its own, as " (checked at the end only)" does.
std::string FairVerdictLine(std::string_view name, std::string_view note) {
    return std::string(name) + " played fair: every answer matches the fleet it committed to" +
           std::string(note) + ".";
}

std::string UnfairVerdictLine(std::string_view name, std::string_view fault) {
    return std::string(name) + "'s answers do not match its fleet: " + std::string(fault) + ".";
}

namespace {

// "Bob" and "BOB" give the same key, so a change of case does not open a second record with a
// clean history.
std::string LedgerKey(std::string_view name) {
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), ToUpper1252);
    return key;
}

}  // namespace

// The pointer leads into m_players and holds only until a new name is added or the match is
// cleared, since either may move or destroy the records.
FairPlayLedger::Player* FairPlayLedger::Find(std::string_view name) {
    const auto found = m_byName.find(LedgerKey(name));
    return found != m_byName.end() ? &m_players[found->second] : nullptr;
}

const FairPlayLedger::Player* FairPlayLedger::Find(std::string_view name) const {
    // Casting const away does no harm here: the other Find only looks up and changes nothing.
    return const_cast<FairPlayLedger*>(this)->Find(name);
}

// Creates the record when the name is new, so a mere shot at a player is enough to enter it. A
// reference from an earlier call may dangle once a new name grows the vector.
FairPlayLedger::Player& FairPlayLedger::Get(std::string_view name) {
    if (Player* player = Find(name)) {
        return *player;
    }
    // The map takes the size before the push, which is the index the new record is about to get:
    // with 3 players the fourth is stored as 3. An index stays good when the vector reallocates,
    // where a pointer would not.
    m_byName.emplace(LedgerKey(name), m_players.size());
    m_players.push_back(Player{});
    // The first spelling seen is kept; it appears in the verdicts and goes into the cell digests,
    // however later calls write the name.
    m_players.back().name = std::string(name);
    return m_players.back();
}

// All logged answers pass through here, in the order they came, which FirstFault relies on. After
// a verdict they are dropped.
void FairPlayLedger::Add(std::string_view name, Answer answer) {
    Player& player = Get(name);
    if (player.judged) {
        return;
    }
    if (player.answers.size() < kMaxAnswers) {
        player.answers.push_back(std::move(answer));
    } else {
        // The answer past the limit is lost but leaves this mark, so the 1001st turns the verdict
        // into one about the flood and the log stops growing.
        player.flooded = true;
    }
}

bool FairPlayLedger::Commit(std::string_view name, std::string_view payload) {
    Player& player = Get(name);
    // Only the first counts, so a player cannot change its fleet once the
    // others have seen a commitment; a late one could be made to fit answers.
    const bool first = !player.commitSeen;
    // Marked before the payload is read, so an unreadable or late "commit" uses up the one chance
    // as well.
    player.commitSeen = true;
    if (!first || !player.answers.empty()) {
        return false;
    }
    player.commitment = ReadCommit(payload);
    return player.commitment.has_value();
}

void FairPlayLedger::Cells(std::string_view name, std::string_view payload) {
    Player& player = Get(name);
    // A complete set ignores further batches instead of being spoiled by them.
    if (!player.commitment || !player.answers.empty() || player.leavesSpoiled || Proven(player)) {
        return;
    }
    std::optional<CellsBatch> batch = ReadCells(payload);
    // The batch must start where the last one ended: with 8 leaves held its first index has to be
    // 8. A gap, a repeat or an unreadable batch spoils the set until the match is cleared.
    if (!batch || batch->first != static_cast<int>(player.leaves.size())) {
        player.leavesSpoiled = true;
        return;
    }
    player.leaves.insert(player.leaves.end(), batch->leaves.begin(), batch->leaves.end());
}

bool FairPlayLedger::Proven(std::string_view name) const {
    const Player* player = Find(name);
    return player != nullptr && Proven(*player);
}

// Nothing returned means either that the opening fits or that this check does not apply: an
// unknown player, an incomplete cell commitment or a cell off the board. Those cases are left to
// the reveal.
std::optional<std::string> FairPlayLedger::StatusFault(std::string_view name,
                                                       const StatusCommand& status,
                                                       IFairPlayCrypto& crypto) {
    const int row = status.row;
    const int column = status.column;
    Player* player = Find(name);
    if (player == nullptr || !Proven(*player) || !BoardStore::OnBoard(row, column)) {
        return std::nullopt;
    }
    const int result = status.result;
    const std::string answer =
        std::string(result == CELL_HIT ? "a hit" : "a miss") + " at " + CellWords(row, column);
    std::optional<CellOpening> opening = ReadOpening(status.opening);
    // A miss opens water, a hit a ship's part: anything else opens nothing.
    if (!opening || (result == CELL_HIT) != opening->part.has_value()) {
        return answer + " without the opening of its commitment to that cell";
    }
    // Cells are numbered row by row, as the leaves are: row 2, column 3 is 2 * kSide + 3. The
    // board test above keeps this inside the arrays.
    const size_t k = static_cast<size_t>(row * BoardStore::kSide + column);
    // The leaf is computed anew from the salt and part just shown. Match, player and cell go into
    // it too, so an opening made for one cell does not fit another.
    const CellDigest leaf = CellLeaf(crypto, *player->commitment, player->name, row, column,
                                     opening->salt, opening->part ? &*opening->part : nullptr);
    if (leaf != player->leaves[k]) {
        return answer + " that does not open its commitment to that cell";
    }
    // Kept only after the leaf matched, so SunkFault works with parts and keys that were really
    // committed to. A miss has nothing to keep.
    if (opening->part) {
        player->parts[k] = opening->part;
        player->keys[k] = opening->key;
    }
    return std::nullopt;
}

// Works from what StatusFault stored, so the hits of this ship, the sinking one included, must
// have gone through it first. `ship` must be a valid index, as it is named in the fault.
std::optional<std::string> FairPlayLedger::SunkFault(std::string_view name, int ship,
                                                     const std::vector<Cell>& cells, Cell sinking,
                                                     IFairPlayCrypto& crypto) {
    Player* player = Find(name);
    if (player == nullptr || !Proven(*player) ||
        !BoardStore::OnBoard(sinking.row, sinking.column)) {
        return std::nullopt;
    }
    const std::string sunk = "a " + Quoted("sunk") + " for its " + ShipName(ship);
    // The key is looked up at the sinking cell alone, because it is that hit's opening which has
    // to carry it.
    const std::optional<FleetSalt>& key =
        player->keys[static_cast<size_t>(sinking.row * BoardStore::kSide + sinking.column)];
    if (!key) {
        return sunk + " without the key to its cells";
    }
    // A part's digest includes its place in the ship, so the cells are put in part order before
    // they are counted with `j`; in the order the message gave them, honest parts could fail to
    // match.
    const std::vector<Cell> ordered = PartOrder(cells);
    for (size_t j = 0; j < ordered.size(); ++j) {
        const auto [row, column] = ordered[j];
        // These cells come from the player's message, so they are tested before they index the
        // stored parts.
        if (!BoardStore::OnBoard(row, column)) {
            return sunk + " on cells it did not commit to as its " + ShipName(ship);
        }
        const std::optional<CellDigest>& part =
            player->parts[static_cast<size_t>(row * BoardStore::kSide + column)];
        // A cell without a stored part had no good hit opening. Otherwise the digest ties together
        // cell, ship and place, so a part of another ship, or one at another place, does not
        // match.
        if (!part || *part != PartDigest(crypto, *player->commitment, player->name, row, column,
                                         ship, static_cast<int>(j), *key)) {
            return sunk + " on cells it did not commit to as its " + ShipName(ship);
        }
    }
    return std::nullopt;
}

void FairPlayLedger::Fire(std::string_view target, int row, int column) {
    // Only the latest shot is kept; a new one replaces it.
    Get(target).lastShot = Cell{row, column};
}

// Takes the values as they are, even a cell off the board or an unknown result; FirstFault sorts
// those out.
void FairPlayLedger::Status(std::string_view name, int row, int column, int result) {
    Answer answer{Answer::Kind::Status};
    answer.row = row;
    answer.column = column;
    answer.result = result;
    Add(name, std::move(answer));
}

void FairPlayLedger::Sunk(std::string_view name, const SunkCommand& sunk) {
    Answer answer{Answer::Kind::Sunk};
    // A row without its column names no ship's cells.
    answer.length = sunk.unpaired ? -1 : sunk.length;
    answer.cells = sunk.cells;
    Add(name, std::move(answer));
}

void FairPlayLedger::Out(std::string_view name) {
    Add(name, Answer{Answer::Kind::Out});
}

void FairPlayLedger::CheckStatusError(std::string_view name) {
    Answer answer{Answer::Kind::CheckStatusError};
    const Player& player = Get(name);
    // The shot is copied into the answer now, since later shots overwrite lastShot and the replay
    // must judge the error by the cell it was about.
    answer.known = player.lastShot.has_value();
    if (player.lastShot) {
        answer.row = player.lastShot->row;
        answer.column = player.lastShot->column;
    }
    Add(name, std::move(answer));
}

std::optional<FairPlayVerdict> FairPlayLedger::Reveal(std::string_view name,
                                                      std::string_view payload,
                                                      IFairPlayCrypto& crypto) {
    Player* player = Find(name);
    if (player == nullptr || !player->commitment || player->judged) {
        return std::nullopt;
    }
    // Set before the payload is read, so an unreadable reveal is judged unfair and cannot be
    // followed by a better one.
    player->judged = true;
    std::optional<FleetReveal> reveal = ReadReveal(payload);
    std::optional<std::string> fault;
    if (!reveal) {
        fault = "its reveal could not be read";
    } else if (CommitmentDigest(crypto, *reveal) != *player->commitment) {
        fault = "the fleet it revealed is not the one it committed to";
    } else if ((fault = FleetFault(reveal->fleet))) {
        *fault = "its fleet is not a legal one: " + *fault;
    } else {
        // Reached only when the digest matches and the fleet is legal, which FirstFault needs to
        // lay the ships by index. The fleet is kept even if the answers then prove false.
        player->revealed = reveal->fleet;
        ++m_revealsTaken;
        fault = FirstFault(*player, reveal->fleet);
    }
    // Without its cells committed, nothing was checked as it came.
    const std::string late = Proven(*player) ? "" : " (checked at the end only)";
    if (fault) {
        return FairPlayVerdict{false, UnfairVerdictLine(player->name, *fault + late)};
    }
    return FairPlayVerdict{true, FairVerdictLine(player->name, late)};
}

// Replays the answers in order and stops at the first that disagrees. Two debts carry over from
// one answer to the next: a "sunk" after a ship's last hit, and an "out" after the last ship is
// reported sunk.
std::optional<std::string> FairPlayLedger::FirstFault(const Player& player,
                                                      const RevealedFleet& fleet) {
    if (player.flooded) {
        return "more than " + std::to_string(kMaxAnswers) +
               " answers, more than any match can ask for";
    }
    // The fleet as it lay before the first shot, judged as the own board is.
    std::array<std::array<uint8_t, BoardStore::kSide>, BoardStore::kSide> laid{};
    std::array<std::array<bool, BoardStore::kSide>, BoardStore::kSide> shot{};
    std::array<std::array<bool, BoardStore::kSide>, BoardStore::kSide> hit{};
    for (int i = 0; i < kShipCount; ++i) {
        const auto cells = FleetShipCells(fleet[static_cast<size_t>(i)], i);
        for (int j = 0; j < ShipLength(i); ++j) {
            const auto [row, column] = cells[static_cast<size_t>(j)];
            laid[static_cast<size_t>(row)][static_cast<size_t>(column)] =
                kShipTable[static_cast<size_t>(i)].cellCode;
        }
    }
    std::array<int, kShipCount> hits{};
    std::array<bool, kShipCount> sunk{};
    int owedSunk = -1;  // the ship whose last cell was just hit
    Cell lastHit;
    bool owedOut = false;
    // Gives the first ship not yet reported sunk, or -1. It goes by accepted "sunk" messages, not
    // by hits.
    auto afloat = [&]() -> int {
        for (int i = 0; i < kShipCount; ++i) {
            if (!sunk[static_cast<size_t>(i)]) {
                return i;
            }
        }
        return -1;
    };
    // Captures by reference, so it words the debt as it stands when called; owedSunk must be a
    // ship by then.
    auto tooLate = [&]() {
        return "no " + Quoted("sunk") + " after the last hit on its " + ShipName(owedSunk) +
               ", at " + CellWords(lastHit.row, lastHit.column);
    };
    const std::string noOut = "no " + Quoted("out") + " after its last ship sank";

    for (const Answer& answer : player.answers) {
        // Only the kind and length are matched here; the cells are compared in the Sunk case
        // below. With a ship of length 3 owed, another status or a "sunk" of length 4 ends the
        // replay.
        if (owedSunk >= 0 &&
            !(answer.kind == Answer::Kind::Sunk && answer.length == ShipLength(owedSunk))) {
            return tooLate();
        }
        if (owedOut && answer.kind != Answer::Kind::Out) {
            return noOut;
        }
        switch (answer.kind) {
            case Answer::Kind::Status: {
                // A cell off the board counts as water: a miss there agrees, while a hit is a
                // fault and returns before the row and column index `hit`.
                const bool on = BoardStore::OnBoard(answer.row, answer.column);
                // A repeated shot is owed the answer of the first.
                const ShotJudgement owed = JudgeShot(
                    on ? laid[static_cast<size_t>(answer.row)][static_cast<size_t>(answer.column)]
                       : CELL_WATER);
                const int ship = owed.ship;
                if (answer.result == CELL_MISS) {
                    if (owed.result == CELL_HIT) {
                        return "a miss at " + CellWords(answer.row, answer.column) +
                               ", where its " + ShipName(ship) + " lay";
                    }
                } else if (answer.result == CELL_HIT) {
                    if (owed.result == CELL_MISS) {
                        return "a hit at " + CellWords(answer.row, answer.column) +
                               ", where no ship lay";
                    }
                    bool& cell =
                        hit[static_cast<size_t>(answer.row)][static_cast<size_t>(answer.column)];
                    // A repeated hit on one cell counts once, so two hits on the same cell do not
                    // sink a ship of length 2.
                    if (!cell) {
                        cell = true;
                        if (IsSunk(ship, ++hits[static_cast<size_t>(ship)])) {
                            owedSunk = ship;
                            lastHit = {answer.row, answer.column};
                        }
                    }
                } else {
                    return "an answer at " + CellWords(answer.row, answer.column) +
                           " that is neither a miss nor a hit";
                }
                // Marks misses as well as hits, for the "Error in CheckStatus" case, which accepts
                // only cells answered earlier.
                if (on) {
                    shot[static_cast<size_t>(answer.row)][static_cast<size_t>(answer.column)] =
                        true;
                }
                break;
            }
            case Answer::Kind::Sunk: {
                const ShipType* type = ShipByLength(answer.length);
                if (type == nullptr) {
                    return "a " + Quoted("sunk") + " of length " + std::to_string(answer.length) +
                           ", which no ship has";
                }
                // Ships are indexed by length, shortest first, starting at 2: length 2 is ship 0,
                // length 4 is ship 2.
                const int i = type->length - 2;
                const std::string name = ShipName(i);
                if (sunk[static_cast<size_t>(i)]) {
                    return "a second " + Quoted("sunk") + " for its " + name;
                }
                const auto cells = FleetShipCells(fleet[static_cast<size_t>(i)], i);
                std::vector<Cell> expected(cells.begin(), cells.begin() + type->length);
                std::vector<Cell> told = answer.cells;
                // Both lists are sorted because the message may name the cells in any order; a
                // missing, extra or doubled cell still makes them differ.
                std::sort(expected.begin(), expected.end());
                std::sort(told.begin(), told.end());
                if (told != expected) {
                    return "a " + Quoted("sunk") + " for its " + name +
                           " with cells that are not the " + name + "'s";
                }
                if (hits[static_cast<size_t>(i)] < type->length) {
                    return "a " + Quoted("sunk") + " for its " + name +
                           " before every cell of it was hit";
                }
                sunk[static_cast<size_t>(i)] = true;
                owedSunk = -1;
                // Must follow the marking of this ship as sunk, or the last ship would still count
                // as afloat and no "out" would be owed.
                owedOut = afloat() < 0;
                break;
            }
            case Answer::Kind::Out:
                if (afloat() >= 0) {
                    return "an " + Quoted("out") + " while its " + ShipName(afloat()) +
                           " was still afloat";
                }
                owedOut = false;
                break;
            case Answer::Kind::CheckStatusError:
                if (!answer.known) {
                    return "an " + Quoted("Error in CheckStatus") + " with no shot to answer";
                }
                if (!BoardStore::OnBoard(answer.row, answer.column) ||
                    !shot[static_cast<size_t>(answer.row)][static_cast<size_t>(answer.column)]) {
                    return "an " + Quoted("Error in CheckStatus") + " for " +
                           CellWords(answer.row, answer.column) + ", which had not been shot at";
                }
                break;
        }
    }
    // A debt still open when the answers run out is a fault too, so a reveal judged before the
    // last "sunk" or "out" is logged counts against the player.
    if (owedSunk >= 0) {
        return tooLate();
    }
    if (owedOut) {
        return noOut;
    }
    return std::nullopt;
}

std::vector<std::string> FairPlayLedger::UncheckedAtEnd() {
    std::vector<std::string> lines;
    for (Player& player : m_players) {
        // This also takes in a player whose "commit" was unreadable or came after its first
        // answer, as neither leaves a commitment.
        if (!player.commitment && !player.answers.empty() && !player.named) {
            player.named = true;
            lines.push_back(player.name +
                            " was not checked: it made no commitment to a fleet before it "
                            "answered.");
        }
    }
    return lines;
}

std::vector<std::string> FairPlayLedger::UncheckedAtClose(bool revealsDue) {
    // Runs first for those without a commitment; the loop below takes those with one, so the two
    // groups cannot overlap. A player with neither commitment nor answers is not named.
    std::vector<std::string> lines = UncheckedAtEnd();
    for (Player& player : m_players) {
        if (player.commitment && !player.judged && !player.named) {
            player.named = true;
            lines.push_back(player.name + " was not checked: " +
                            (revealsDue ? "it never revealed the fleet it committed to."
                                        : "the match ended before the fleets were shown."));
        }
    }
    return lines;
}

// The pointer leads into the player's record, so it must not be held across a new player or Clear.
// It is null for a reveal that failed on its digest or legality.
const RevealedFleet* FairPlayLedger::Revealed(std::string_view name) const {
    const Player* player = Find(name);
    return player != nullptr && player->revealed ? &*player->revealed : nullptr;
}

}  // namespace ironwake
