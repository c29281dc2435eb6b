#include <gtest/gtest.h>

#include "engine/game_dlg.h"
#include "protocol/host_text.h"
#include "tests/support/engine_probe.h"
#include "tests/support/fake_platform.h"
#include "tests/support/host_separators.h"

namespace ironwake {

using ::ironwake::testing::FF;
namespace {

using testing::FakePlatform;

// Puts an instance into a late phase of a match by hand.
void Dirty(CGameDlg& dlg) {
    GameState& state = StateOf(dlg);
    state.m_nPlacedMask = 0x11111;
    state.m_nTurn = 2;
    state.m_nOwnIndex = 1;
    state.m_bReady = state.m_bBattleOn = state.m_bRosterSet = state.m_bShotPending = true;
    state.m_bGameOver = state.m_bHoverTarget = true;
    state.m_bTargetBlocked = false;
    state.m_nReadyCount = 3;
    state.m_nOutCount = 2;
    state.m_nPlayers = 3;
    state.m_bSoundOn = false;
    state.m_grabLeft = 33;
    for (auto& ship : state.m_ships) {
        ship.bHorizontal = false;
        ship.bDragging = true;
        ship.nHits = 2;
        ship.cells[0] = {5, 5};
        ship.rcShip = {1, 2, 3, 4};
        ship.bmp = 0;
    }
    state.m_boards.SetCell(2, 4, 4, CELL_WRECK);
    PlayersOf(dlg).Append("a", 0);
    PlayersOf(dlg).Append("b", 1);
    PlayersOf(dlg).Select(1);
}

TEST(Reset, ReturnsToTheLobby) {
    FakePlatform platform;
    CGameDlg dlg(platform);
    dlg.OnInitDialog("0 5 t b");
    Dirty(dlg);
    platform.controlEnabled[IDC_READY] = platform.controlEnabled[IDC_RANDOM] = true;
    dlg.ResetGame();

    EXPECT_EQ(dlg.PlacedMask(), 0u);
    EXPECT_FALSE(platform.controlEnabled[IDC_READY]);
    EXPECT_FALSE(platform.controlEnabled[IDC_RANDOM]);
    EXPECT_EQ(dlg.Turn(), 0);
    EXPECT_FALSE(dlg.OwnReady() || dlg.BattleOn() || dlg.RosterSet() || dlg.ShotPending() ||
                 dlg.GameOver() || dlg.OnSetCursor());
    EXPECT_TRUE(dlg.TargetBlocked());
    EXPECT_EQ(dlg.ReadyCount(), 0);
    EXPECT_EQ(dlg.OutCount(), 0);
    EXPECT_EQ(dlg.RosterSize(), 50);
    EXPECT_EQ(dlg.Status(), "Welcome to Ironwake for Zorvex Chat.");
    for (int i = 0; i < kShipCount; ++i) {
        const ShipSlot& ship = dlg.Ships()[static_cast<size_t>(i)];
        EXPECT_TRUE(ship.bHorizontal);
        EXPECT_FALSE(ship.bDragging);
        EXPECT_EQ(ship.bmp, 139 + i);
        EXPECT_EQ(ship.rcShip, kShipTable[static_cast<size_t>(i)].dock);
        EXPECT_EQ(ship.nHits, 0);
        for (const auto& cell : ship.cells) {
            EXPECT_EQ(cell, CellPair{});
        }
    }
    EXPECT_EQ(dlg.Boards().Cell(2, 4, 4), CELL_WATER);

    // Left as they were.
    EXPECT_EQ(dlg.OwnPosition(), 1);
    EXPECT_FALSE(dlg.SoundOn());
    EXPECT_EQ(dlg.GrabEdges().left, 33);
    EXPECT_EQ(dlg.Players().Count(), 2);
    EXPECT_EQ(dlg.Players().Mark(1), 1u);
    EXPECT_EQ(dlg.Players().Selection(), 1);
}

TEST(Reset, OnlyTheOwnerEnablesStartAndSendsReset) {
    for (bool owner : {true, false}) {
        FakePlatform platform;
        CGameDlg dlg(platform);
        dlg.OnInitDialog(owner ? "1 5 t a" : "0 5 t b");
        platform.posts.clear();
        platform.menuEnabled[ID_GAME_START] = false;
        dlg.ResetGame();
        EXPECT_EQ(platform.menuEnabled[ID_GAME_START], owner);
        if (owner) {
            ASSERT_EQ(platform.posts.size(), 1u);
            EXPECT_EQ(platform.posts[0].text, "G" + FF + "t" + FF + "C" + FF + "reset");
        } else {
            EXPECT_TRUE(platform.posts.empty());
        }
    }
}

TEST(Channel, OverlongEnvelopeIsNotSent) {
    FakePlatform platform;
    CGameDlg dlg(platform);
    dlg.OnInitDialog("0 5 t b");
    platform.posts.clear();
    // "G", two separators and a one-byte tag leave 251 bytes for the body.
    EXPECT_TRUE(dlg.SendToHost(std::string(251, 'x')));
    EXPECT_FALSE(dlg.SendToHost(std::string(252, 'x')));
    ASSERT_EQ(platform.posts.size(), 1u);
    EXPECT_EQ(platform.posts[0].text.size(), 255u);
}

}  // namespace
}  // namespace ironwake

namespace ironwake {
namespace {

TEST(Channel, LostHostIsToldOnceUntilItAnswersAgain) {
    FakePlatform platform;
    CGameDlg dlg(platform);
    dlg.OnInitDialog("0 5 t b");
    dlg.OnHostUnreachable();
    dlg.OnHostUnreachable();
    ASSERT_EQ(platform.LogLines().size(), 1u);
    EXPECT_EQ(platform.LogLines()[0],
              (testing::LogInsertion{LOG_OUT, "*** The chat host cannot be reached. ***"}));

    platform.postResult = false;
    dlg.SendToHost("C\xFFready");
    dlg.OnHostUnreachable();
    EXPECT_EQ(platform.LogLines().size(), 1u);
    platform.postResult = true;
    dlg.SendToHost("C\xFFready");
    dlg.OnHostUnreachable();
    EXPECT_EQ(platform.LogLines().size(), 2u);
}

}  // namespace
}  // namespace ironwake
