// A match with no window: it runs on a fake port and a listener that writes
// down what the screen would hear.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "match/match.h"
#include "match/random_fleet.h"
#include "protocol/catalogue.h"

namespace ironwake {
namespace {

struct FakePort : MatchPort {
    bool PostCommand(const std::string& body) override {
        if (!reachable) {
            return false;
        }
        posts.push_back(body);
        return true;
    }
    int64_t NowMs() const override { return 0; }
    void StartTimer(int /*milliseconds*/, std::function<void()> onDue) override {
        timer = std::move(onDue);
    }
    void StartPauseTimer(int /*milliseconds*/, std::function<void()> onEnd) override {
        pause = std::move(onEnd);
    }

    bool reachable = true;
    std::vector<std::string> posts;
    std::function<void()> timer;
    std::function<void()> pause;
};

// Each call one entry, in order; a log line as its kind and its text.
struct Recorder : MatchListener {
    void LogLine(Line kind, const std::string& text) override {
        static constexpr const char* kKinds[] = {"room",   "event", "out", "win",
                                                 "notice", "hint",  "shot"};
        events.push_back(std::string(kKinds[static_cast<size_t>(kind)]) + ": " +
                         text.substr(0, text.find("\r\n")));
    }
    void PlaySound(int /*resourceId*/) override {}
    void Repaint() override {}
    void Reached(Moment moment, int position) override {
        switch (moment) {
            case Moment::PlayerOut:
                events.push_back("out " + std::to_string(position));
                break;
            case Moment::Won:
                events.push_back("won " + std::to_string(position));
                break;
            case Moment::ShotAnswered:
                events.push_back("answered");
                break;
            case Moment::ResetByOwner:
                events.push_back("reset " + std::to_string(position));
                break;
            default:
                break;
        }
    }

    void ChatReceived(const std::string& sender, const std::string& payload) override {
        events.push_back("chat from " + sender + ": " + payload);
    }

    std::vector<std::string> events;
};

// Whether `wanted` occur in `events` in this order, others between them.
bool InOrder(const std::vector<std::string>& events, const std::vector<std::string>& wanted) {
    size_t next = 0;
    for (const std::string& event : events) {
        if (next < wanted.size() && event == wanted[next]) {
            ++next;
        }
    }
    return next == wanted.size();
}

class MatchAlone : public ::testing::Test {
protected:
    // As the window's start-up does: the launch tokens, then a fresh match.
    MatchAlone() {
        match.SetLaunch({true, 77, "t", "A"});
        match.Reset();
    }

    void Receive(const std::string& sender, const std::string& text) {
        match.DispatchHostMessage(sender, text);
    }

    // A and B in the battle, A on turn; what it took is forgotten.
    void Battle() {
        Receive("[ENTER]", "A");
        Receive("[ENTER]", "B");
        Receive("A", CommandStart({"A", "B"}));
        Receive("A", CommandReady());
        Receive("B", CommandReady());
        ASSERT_EQ(match.CurrentPhase(), Match::Phase::Battle);
        port.posts.clear();
        listener.events.clear();
    }

    FakePort port;
    Recorder listener;
    Match match{port, listener};
};

TEST_F(MatchAlone, AShotGoesOutAsItsCellAndItsAnswerPassesTheTurn) {
    Battle();
    ASSERT_TRUE(match.Fire(1, Cell{2, 3}));
    // One shot at a time, until the room has answered it.
    EXPECT_FALSE(match.Fire(1, Cell{4, 4}));
    ASSERT_EQ(port.posts, std::vector<std::string>{BuildCommand(CommandFire("B", 2, 3))});

    Receive("A", CommandFire("B", 2, 3));
    Receive("B", CommandStatus(1, 2, 3, CELL_MISS));
    EXPECT_EQ(match.State().m_boards.Cell(1, 2, 3), CELL_MISS);
    EXPECT_EQ(match.Turn(), 1);
    EXPECT_FALSE(match.State().m_bShotPending);
    // The result is a line of its own kind, which the screen may leave out.
    EXPECT_TRUE(InOrder(listener.events, {"shot: A fired at B: D3, miss.", "answered"}));
    EXPECT_FALSE(match.Fire(0, Cell{0, 0}));  // B's turn now
}

TEST_F(MatchAlone, AnOutWithShipsAfloatPutsTheLiarOutAndTheLastOneWins) {
    Battle();
    Receive("B", CommandOut(1));
    EXPECT_EQ(match.CurrentPhase(), Match::Phase::Over);
    ASSERT_FALSE(listener.events.empty());
    EXPECT_EQ(listener.events.front().rfind("event: ", 0), 0u) << listener.events.front();
    EXPECT_TRUE(InOrder(listener.events, {"out 1", "out: *** B is out of the game. ***",
                                          "win: *** A wins the game!! ***", "won 0"}));
    // The owner announces the verdict to the room.
    ASSERT_FALSE(port.posts.empty());
    EXPECT_EQ(port.posts.front().rfind(BuildAnnouncement(""), 0), 0u);
}

// The phase and the state's flags that follow it, after each step.
void ExpectPhase(const Match& match, Match::Phase phase) {
    EXPECT_EQ(match.CurrentPhase(), phase);
    EXPECT_EQ(match.State().m_bRosterSet, phase != Match::Phase::Lobby);
    EXPECT_EQ(match.State().m_bBattleOn,
              phase == Match::Phase::Battle || phase == Match::Phase::Over);
    EXPECT_EQ(match.State().m_bGameOver, phase == Match::Phase::Over);
}

TEST_F(MatchAlone, ThePhaseMovesOnlyByTheMatchsRulesAndTheFlagsFollowIt) {
    Receive("[ENTER]", "A");
    Receive("[ENTER]", "B");
    // A start the host could not take leaves the lobby as it was.
    port.reachable = false;
    EXPECT_EQ(match.Start(), Match::Started::NotSent);
    ExpectPhase(match, Match::Phase::Lobby);
    port.reachable = true;

    ASSERT_EQ(match.Start(), Match::Started::Sent);
    ExpectPhase(match, Match::Phase::Placement);
    Receive("A", CommandStart({"A", "B"}));
    Receive("A", CommandReady());
    ExpectPhase(match, Match::Phase::Placement);
    Receive("B", CommandReady());
    ExpectPhase(match, Match::Phase::Battle);
    // A roster adopted in the battle does not reopen the placement, and a
    // start that does not go out then leaves the battle on.
    Receive("A", CommandStart({"A", "B"}));
    ExpectPhase(match, Match::Phase::Battle);
    port.reachable = false;
    match.Start();
    ExpectPhase(match, Match::Phase::Battle);
    port.reachable = true;

    Receive("B", CommandOut(1));
    ExpectPhase(match, Match::Phase::Over);
    match.Reset();
    ExpectPhase(match, Match::Phase::Lobby);
}

TEST_F(MatchAlone, TheOwnFleetIsLaidThroughTheMatchUntilTheOwnReady) {
    Receive("[ENTER]", "A");
    Receive("[ENTER]", "B");
    Receive("A", CommandStart({"A", "B"}));
    const GameState& state = match.State();
    const ShipType& carrier = kShipTable[kShipCount - 1];
    ASSERT_TRUE(match.LayShip(kShipCount - 1, Cell{2, 3}, false));
    for (int j = 0; j < carrier.length; ++j) {
        EXPECT_EQ(state.m_boards.Cell(0, 2 + j, 3), carrier.cellCode) << j;
    }
    EXPECT_EQ(state.m_nPlacedMask, carrier.placedBit);
    EXPECT_FALSE(state.m_ships[kShipCount - 1].bHorizontal);

    match.LiftShip(carrier.cellCode);
    EXPECT_EQ(state.m_boards.Cell(0, 2, 3), CELL_WATER);
    // Lifted is still placed until it lands again or goes to the dock.
    EXPECT_EQ(state.m_nPlacedMask, carrier.placedBit);
    ASSERT_TRUE(match.LayShip(kShipCount - 1, Cell{0, 0}, true));
    match.DockFleet();
    EXPECT_EQ(state.m_nPlacedMask, 0u);
    EXPECT_EQ(state.m_boards.Cell(0, 0, 0), CELL_WATER);

    for (int i = 0; i < kShipCount; ++i) {
        ASSERT_TRUE(match.LayShip(i, Cell{2 * i, 0}, true));
    }
    ASSERT_TRUE(match.DeclareReady());
    // The declared fleet is frozen: a late lay changes nothing.
    EXPECT_FALSE(match.LayShip(0, Cell{9, 9}, true));
    EXPECT_EQ(state.m_boards.Cell(0, 9, 9), CELL_WATER);
    EXPECT_EQ(state.m_boards.Cell(0, 0, 0), kShipTable[0].cellCode);
}

// The listed draws, then zeros.
struct ListedDraws : IRandomSource {
    explicit ListedDraws(std::vector<int> list) : draws(std::move(list)) {}
    void SeedWithTime() override { ++seeds; }
    int Next() override { return used < draws.size() ? draws[used++] : 0; }
    std::vector<int> draws;
    size_t used = 0;
    int seeds = 0;
};

// Without a window the draws lay the fleet the window's "Random Placement"
// lays for them, and a frozen fleet takes no draws.
TEST_F(MatchAlone, RandomPlacementLaysByCellWhatTheWindowsDrawsWouldLay) {
    Receive("[ENTER]", "A");
    Receive("[ENTER]", "B");
    Receive("A", CommandStart({"A", "B"}));
    ListedDraws draws({1500, 470, 4, 90, 70, 0, 10, 190, 7, 30, 120, 0, 199, 0, 1});
    const ShipsLanded landed = PlaceFleetAtRandom(match, draws);
    EXPECT_EQ(draws.seeds, 1);
    EXPECT_EQ(draws.used, 15u);
    struct Lie {
        Cell first;
        bool horizontal;
    };
    const Lie expected[kShipCount] = {
        {{3, 4}, true}, {{3, 6}, true}, {{6, 0}, false}, {{6, 1}, true}, {{0, 9}, false}};
    const GameState& state = match.State();
    for (int i = 0; i < kShipCount; ++i) {
        SCOPED_TRACE(i);
        const ShipSlot& ship = state.m_ships[static_cast<size_t>(i)];
        EXPECT_TRUE(landed[static_cast<size_t>(i)]);
        EXPECT_EQ(ship.cells[0], expected[i].first);
        EXPECT_EQ(ship.bHorizontal, expected[i].horizontal);
        EXPECT_EQ(state.m_boards.Cell(0, expected[i].first.row, expected[i].first.column),
                  kShipTable[static_cast<size_t>(i)].cellCode);
    }
    EXPECT_EQ(state.m_nPlacedMask, kAllShipsPlaced);

    ASSERT_TRUE(match.DeclareReady());
    ListedDraws late({5, 5, 1});
    EXPECT_EQ(PlaceFleetAtRandom(match, late), ShipsLanded{});
    EXPECT_EQ(late.used, 0u);
    EXPECT_EQ(state.m_ships[0].cells[0], expected[0].first);
}

TEST_F(MatchAlone, TheOwnersResetEndsTheOthersMatchAndChatGoesToTheScreen) {
    Battle();
    // The owner reset when it sent it: its own reset coming back does nothing.
    Receive("A", CommandReset());
    EXPECT_EQ(match.CurrentPhase(), Match::Phase::Battle);

    FakePort otherPort;
    Recorder otherListener;
    Match other{otherPort, otherListener};
    other.SetLaunch({false, 77, "t", "B"});
    other.Reset();
    for (const auto& [sender, text] :
         std::vector<std::pair<std::string, std::string>>{{"[ENTER]", "A"},
                                                          {"[ENTER]", "B"},
                                                          {"[OWNER]", "A"},
                                                          {"A", CommandStart({"A", "B"})},
                                                          {"A", CommandReady()},
                                                          {"B", CommandReady()},
                                                          {"A", CommandOut(0)},
                                                          {"A", CommandChat("gg")},
                                                          {"A", CommandReset()}}) {
        other.DispatchHostMessage(sender, text);
    }
    EXPECT_EQ(other.CurrentPhase(), Match::Phase::Lobby);
    // The screen hears that the reset came after a win.
    EXPECT_TRUE(
        InOrder(otherListener.events, {"won 1", "chat from A: " + CommandChat("gg"), "reset 1"}));
}

}  // namespace
}  // namespace ironwake
