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

#include "fairplay/fair_play_crypto.h"
#include "fairplay/fleet_commitment.h"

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
    // A shot at `target`, so that an "Error in CheckStatus" from it names a cell.
    void Fire(std::string_view target, int row, int column);
    void Status(std::string_view name, int row, int column, int result);
    // A "sunk" payload, read here in full.
    void Sunk(std::string_view name, std::string_view payload);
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
        int result = 0;                          // status: 1 miss, 2 hit
        int length = 0;                          // sunk
        bool known = true;                       // an error: whether a shot at the player was seen
        std::vector<std::pair<int, int>> cells;  // sunk
    };
    struct Player {
        std::string name;
        std::optional<std::string> commitment;
        bool commitSeen = false;
        std::vector<Answer> answers;
        std::optional<std::pair<int, int>> lastShot;
        bool judged = false;
        bool flooded = false;  // more answers came than are kept
        bool named = false;    // as unchecked
        std::optional<RevealedFleet> revealed;
    };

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

std::string FairVerdictLine(std::string_view name);
std::string UnfairVerdictLine(std::string_view name, std::string_view fault);

}  // namespace ironwake
