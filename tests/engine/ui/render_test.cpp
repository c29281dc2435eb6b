#include <gtest/gtest.h>

#include <algorithm>

#include "engine/game_dlg.h"
#include "res/resource_ids.h"
#include "tests/engine/ui/recording_canvas.h"
#include "tests/support/engine_probe.h"
#include "tests/support/match_fixture.h"

namespace ironwake {
namespace {

using testing::CanvasOp;
using testing::FakePlatform;
using testing::RecordingCanvas;

constexpr int W = 492;
constexpr int H = 348;

class Render : public ::testing::Test {
protected:
    RecordingCanvas Paint(bool iconic = false) {
        RecordingCanvas canvas;
        dlg.OnPaint(canvas, W, H, iconic);
        return canvas;
    }

    // The pictures copied with their top-left corner inside `area`.
    static std::vector<CanvasOp> PicturesIn(const RecordingCanvas& canvas, const Rect& area) {
        std::vector<CanvasOp> found;
        for (const CanvasOp& op : canvas.Of(CanvasOp::Picture)) {
            if (area.Contains(op.rect.left, op.rect.top)) {
                found.push_back(op);
            }
        }
        return found;
    }

    testing::Solo solo{"Ann"};
    FakePlatform& platform = solo.platform;
    CGameDlg& dlg = solo.dlg;
};

const Rect kOwnGrid = {16, 16, 176, 176};
const Rect kTargetGrid = {316, 16, 476, 176};

TEST_F(Render, ComposesBackgroundBandAndStatusFirst) {
    solo.Roster({"Ann", "Bob"});
    RecordingCanvas canvas = Paint();
    ASSERT_GE(canvas.ops.size(), 3u);
    EXPECT_EQ(canvas.ops[0].kind, CanvasOp::ButtonFace);
    EXPECT_EQ(canvas.ops[0].rect, (Rect{0, 0, W, H}));
    EXPECT_EQ(canvas.ops[1].kind, CanvasOp::Fill);
    EXPECT_EQ(canvas.ops[1].rect, (Rect{0, -140, W, H - 140}));
    EXPECT_EQ(canvas.ops[2].kind, CanvasOp::Text);
    EXPECT_EQ(canvas.ops[2].rect, (Rect{0, 185, W, 205}));
    EXPECT_EQ(canvas.ops[2].text, "Waiting for all players ready.");
    EXPECT_EQ(canvas.ops[2].colour, CLR_STATUS_TEXT);
}

TEST_F(Render, CoordinatesAreOffUntilTurnedOnThenAroundBothGrids) {
    solo.Roster({"Ann", "Bob"});
    EXPECT_EQ(Paint().Of(CanvasOp::Text).size(), 1u) << "the status line alone";
    dlg.OnCoordinatesOn();
    EXPECT_TRUE(platform.menuChecked[ID_OPTIONS_COORDINATES]);
    std::vector<CanvasOp> labels = Paint().Of(CanvasOp::Text);
    labels.erase(labels.begin());  // the status line
    ASSERT_EQ(labels.size(), 40u);
    const auto find = [&labels](const std::string& text, const Rect& rect) {
        return std::any_of(labels.begin(), labels.end(), [&](const CanvasOp& op) {
            return op.text == text && op.rect == rect && op.colour == CLR_STATUS_TEXT;
        });
    };
    EXPECT_TRUE(find("A", {16, 0, 32, 16}));
    EXPECT_TRUE(find("J", {160, 0, 176, 16}));
    EXPECT_TRUE(find("1", {0, 16, 16, 32}));
    EXPECT_TRUE(find("10", {0, 160, 16, 176}));
    EXPECT_TRUE(find("C", {348, 0, 364, 16}));
    EXPECT_TRUE(find("7", {300, 112, 316, 128}));
    // Nothing over the grids: each label lies in the band of one cell.
    for (const CanvasOp& op : labels) {
        EXPECT_FALSE(kOwnGrid.Contains(op.rect.left, op.rect.top) ||
                     kTargetGrid.Contains(op.rect.left, op.rect.top))
            << op.text;
    }
}

struct BandCase {
    bool battleOn;
    uint8_t turn;
    uint8_t own;
    ColorRef band;
};

class SeaBand : public Render, public ::testing::WithParamInterface<BandCase> {};

TEST_P(SeaBand, IsDarkOnlyWhileAnotherPlayerIsToShoot) {
    const BandCase& c = GetParam();
    StateOf(dlg).m_bBattleOn = c.battleOn;
    StateOf(dlg).m_nTurn = c.turn;
    StateOf(dlg).m_nOwnIndex = c.own;
    RecordingCanvas canvas = Paint();
    EXPECT_EQ(canvas.ops[1].colour, c.band);
    // Grid cells keep the plain sea whatever the band shows.
    EXPECT_EQ(canvas.ops[3].kind, CanvasOp::Fill);
    EXPECT_EQ(canvas.ops[3].colour, CLR_SEA);
}

INSTANTIATE_TEST_SUITE_P(TurnRule, SeaBand,
                         ::testing::Values(BandCase{false, 0, 0, CLR_SEA},
                                           BandCase{false, 2, 0, CLR_SEA},
                                           BandCase{true, 1, 1, CLR_SEA},
                                           BandCase{true, 0, 1, CLR_SEA_DARK},
                                           BandCase{true, 3, 0, CLR_SEA_DARK}));

TEST_F(Render, EveryCellHasItsOwnFillAndBevel) {
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        StateOf(dlg).m_bTargetBlocked = blocked;
        RecordingCanvas canvas = Paint();
        std::vector<CanvasOp> bevels = canvas.Of(CanvasOp::Bevel);
        ASSERT_EQ(bevels.size(), 200u);
        for (int i = 0; i < 100; ++i) {
            int row = i / 10;
            int column = i % 10;
            Rect own = {16 * (column + 1), 16 * (row + 1), 16 * (column + 2), 16 * (row + 2)};
            Rect target = {own.left + 300, own.top, own.right + 300, own.bottom};
            EXPECT_EQ(bevels[static_cast<size_t>(i)].rect, own);
            EXPECT_EQ(bevels[static_cast<size_t>(i)].colour, CLR_OWN_BEVEL_LIGHT);
            EXPECT_EQ(bevels[static_cast<size_t>(i)].dark, CLR_BEVEL_DARK);
            const CanvasOp& t = bevels[static_cast<size_t>(100 + i)];
            EXPECT_EQ(t.rect, target);
            EXPECT_EQ(t.colour, CLR_TARGET_BEVEL_LIGHT);
            EXPECT_EQ(t.dark, blocked ? CLR_TARGET_BEVEL_DARK_BLOCKED : CLR_BEVEL_DARK);
        }
        // The last cell of the target grid: sea, then the shade when blocked.
        std::vector<CanvasOp> fills = canvas.Of(CanvasOp::Fill);
        const CanvasOp& last = fills.back();
        EXPECT_EQ(last.rect, (Rect{476 - 16, 160, 476, 176}));
        EXPECT_EQ(last.colour, blocked ? CLR_SEA_DARK : CLR_SEA);
        EXPECT_EQ(fills.size(), blocked ? 301u : 201u);
    }
}

TEST_F(Render, NoShipInTheLobbyNotEvenInTheDock) {
    EXPECT_TRUE(PicturesIn(Paint(), {0, 0, W, H}).empty());
}

TEST_F(Render, ShipsInIndexOrderOpaqueOrCombinedWhileDragged) {
    solo.Roster({"Ann"});
    StateOf(dlg).m_ships[1].bDragging = true;
    StateOf(dlg).m_ships[1].rcShip = {-20, 170, 28, 186};  // dragged off the grid's corner
    StateOf(dlg).m_ships[4].bHorizontal = false;
    StateOf(dlg).m_ships[4].bmp = 136;
    StateOf(dlg).m_ships[4].rcShip = {32, 48, 999, 999};  // right and bottom play no part
    std::vector<CanvasOp> ships = Paint().Of(CanvasOp::Picture);
    ASSERT_EQ(ships.size(), 5u);
    const int pictures[] = {139, 140, 141, 142, 136};
    for (size_t i = 0; i < 5; ++i) {
        const ShipSlot& slot = dlg.Ships()[i];
        EXPECT_EQ(ships[i].picture, pictures[i]);
        EXPECT_EQ(ships[i].rect.left, slot.rcShip.left);
        EXPECT_EQ(ships[i].rect.top, slot.rcShip.top);
        EXPECT_EQ(ships[i].maxWidth, 100);
        EXPECT_EQ(ships[i].maxHeight, 100);
        EXPECT_EQ(ships[i].mode, i == 1 ? CopyMode::Or : CopyMode::Opaque);
    }
}

struct MarkCase {
    uint8_t code;
    int picture;  // 0: none
};

class Marks : public Render, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(Marks, OnlyMissHitAndWreckShow) {
    const MarkCase& c = GetParam();
    StateOf(dlg).m_nOwnIndex = 2;
    StateOf(dlg).m_boards.SetCell(2, 3, 7, c.code);  // own board, row 3, column 7
    StateOf(dlg).m_boards.SetCell(4, 9, 0, c.code);  // the selected player's board
    PlayersOf(dlg).Append("a", 0);
    for (int i = 0; i < 4; ++i) {
        PlayersOf(dlg).Append("b", 0);
    }
    PlayersOf(dlg).Select(4);
    RecordingCanvas canvas = Paint();
    std::vector<CanvasOp> own = PicturesIn(canvas, kOwnGrid);
    std::vector<CanvasOp> target = PicturesIn(canvas, kTargetGrid);
    if (c.picture == 0) {
        EXPECT_TRUE(own.empty());
        EXPECT_TRUE(target.empty());
        return;
    }
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].picture, c.picture);
    EXPECT_EQ(own[0].rect.left, 16 * 8);
    EXPECT_EQ(own[0].rect.top, 16 * 4);
    EXPECT_EQ(own[0].maxWidth, 16);
    EXPECT_EQ(own[0].maxHeight, 16);
    EXPECT_EQ(own[0].mode, CopyMode::Opaque);
    ASSERT_EQ(target.size(), 1u);
    EXPECT_EQ(target[0].picture, c.picture);
    EXPECT_EQ(target[0].rect.left, 16 + 300);
    EXPECT_EQ(target[0].rect.top, 16 * 10);
}

INSTANTIATE_TEST_SUITE_P(CellCodes, Marks,
                         ::testing::Values(MarkCase{CELL_WATER, 0}, MarkCase{CELL_MISS, 154},
                                           MarkCase{CELL_HIT, 153}, MarkCase{CELL_DESTROYER, 0},
                                           MarkCase{CELL_IRONWAKE, 0}, MarkCase{CELL_COMMAND, 0},
                                           MarkCase{CELL_WRECK, 155}));

TEST_F(Render, MarksLieOnTopOfTheShips) {
    solo.Roster({"Ann"});
    dlg.SelectPlayer(PlayerList::kNone);  // the own board on the target grid too otherwise
    StateOf(dlg).m_ships[0].rcShip = {16, 16, 48, 32};
    StateOf(dlg).m_boards.SetCell(0, 0, 0, CELL_WRECK);
    std::vector<CanvasOp> pictures = Paint().Of(CanvasOp::Picture);
    ASSERT_EQ(pictures.size(), 6u);
    EXPECT_EQ(pictures.back().picture, 155);
    EXPECT_EQ(pictures.back().rect.left, 16);
}

TEST_F(Render, TargetMarksFollowTheSelectionWhateverTheShading) {
    StateOf(dlg).m_boards.SetCell(0, 0, 0, CELL_HIT);
    PlayersOf(dlg).Append("Ann", 0);
    // Nothing selected: no marks on the target grid.
    EXPECT_TRUE(PicturesIn(Paint(), kTargetGrid).empty());
    // Blocked (after the start's own selection) still shows the board's marks.
    PlayersOf(dlg).Select(0);
    StateOf(dlg).m_bTargetBlocked = true;
    EXPECT_EQ(PicturesIn(Paint(), kTargetGrid).size(), 1u);
}

TEST_F(Render, SelectionBeyondTheStoreShowsNoMarks) {
    for (int i = 0; i < 60; ++i) {
        PlayersOf(dlg).Append("p" + std::to_string(i), 1);
    }
    StateOf(dlg).m_boards.SetCell(49, 0, 0, CELL_HIT);
    PlayersOf(dlg).Select(49);
    EXPECT_EQ(PicturesIn(Paint(), kTargetGrid).size(), 1u);
    for (int position : {50, 59}) {
        PlayersOf(dlg).Select(position);
        EXPECT_TRUE(PicturesIn(Paint(), kTargetGrid).empty());
    }
}

TEST_F(Render, MinimisedWindowShowsOnlyTheCentredIcon) {
    solo.Roster({"Ann"});
    RecordingCanvas canvas = Paint(true);
    std::vector<CanvasOp> icons = canvas.Of(CanvasOp::Icon);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].rect.left, (W - 32 + 1) / 2);
    EXPECT_EQ(icons[0].rect.top, (H - 32 + 1) / 2);
    EXPECT_TRUE(canvas.Of(CanvasOp::Picture).empty());
    EXPECT_TRUE(canvas.Of(CanvasOp::Bevel).empty());
    EXPECT_TRUE(canvas.Of(CanvasOp::Text).empty());

    // Odd sizes round the centre toward zero; a window smaller than the icon too.
    RecordingCanvas tiny;
    dlg.OnPaint(tiny, 7, 0, true);
    EXPECT_EQ(tiny.Of(CanvasOp::Icon)[0].rect, (Rect{-12, -15, -12, -15}));
}

}  // namespace
}  // namespace ironwake
