#include <gtest/gtest.h>

#include <climits>

#include "engine/game_dlg.h"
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
    void (*change)(testing::Solo&);  // after the roster, if any
    int opposite;                    // an entry with the other outcome, or -1
    int selection;
    bool blocked;
};

class Selection : public Targeting, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(Selection, BlocksByRosterOwnEntryAndMark) {
    const SelectCase& c = GetParam();
    if (c.change != nullptr) {
        c.change(solo);
    }
    // The flag set against the outcome first, so a change shows.
    if (c.opposite >= 0) {
        dlg.SelectPlayer(c.opposite);
        ASSERT_EQ(dlg.TargetBlocked(), !c.blocked);
    }
    platform.focus = 0;
    int before = platform.invalidations;

    dlg.SelectPlayer(c.selection);

    EXPECT_EQ(dlg.TargetBlocked(), c.blocked);
    EXPECT_EQ(platform.focus, IDC_CHAT_INPUT);
    EXPECT_GT(platform.invalidations, before);
}

// Ann and Bob sink Cat's fleet.
void CatOut(testing::Solo& s) {
    for (const char* name : {"Ann", "Bob", "Cat"}) {
        s.Receive(name, "ready");
    }
    s.SinkFleetOf("Cat");
}

INSTANTIATE_TEST_SUITE_P(
    Tests, Selection,
    ::testing::Values(
        SelectCase{"Opponent", nullptr, 1, 0, false},
        SelectCase{"OpponentAfterOwn", nullptr, 1, 2, false},
        SelectCase{"OwnEntry", nullptr, 0, 1, true}, SelectCase{"PlayerOut", CatOut, 0, 2, true},
        SelectCase{"EnteredAfterStart", nullptr, 0, 3, true},
        // Between a reset and the next start only 50 and on are beyond.
        SelectCase{"LobbyKeptEntry", [](testing::Solo& s) { s.dlg.ResetGame(); }, 1, 2, false},
        SelectCase{"LobbyNotOnRoster", [](testing::Solo& s) { s.dlg.ResetGame(); }, 2, 3, true},
        // A start that names nobody, which only a faulty owner sends, and a
        // member who came after it.
        SelectCase{"RosterOfNone",
                   [](testing::Solo& s) {
                       s.Roster({});
                       s.Receive("[ENTER]", "Eve");
                   },
                   -1, 0, true}),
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
    void (*change)(testing::Solo&);
    int32_t x;
    int32_t y;
    bool hover;
};

class Hover : public Targeting, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(Hover, AimsOnlyWhereAPressCanFire) {
    const HoverCase& c = GetParam();
    ReadyToAim(solo);
    // Set against the outcome, so the test sees it change.
    dlg.UpdateHover(c.hover ? 100 : 400, 100);
    ASSERT_EQ(dlg.OnSetCursor(), !c.hover);
    if (c.change != nullptr) {
        c.change(solo);
    }
    platform.aiming = !c.hover;
    dlg.UpdateHover(c.x, c.y);
    EXPECT_EQ(dlg.OnSetCursor(), c.hover);
    EXPECT_EQ(dlg.OnSetCursor(), c.hover);
    EXPECT_EQ(platform.aiming, c.hover);  // the cursor follows at once
}

INSTANTIATE_TEST_SUITE_P(
    Tests, Hover,
    ::testing::Values(HoverCase{"FirstInnerPixel", nullptr, 317, 17, true},
                      HoverCase{"LastInnerPixel", nullptr, 475, 175, true},
                      HoverCase{"LeftBevelColumn", nullptr, 316, 100, false},
                      HoverCase{"TopBevelRow", nullptr, 400, 16, false},
                      HoverCase{"JustRightOfGrid", nullptr, 476, 100, false},
                      HoverCase{"JustBelowGrid", nullptr, 400, 176, false},
                      HoverCase{"OwnGrid", nullptr, 100, 100, false},
                      HoverCase{"FarNegative", nullptr, INT32_MIN, INT32_MIN, false},
                      // Bob's miss at Cat's (0, 0), and the turn round to Bob again.
                      HoverCase{"CellAlreadyShot",
                                [](testing::Solo& s) {
                                    s.Shot("Cat", 0, 0);
                                    s.PassTurnTo(1);
                                    s.dlg.SelectPlayer(2);
                                },
                                320, 20, true},
                      // Ann's reset, then Bob's start with Bob first: on turn and aiming at
                      // Cat, in placement.
                      HoverCase{"BeforeTheBattle",
                                [](testing::Solo& s) {
                                    s.Receive("Ann", "reset");
                                    s.Roster({"Bob", "Ann", "Cat"});
                                    s.dlg.SelectPlayer(2);
                                },
                                400, 100, false},
                      // Bob's shot hands the turn to Cat.
                      HoverCase{"OthersTurn", [](testing::Solo& s) { s.Shot("Cat", 0, 0); }, 400,
                                100, false},
                      HoverCase{"NothingSelected", [](testing::Solo& s) { s.dlg.SelectPlayer(-1); },
                                400, 100, false},
                      HoverCase{"ShotPending",
                                [](testing::Solo& s) {
                                    s.dlg.FireAtCell(Cell{0, 9});
                                },
                                400, 100, false},
                      // Bob's own entry.
                      HoverCase{"TargetBlocked", [](testing::Solo& s) { s.dlg.SelectPlayer(1); },
                                400, 100, false},
                      // Bob sinks both fleets and wins; Cat, still selected, is out too.
                      HoverCase{"GameOver",
                                [](testing::Solo& s) {
                                    s.SinkFleetOf("Ann");
                                    s.SinkFleetOf("Cat");
                                    ASSERT_TRUE(s.dlg.GameOver());
                                },
                                400, 100, false}),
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
