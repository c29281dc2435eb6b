#pragma once
// A computer player at its seat's match. After every host text and timer
// tick it looks at the match and takes the steps a person would take: the
// start of the battle on the owner's instance, a random fleet and the
// "ready", a player chosen and a shot at a cell of that board, now and then
// a line of chat. It reads the match's const views, never the host texts
// themselves, and acts through the match's intents alone, so the match
// obeys every rule for it exactly as it does for a person.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bot/bot_seat.h"
#include "bot/bot_settings.h"
#include "bot/bot_timer.h"
#include "bot/opponent_view.h"
#include "bot/placement_draws.h"
#include "bot/targeting_strategy.h"

namespace ironwake::bot {

class BotPlayer {
public:
    // The seat must outlive the player; so must the timer, or it must drop
    // its waiting ticks first.
    BotPlayer(BotSeat& seat, IBotTimer& timer, const BotSettings& settings);
    BotPlayer(const BotPlayer&) = delete;
    BotPlayer& operator=(const BotPlayer&) = delete;

    // One text from the host: noted, handled by the match, reacted to.
    void HandleHostText(const std::string& text);
    // Does what the window's state calls for now; also right after start-up.
    void React();

    // What the shots at roster position `position` are chosen from: that
    // board as this match holds it, and the ships not yet seen to sink.
    OpponentView ViewOf(int position) const;

    const BotSettings& Settings() const { return m_settings; }
    // What it has learned of its opponents' fleets in this run.
    const OpponentMemory& Memory() const { return m_memory; }
    std::string Greeting() const;
    static constexpr const char* kFarewell = "good game";

    // Once, when a winner has been declared (the boards are final then).
    std::function<void()> onGameOver;
    // Once, when the bot is done with the room: everyone else has left, or
    // the time after the game has run out.
    std::function<void()> onLeave;

private:
    bool OnRoster() const;
    bool OnTurn() const;
    bool OwnFleetGone() const;
    void Note(const std::string& text);
    void Greet();
    void StartWhenTheRoomIsIn();
    void PlaceAndDeclareReady();
    void ArmShot();
    // Chooses a target and a cell and fires there; false when no shot went.
    bool Shoot();
    void EndOfGame();
    // Remembers each fleet revealed in this match, once per opponent.
    void LearnRevealedFleets();
    bool SomeoneElseIsIn() const;
    void LeaveIfAlone();
    void Leave();
    void Say(const std::string& line);
    // Runs `tick` after `ms` unless this player is gone by then.
    void After(int ms, std::function<void()> tick);

    // Acts through the match's intents; reads its const views alone.
    BotSeat& m_seat;
    Match& m_table;
    const Match& m_view;
    IBotTimer& m_timer;
    BotSettings m_settings;
    TargetingStrategy m_strategy;
    OpponentMemory m_memory;  // for the run only
    PlacementDraws m_draws;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    bool m_greeted = false;
    bool m_hadCompany = false;
    bool m_left = false;
    // The own entry was heard. A game that enters during a match, or comes
    // back to one after a restart, hears the match so far first: what it
    // shows until then is past, and nothing is placed or fired on it.
    bool m_entered = false;
    // Owner only: the room size a start was last tried at, and the count of
    // arrivals, so that only the last arrival's quiet time starts the battle.
    int m_startTriedAt = 0;
    int m_quietWait = 0;
    int m_seenMembers = 0;

    // Per match, from the roster that named this player on; the serial is
    // the match's count of the rosters and resets it took.
    uint32_t m_matchSerial = 0;
    int m_match = 0;
    bool m_rosterArrived = false;
    bool m_placed = false;
    bool m_gameOverSeen = false;
    bool m_shotArmed = false;
    // The last try fired nothing; wait for news from the host before the next.
    bool m_shotRefused = false;
    // This match's roster positions whose fleet was learned already.
    std::vector<bool> m_learnedAt;
    int m_revealsLearned = 0;  // RevealsTaken() when last looked at
};

}  // namespace ironwake::bot
