#include "bot/bot_player.h"

#include <algorithm>

#include "bot/opponent_choice.h"
#include "match/random_fleet.h"
#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/host_text.h"

namespace ironwake::bot {
namespace {

// A drop that finds no room goes back; a second placement then starts anew.
constexpr int kPlacementTries = 3;
// How many quiet times an owner waits for a room size it was told of.
constexpr int kPatience = 10;

// Every ship cell hit: that fleet is gone even before its "sunk" and "out"
// arrive, as the turn moves on the "status" that comes first.
bool FleetAllHit(const OpponentView& view) {
    int hit = 0;
    for (uint8_t code : view.cells) {
        hit += code == CELL_HIT || code == CELL_WRECK;
    }
    return hit >= kFleetCells;
}

std::vector<PlacedShip> ShipsOf(const RevealedFleet& fleet) {
    std::vector<PlacedShip> ships;
    for (int i = 0; i < kShipCount; ++i) {
        const FleetShip& ship = fleet[static_cast<size_t>(i)];
        if (ship.orientation == 0 || ship.orientation == 1) {
            ships.push_back({ShipLength(i), {ship.row, ship.column}, ship.orientation == 0});
        }
    }
    return ships;
}

}  // namespace

BotPlayer::BotPlayer(BotSeat& seat, IBotTimer& timer, const BotSettings& settings)
    : m_seat(seat),
      m_table(seat.Table()),
      m_view(m_table),
      m_timer(timer),
      m_settings(settings),
      m_strategy(settings.level, settings.seed),
      // Another stream than the shots', so a fleet never mirrors the firing.
      m_draws(settings.seed ^ 0x5DEECE66Dull) {}

std::string BotPlayer::Greeting() const {
    return std::string("Hello! I am a computer player (") + BotLevelName(m_settings.level) +
           "). Good luck!";
}

void BotPlayer::HandleHostText(const std::string& text) {
    m_shotRefused = false;

    if (!m_entered) {
        const HostText split = SplitHostText(text);
        m_entered = split.sender == "[ENTER]" && EqualsNoCase(split.payload, m_view.OwnName());
    }
    m_table.ReceiveHostText(text);
    if (m_left) {
        return;
    }
    // A roster counts once this match took it and found itself on it.
    const bool anotherMatch = m_view.MatchSerial() != m_matchSerial;
    m_matchSerial = m_view.MatchSerial();
    if (anotherMatch && m_view.State().m_bRosterSet && OnRoster()) {
        ++m_match;
        m_rosterArrived = true;
        m_placed = false;
        m_gameOverSeen = false;
        m_shotArmed = false;
        m_learnedAt.assign(static_cast<size_t>(std::max(0, m_view.State().m_nPlayers)), false);
    }
    LearnRevealedFleets();
    React();
}

void BotPlayer::LearnRevealedFleets() {
    // Most texts bring no reveal: only a new one is worth a look at the roster.
    if (!m_rosterArrived || m_view.Ledger().RevealsTaken() == m_revealsLearned) {
        return;
    }
    m_revealsLearned = m_view.Ledger().RevealsTaken();
    const int seats = std::min(m_view.State().m_nPlayers, m_view.Players().Count());
    if (static_cast<int>(m_learnedAt.size()) < seats) {
        m_learnedAt.resize(static_cast<size_t>(seats), false);
    }
    for (int p = 0; p < seats; ++p) {
        if (p == m_view.State().m_nOwnIndex || m_learnedAt[static_cast<size_t>(p)]) {
            continue;
        }
        if (const RevealedFleet* fleet = m_view.RevealedFleetAt(p)) {
            m_learnedAt[static_cast<size_t>(p)] = true;
            m_memory.Learn(m_view.Players().Text(p), ShipsOf(*fleet));
        }
    }
}

void BotPlayer::React() {
    if (m_left) {
        return;
    }
    Greet();
    StartWhenTheRoomIsIn();
    if (!m_view.State().m_bRosterSet) {
        m_rosterArrived = false;  // a reset ended the match
    }
    PlaceAndDeclareReady();
    ArmShot();
    EndOfGame();
    LeaveIfAlone();
}

OpponentView BotPlayer::ViewOf(int position) const {
    const std::string name = m_view.Players().Text(position);
    // Only the sinkings the match took: a "sunk" the room disproved sank nothing.
    std::vector<int> sunk;
    const uint8_t mask = m_view.SunkShipsOf(name);
    for (int i = 0; i < kShipCount; ++i) {
        if ((mask & (1u << i)) != 0) {
            sunk.push_back(ShipLength(i));
        }
    }
    return ViewOfBoard(m_view.State().m_boards, position, RemainingLengths(sunk));
}

bool BotPlayer::OnRoster() const {
    return m_view.State().m_nOwnIndex < m_view.State().m_nPlayers &&
           EqualsNoCase(m_view.Players().Text(m_view.State().m_nOwnIndex), m_view.OwnName());
}

bool BotPlayer::OnTurn() const {
    return m_rosterArrived && m_view.BattleOn() && m_view.Turn() == m_view.State().m_nOwnIndex &&
           !m_view.State().m_bShotPending && !m_view.GameOver() && OnRoster() && !OwnFleetGone();
}

// The own "status" that hands the turn to this player can come back before
// the own "out" that follows it: a fleet that is gone fires no more.
bool BotPlayer::OwnFleetGone() const {
    int hits = 0;
    for (const ShipSlot& ship : m_view.State().m_ships) {
        hits += ship.nHits;
    }
    return hits >= kFleetCells;
}

void BotPlayer::Greet() {
    if (m_greeted || m_view.Players().Find(m_view.OwnName()) == PlayerList::kNone ||
        !SomeoneElseIsIn()) {
        return;
    }
    // Once this player is in the room and someone else is there to read it.
    m_greeted = true;
    Say(Greeting());
}

void BotPlayer::StartWhenTheRoomIsIn() {
    if (!m_view.Launch().m_bOwner || m_view.State().m_bRosterSet) {
        return;
    }
    const int members = m_view.Players().Count();
    // One try per room size, so a start the host does not take is not
    // repeated at every text.
    if (m_settings.roomSize > 0 && members >= m_settings.roomSize && members != m_startTriedAt) {
        m_startTriedAt = members;
        m_table.Start();
        return;
    }
    if (members < 2 || members == m_seenMembers) {
        return;
    }
    // Someone expected may never come (a game that does not start): then
    // the room plays without them once it has been quiet for long.
    m_seenMembers = members;
    const int wait = ++m_quietWait;
    const int quietMs = m_settings.startQuietMs * (m_settings.roomSize > 0 ? kPatience : 1);
    After(quietMs, [this, wait] {
        if (wait == m_quietWait && !m_view.State().m_bRosterSet && m_view.Players().Count() >= 2) {
            m_table.Start();
        }
        React();
    });
}

void BotPlayer::PlaceAndDeclareReady() {
    if (!m_entered || !m_rosterArrived || m_placed || m_view.State().m_bReady ||
        m_view.BattleOn()) {
        return;
    }
    m_placed = true;
    for (int tries = 0; tries < kPlacementTries && m_view.State().m_nPlacedMask != kAllShipsPlaced;
         ++tries) {
        PlaceFleetAtRandom(m_table, m_draws);
    }
    if (m_view.State().m_nPlacedMask == kAllShipsPlaced) {
        m_table.DeclareReady();
    }
}

void BotPlayer::ArmShot() {
    if (!m_entered || m_shotArmed || m_shotRefused || !OnTurn()) {
        return;
    }
    m_shotArmed = true;
    const int match = m_match;
    After(m_settings.shotDelayMs, [this, match] {
        if (match != m_match) {
            return;  // a tick of a match that is over
        }
        m_shotArmed = false;
        // The turn may have moved on, or the match been reset, meanwhile.
        if (OnTurn()) {
            m_shotRefused = !Shoot();
        }
        React();
    });
}

bool BotPlayer::Shoot() {
    const PlayerList& list = m_view.Players();
    std::vector<OpponentCandidate> candidates;
    for (int p = 0; p < m_view.State().m_nPlayers && p < list.Count(); ++p) {
        OpponentView view = ViewOf(p);
        const bool shootable =
            p != m_view.State().m_nOwnIndex && list.Mark(p) == 0 && !FleetAllHit(view);
        candidates.push_back({p, shootable, std::move(view)});
    }
    std::optional<int> target = ChooseOpponent(candidates);
    // What was seen may say every fleet is sunk while someone is still in:
    // any unknown cell of a player still in will do.
    for (size_t i = 0; !target && i < candidates.size(); ++i) {
        if (candidates[i].shootable && CountUnknown(candidates[i].view) > 0) {
            target = candidates[i].position;
        }
    }
    if (!target) {
        return false;
    }
    const std::optional<Cell> cell = m_strategy.ChooseShot(
        candidates[static_cast<size_t>(*target)].view, &m_memory.Of(list.Text(*target)));
    if (!cell) {
        return false;
    }

    // A person's choices: a player in the list, then a cell of that board.
    m_seat.Aim(*target);
    return !m_view.State().m_bTargetBlocked && m_table.Fire(*target, *cell);
}

void BotPlayer::EndOfGame() {
    if (!m_rosterArrived || !m_view.GameOver() || m_gameOverSeen) {
        return;
    }
    m_gameOverSeen = true;
    Say(kFarewell);
    if (onGameOver) {
        onGameOver();
    }
    if (m_settings.leaveAfterGameMs >= 0) {
        const int match = m_match;
        After(m_settings.leaveAfterGameMs, [this, match] {
            if (match == m_match && m_view.GameOver()) {
                Leave();
            }
        });
    }
}

bool BotPlayer::SomeoneElseIsIn() const {
    for (const PlayerList::Entry& entry : m_view.Players().Entries()) {
        if (!EqualsNoCase(entry.text, m_view.OwnName())) {
            return true;
        }
    }
    return false;
}

void BotPlayer::LeaveIfAlone() {
    if (SomeoneElseIsIn()) {
        m_hadCompany = true;
    } else if (m_hadCompany) {
        Leave();
    }
}

void BotPlayer::Leave() {
    if (m_left) {
        return;
    }
    m_left = true;
    if (onLeave) {
        onLeave();
    }
}

void BotPlayer::Say(const std::string& line) {
    m_seat.SendChat(line);
}

void BotPlayer::After(int ms, std::function<void()> tick) {
    std::weak_ptr<bool> alive = m_alive;
    m_timer.After(ms, [alive, tick = std::move(tick)] {
        if (alive.lock()) {
            tick();
        }
    });
}

}  // namespace ironwake::bot
