#pragma once
// What each player answered about its own fleet in one match, and the check
// of those answers against the fleet it reveals at the end. Players are known
// by name: a departure renumbers the roster, names stay.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fairplay/cell_commitment.h"
#include "fairplay/fair_play_crypto.h"
#include "fairplay/fleet_commitment.h"
#include "protocol/host_command.h"

namespace ironwake {

struct FairPlayVerdict {
    bool fair = false;
    std::string line;  // the log line, without its line break
};

class FairPlayLedger {
public:
    // No honest match needs more answers from one player; one who sends
    // more is judged for the flood itself.
    static constexpr size_t kMaxAnswers = 1000;

    // A new match: everything of the last one is dropped.
    void Clear() {
        m_players.clear();
        m_byName.clear();
    }

    // A "commit" payload; it counts only as the player's first, before its
    // first answer, and well formed. Returns whether it counted.
    bool Commit(std::string_view name, std::string_view payload);
    // A "cells" payload: the next leaves of the player's cell commitment.
    // They count only after its commitment, before its first answer, in
    // order; one out of place spoils the set, and the player is checked at
    // the end only.
    void Cells(std::string_view name, std::string_view payload);
    // Whether the player committed to all of its cells: then each of its
    // answers must open its cell, and is checked as it comes.
    bool Proven(std::string_view name) const;
    // The fault of a "status" whose opening does not fit the committed
    // leaf, or nothing; a good opening is kept for the player's "sunk".
    std::optional<std::string> StatusFault(std::string_view name, const StatusCommand& status,
                                           IFairPlayCrypto& crypto);
    // The fault of a "sunk" of ship `ship` on `cells` whose parts its key,
    // given by the hit at `sinking`, does not open, or nothing.
    std::optional<std::string> SunkFault(std::string_view name, int ship,
                                         const std::vector<Cell>& cells, Cell sinking,
                                         IFairPlayCrypto& crypto);
    // A shot at `target`, so that an "Error in CheckStatus" from it names a cell.
    void Fire(std::string_view target, int row, int column);
    void Status(std::string_view name, int row, int column, int result);
    void Sunk(std::string_view name, const SunkCommand& sunk);
    void Out(std::string_view name);
    void CheckStatusError(std::string_view name);
    // The player was judged already, on what the room saw: its reveal
    // brings no second verdict.
    void JudgeNow(std::string_view name) { Get(name).judged = true; }

    // A "reveal" payload: the verdict, or nothing when the player has no
    // commitment that counts or was judged already.
    std::optional<FairPlayVerdict> Reveal(std::string_view name, std::string_view payload,
                                          IFairPlayCrypto& crypto);

    // Players whose answers can never be checked, as the match ends: they
    // answered without a commitment. Each is named once.
    std::vector<std::string> UncheckedAtEnd();
    // Everyone not judged when the match is closed, with the reason; each is
    // named once. Without `revealsDue` the match ended before the fleets
    // could be shown, and nobody is named for not showing one.
    std::vector<std::string> UncheckedAtClose(bool revealsDue = true);

    // The fleet a player revealed and was judged on, while the match lasts.
    const RevealedFleet* Revealed(std::string_view name) const;
    // How many reveals were taken, over every match so far: a reader sees a
    // new one by a change of this number without looking at every player.
    int RevealsTaken() const { return m_revealsTaken; }

private:
    struct Answer {
        enum class Kind { Status, Sunk, Out, CheckStatusError };
        explicit Answer(Kind k) : kind(k) {}
        Kind kind;
        int row = 0;
        int column = 0;
        int result = 0;           // status: 1 miss, 2 hit
        int length = 0;           // sunk
        bool known = true;        // an error: whether a shot at the player was seen
        std::vector<Cell> cells;  // sunk
    };
    struct Player {
        std::string name;
        std::optional<std::string> commitment;
        bool commitSeen = false;
        std::vector<Answer> answers;
        std::optional<Cell> lastShot;
        bool judged = false;
        bool flooded = false;  // more answers came than are kept
        bool named = false;    // as unchecked
        std::optional<RevealedFleet> revealed;
        std::vector<CellDigest> leaves;  // as they came
        bool leavesSpoiled = false;
        // What the good openings showed: a hit's part, the sinking hit's key.
        std::array<std::optional<CellDigest>, kBoardCells> parts;
        std::array<std::optional<FleetSalt>, kBoardCells> keys;
    };
    static bool Proven(const Player& player) {
        return player.commitment && !player.leavesSpoiled &&
               player.leaves.size() == static_cast<size_t>(kBoardCells);
    }

    Player* Find(std::string_view name);
    const Player* Find(std::string_view name) const;
    Player& Get(std::string_view name);
    void Add(std::string_view name, Answer answer);
    // The first answer that does not agree with the fleet, in words.
    static std::optional<std::string> FirstFault(const Player& player, const RevealedFleet& fleet);

    std::vector<Player> m_players;
    // Index into m_players by the name in capitals, so a big room finds its
    // players at once.
    std::unordered_map<std::string, size_t> m_byName;
    int m_revealsTaken = 0;
};

// `note` goes before the full stop.
std::string FairVerdictLine(std::string_view name, std::string_view note = {});
std::string UnfairVerdictLine(std::string_view name, std::string_view fault);

}  // namespace ironwake
