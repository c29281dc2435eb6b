#include <gtest/gtest.h>

#include <algorithm>

#include "engine/game_dlg.h"
#include "res/resource_ids.h"
#include "tests/engine/ui/recording_canvas.h"
#include "tests/support/match_fixture.h"
#include "tests/support/match_loader.h"

namespace ironwake {
namespace {

using testing::CanvasOp;
using testing::FakePlatform;
using testing::RecordingCanvas;

// The window size handed to OnPaint; the expected background, status and icon places are worked
// out from it.
constexpr int W = 492;
constexpr int H = 348;

class Render : public ::testing::Test {
protected:
    // Starts from an empty canvas, so what it returns is exactly one frame and two paints in a
    // test never mix.
    RecordingCanvas Paint(bool iconic = false) {
        RecordingCanvas canvas;
        dlg.OnPaint(canvas, W, H, iconic);
        return canvas;
    }

    // The pictures copied with their top-left corner inside `area`.
    static std::vector<CanvasOp> PicturesIn(const RecordingCanvas& canvas, const Rect& area) {
        std::vector<CanvasOp> found;
        for (const CanvasOp& op : canvas.Of(CanvasOp::Picture)) {
            // Tests the corner alone, since a recorded picture has no extent: one that starts
            // outside and reaches in isn't counted.
            if (area.Contains(op.rect.left, op.rect.top)) {
                found.push_back(op);
            }
        }
        return found;
    }

    // Plays Ann's window to a match written as text.
    void Load(const std::string& text) {
        loader = std::make_unique<testing::MatchLoader>(testing::FakeTarget(dlg, platform));
        ASSERT_EQ(loader->Load(text), "");
    }

    // Marks are the 16-pixel pictures; ships are drawn larger.
    static std::vector<CanvasOp> MarksIn(const RecordingCanvas& canvas, const Rect& area) {
        std::vector<CanvasOp> marks = PicturesIn(canvas, area);
        std::erase_if(marks, [](const CanvasOp& op) { return op.maxWidth != 16; });
        return marks;
    }

    testing::Solo solo{"Ann"};
    FakePlatform& platform = solo.platform;
    CGameDlg& dlg = solo.dlg;
    std::unique_ptr<testing::MatchLoader> loader;
};

// Ten cells of 16 pixels make 160, so the grid runs from 16 to 176; the target grid is the same
// square moved 300 to the right.
const Rect kOwnGrid = {16, 16, 176, 176};
const Rect kTargetGrid = {316, 16, 476, 176};

TEST_F(Render, ComposesBackgroundBandAndStatusFirst) {
    solo.Roster({"Ann", "Bob"});
    RecordingCanvas canvas = Paint();
    // An assertion, not an expectation: the lines below index the first three calls and must not
    // run on a shorter list.
    ASSERT_GE(canvas.ops.size(), 3u);
    EXPECT_EQ(canvas.ops[0].kind, CanvasOp::ButtonFace);
    EXPECT_EQ(canvas.ops[0].rect, (Rect{0, 0, W, H}));
    EXPECT_EQ(canvas.ops[1].kind, CanvasOp::Fill);
    // As large as the window but moved up by 140, so it ends at 348 - 140 = 208. The status line,
    // from 185 to 205, therefore lies on the band and has to be drawn after it.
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
    const char* match;
    ColorRef band;
};

class SeaBand : public Render, public ::testing::WithParamInterface<BandCase> {};

TEST_P(SeaBand, IsDarkOnlyWhileAnotherPlayerIsToShoot) {
    const BandCase& c = GetParam();
    Load(c.match);
    RecordingCanvas canvas = Paint();
    EXPECT_EQ(canvas.ops[1].colour, c.band);
    // Grid cells keep the plain sea whatever the band shows.
    EXPECT_EQ(canvas.ops[3].kind, CanvasOp::Fill);
    EXPECT_EQ(canvas.ops[3].colour, CLR_SEA);
}

INSTANTIATE_TEST_SUITE_P(
    TurnRule, SeaBand,
    ::testing::Values(
        // In placement the first is on turn, the own player third.
        BandCase{"members Ann Bob; own Ann; roster Ann Bob", CLR_SEA},
        BandCase{"members A B Ann; own Ann; roster A B Ann", CLR_SEA},
        BandCase{"members Bob Ann; own Ann; roster Bob Ann; ready Bob Ann; shot Bob Ann 99",
                 CLR_SEA},
        BandCase{"members Bob Ann; own Ann; roster Bob Ann; ready Bob Ann", CLR_SEA_DARK},
        BandCase{"members Ann B C D; own Ann; roster Ann B C D; ready Ann B C D;"
                 "shot Ann B 99; shot B C 99; shot C D 99",
                 CLR_SEA_DARK}));

TEST_F(Render, EveryCellHasItsOwnFillAndBevel) {
    // In placement, the ships in the dock: Bob's board open, or the own
    // entry chosen, which blocks it.
    Load("members Bob Ann; own Ann; roster Bob Ann");
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        dlg.SelectPlayer(blocked ? 1 : 0);
        ASSERT_EQ(dlg.TargetBlocked(), blocked);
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
    // The Command Ship laid down from row 2, column 1; the Submarine taken
    // from the dock by (20, 8) of its picture and dragged off the grid's
    // corner; the rest in the dock.
    Load("members Ann; own Ann; roster Ann; fleet Ann - - - - 21v");
    dlg.OnLButtonDown(0, 220, 48);
    dlg.OnMouseMove(0, 0, 178);
    ASSERT_EQ(dlg.Ships()[1].rcShip, (Rect{-20, 170, 28, 186}));
    ASSERT_EQ(dlg.Ships()[4].rcShip.left, 32);
    ASSERT_EQ(dlg.Ships()[4].rcShip.top, 48);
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
    const char* name;
    // What lies at row 3, column 7 of Ann's own board and at row 9, column 0
    // of d's, the board shown: a miss, a hit, a wreck or an unshot ship
    // (which another player's board never shows).
    const char* fleets;
    const char* shots;
    int picture;  // 0: none
};

class Marks : public Render, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(Marks, OnlyMissHitAndWreckShow) {
    const MarkCase& c = GetParam();
    // Ann at roster position 2, d at 4.
    Load(std::string("members a b Ann c d; own Ann; roster a b Ann c d;") + c.fleets +
         "; ready a b Ann c d" + c.shots);
    dlg.SelectPlayer(4);
    RecordingCanvas canvas = Paint();
    // The two cells alone: a sunk ship's other cells are wrecks too.
    std::vector<CanvasOp> own = MarksIn(canvas, {128, 64, 144, 80});
    std::vector<CanvasOp> target = MarksIn(canvas, {316, 160, 332, 176});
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

INSTANTIATE_TEST_SUITE_P(
    CellCodes, Marks,
    ::testing::Values(MarkCase{"Water", "", "", 0},
                      MarkCase{"Miss", "", "; shot a Ann 37; shot b d 90", 154},
                      MarkCase{"Hit", "fleet Ann 00h 37h 40h 60h 80h; fleet d 00h 90h 40h 60h 80h",
                               "; shot a Ann 37; shot b d 90", 153},
                      MarkCase{"Destroyer", "fleet Ann 37h 20h 40h 60h 80h", "", 0},
                      MarkCase{"Ironwake", "fleet Ann 00h 20h 36h 60h 80h", "", 0},
                      MarkCase{"CommandShip", "fleet Ann 00h 20h 40h 60h 37v", "", 0},
                      // The Destroyers sunk by a second shot each.
                      MarkCase{
                          "Wreck", "fleet Ann 37h 20h 40h 60h 80h; fleet d 90h 20h 40h 60h 80h",
                          "; shot a Ann 37; shot b d 90; shot Ann a 99; shot c a 98; shot d a 97;"
                          "shot a Ann 38; shot b d 91",
                          155}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Render, MarksLieOnTopOfTheShips) {
    // The own Destroyer at (0, 0) sunk by Bob's two shots.
    Load(
        "members Ann Bob; own Ann; roster Ann Bob; ready Ann Bob;"
        "shot Ann Bob 99; shot Bob Ann 00; shot Ann Bob 98; shot Bob Ann 01");
    dlg.SelectPlayer(PlayerList::kNone);  // the own board on the target grid too otherwise
    std::vector<CanvasOp> pictures = Paint().Of(CanvasOp::Picture);
    ASSERT_EQ(pictures.size(), 7u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(pictures[i].maxWidth, 100) << "ship " << i;
    }
    EXPECT_EQ(pictures[5].picture, 155);
    EXPECT_EQ(pictures[5].rect.left, 16);
    EXPECT_EQ(pictures[6].picture, 155);
    EXPECT_EQ(pictures[6].rect.left, 32);
}

TEST_F(Render, TargetMarksFollowTheSelectionWhateverTheShading) {
    // A hit on the own board, at position 0.
    Load(
        "members Ann Bob; own Ann; roster Ann Bob; ready Ann Bob;"
        "shot Ann Bob 99; shot Bob Ann 00");
    // Nothing selected: no marks on the target grid.
    dlg.SelectPlayer(PlayerList::kNone);
    EXPECT_TRUE(PicturesIn(Paint(), kTargetGrid).empty());
    // Blocked (the own entry chosen) still shows the board's marks.
    dlg.SelectPlayer(0);
    ASSERT_TRUE(dlg.TargetBlocked());
    EXPECT_EQ(PicturesIn(Paint(), kTargetGrid).size(), 1u);
}

TEST_F(Render, SelectionBeyondTheStoreShowsNoMarks) {
    // A battle of 50, ten more members who came after the start, and a hit
    // on the last board: each player in turn shoots the next one's water
    // until p48 hits p49's Destroyer.
    std::string names;
    for (int i = 0; i < 60; ++i) {
        names += " p" + std::to_string(i);
    }
    names.insert(names.find(" p1 "), " Ann");  // Ann at position 1
    names.erase(names.rfind(" p59"));
    std::vector<std::string> roster;
    for (size_t at = 0; roster.size() < 50;) {
        const size_t end = names.find(' ', at + 1);
        roster.push_back(names.substr(at + 1, end - at - 1));
        at = end;
    }
    std::string text = "members" + names + "; own Ann; roster";
    for (const std::string& name : roster) {
        text += " " + name;
    }
    text += "; ready";
    for (const std::string& name : roster) {
        text += " " + name;
    }
    for (size_t p = 0; p + 1 < 50; ++p) {
        text += "; shot " + roster[p] + " " + roster[p + 1] + (p + 2 < 50 ? " 99" : " 00");
    }
    Load(text);
    dlg.SelectPlayer(49);
    EXPECT_EQ(PicturesIn(Paint(), kTargetGrid).size(), 1u);
    for (int position : {50, 59}) {
        dlg.SelectPlayer(position);
        EXPECT_TRUE(PicturesIn(Paint(), kTargetGrid).empty());
    }
}

TEST_F(Render, MinimisedWindowShowsOnlyTheCentredIcon) {
    // With a roster there are ships to draw, so their absence below is due to the minimised state.
    solo.Roster({"Ann"});
    RecordingCanvas canvas = Paint(true);
    std::vector<CanvasOp> icons = canvas.Of(CanvasOp::Icon);
    ASSERT_EQ(icons.size(), 1u);
    // (492 - 32 + 1) / 2 gives 230 and (348 - 32 + 1) / 2 gives 158.
    EXPECT_EQ(icons[0].rect.left, (W - 32 + 1) / 2);
    EXPECT_EQ(icons[0].rect.top, (H - 32 + 1) / 2);
    EXPECT_TRUE(canvas.Of(CanvasOp::Picture).empty());
    EXPECT_TRUE(canvas.Of(CanvasOp::Bevel).empty());
    EXPECT_TRUE(canvas.Of(CanvasOp::Text).empty());

    // Odd sizes round the centre toward zero; a window smaller than the icon too.
    RecordingCanvas tiny;
    // Across, (7 - 32 + 1) / 2 is exactly -12. Down, (0 - 32 + 1) / 2 is -15.5, which integer
    // division cuts to -15; rounding downward would give -16.
    dlg.OnPaint(tiny, 7, 0, true);
    EXPECT_EQ(tiny.Of(CanvasOp::Icon)[0].rect, (Rect{-12, -15, -12, -15}));
}

}  // namespace
}  // namespace ironwake
