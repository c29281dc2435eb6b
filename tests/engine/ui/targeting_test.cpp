#include <gtest/gtest.h>

#include <climits>

#include "engine/game_dlg.h"
#include "tests/support/engine_probe.h"
#include "tests/support/match_fixture.h"

namespace ironwake {
namespace {

using testing::FakePlatform;

class Targeting : public ::testing::Test {
protected:
    void SetUp() override {
        // Roster Ann, Bob, Cat; Dan entered after the start.
        solo.Roster({"Ann", "Bob", "Cat"});
        solo.Receive("[ENTER]", "Dan");
    }

    testing::Solo solo{"Bob"};
    FakePlatform& platform = solo.platform;
    CGameDlg& dlg = solo.dlg;
};

struct SelectCase {
    const char* name;
    int32_t players;
    uint32_t markOfCat;
    int selection;
    bool blocked;
};

class Selection : public Targeting, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(Selection, BlocksByRosterOwnEntryAndMark) {
    const SelectCase& c = GetParam();
    // Sizes and marks no roster pairs with this list, and the flag set
    // against the outcome so a change shows: by hand.
    StateOf(dlg).m_nPlayers = c.players;
    PlayersOf(dlg).SetMark(2, c.markOfCat);
    PlayersOf(dlg).Select(c.selection);
    StateOf(dlg).m_bTargetBlocked = !c.blocked;
    platform.focus = 0;
    int before = platform.invalidations;

    dlg.OnSelchangePlayers();

    EXPECT_EQ(dlg.TargetBlocked(), c.blocked);
    EXPECT_EQ(platform.focus, IDC_CHAT_INPUT);
    EXPECT_GT(platform.invalidations, before);
}

INSTANTIATE_TEST_SUITE_P(
    Tests, Selection,
    ::testing::Values(SelectCase{"Opponent", 3, 0, 0, false},
                      SelectCase{"OpponentAfterOwn", 3, 0, 2, false},
                      SelectCase{"OwnEntry", 3, 0, 1, true}, SelectCase{"PlayerOut", 3, 1, 2, true},
                      SelectCase{"EnteredAfterStart", 3, 0, 3, true},
                      // Between a reset and the next start only 50 and on are beyond.
                      SelectCase{"LobbyKeptEntry", 50, 0, 2, false},
                      SelectCase{"LobbyNotOnRoster", 50, 0, 3, true},
                      SelectCase{"RosterOfNone", 0, 0, 0, true},
                      SelectCase{"HugeNegativeRoster", INT32_MIN, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Targeting, OnlyAUserSelectionUnblocks) {
    // The start's own selection does not run the handler: still blocked.
    ASSERT_EQ(dlg.Players().Selection(), 0);
    EXPECT_TRUE(dlg.TargetBlocked());
    dlg.OnSelchangePlayers();
    EXPECT_FALSE(dlg.TargetBlocked());
    dlg.ResetGame();
    EXPECT_TRUE(dlg.TargetBlocked());
}

// A state in which a press on the target grid can fire: the battle on,
// Ann's miss at Cat handing the turn to Bob, who aims at Cat.
void ReadyToAim(testing::Solo& solo) {
    for (const char* name : {"Ann", "Bob", "Cat"}) {
        solo.Receive(name, "ready");
    }
    solo.Shot("Cat", 9, 9);
    solo.dlg.SelectPlayer(2);
}

struct HoverCase {
    const char* name;
    void (*change)(CGameDlg&);
    int32_t x;
    int32_t y;
    bool hover;
};

class Hover : public Targeting, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(Hover, AimsOnlyWhereAPressCanFire) {
    const HoverCase& c = GetParam();
    ReadyToAim(solo);
    if (c.change != nullptr) {
        c.change(dlg);
    }
    // Set against the outcome, so the test sees it change.
    StateOf(dlg).m_bHoverTarget = !c.hover;
    platform.aiming = !c.hover;
    dlg.UpdateHover(c.x, c.y);
    EXPECT_EQ(dlg.OnSetCursor(), c.hover);
    EXPECT_EQ(dlg.OnSetCursor(), c.hover);
    EXPECT_EQ(platform.aiming, c.hover);  // the cursor follows at once
}

INSTANTIATE_TEST_SUITE_P(
    Tests, Hover,
    ::testing::Values(
        HoverCase{"FirstInnerPixel", nullptr, 317, 17, true},
        HoverCase{"LastInnerPixel", nullptr, 475, 175, true},
        HoverCase{"LeftBevelColumn", nullptr, 316, 100, false},
        HoverCase{"TopBevelRow", nullptr, 400, 16, false},
        HoverCase{"JustRightOfGrid", nullptr, 476, 100, false},
        HoverCase{"JustBelowGrid", nullptr, 400, 176, false},
        HoverCase{"OwnGrid", nullptr, 100, 100, false},
        HoverCase{"FarNegative", nullptr, INT32_MIN, INT32_MIN, false},
        HoverCase{"CellAlreadyShot",
                  [](CGameDlg& d) { StateOf(d).m_boards.SetCell(2, 0, 0, CELL_MISS); }, 320, 20,
                  true},
        // By hand: one test alone, which a match changes only with others.
        HoverCase{"BeforeTheBattle", [](CGameDlg& d) { StateOf(d).m_bBattleOn = false; }, 400, 100,
                  false},
        HoverCase{"OthersTurn", [](CGameDlg& d) { StateOf(d).m_nTurn = 0; }, 400, 100, false},
        HoverCase{"NothingSelected", [](CGameDlg& d) { d.SelectPlayer(-1); }, 400, 100, false},
        HoverCase{"ShotPending",
                  [](CGameDlg& d) {
                      d.FireAtCell(Cell{0, 9});
                  },
                  400, 100, false},
        // Bob's own entry.
        HoverCase{"TargetBlocked", [](CGameDlg& d) { d.SelectPlayer(1); }, 400, 100, false},
        HoverCase{"GameOver", [](CGameDlg& d) { StateOf(d).m_bGameOver = true; }, 400, 100, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Targeting, ResetClearsTheHover) {
    ReadyToAim(solo);
    dlg.UpdateHover(400, 100);
    ASSERT_TRUE(dlg.OnSetCursor());
    dlg.ResetGame();
    EXPECT_FALSE(dlg.OnSetCursor());
}

}  // namespace
}  // namespace ironwake
