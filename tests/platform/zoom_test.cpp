// The window at 150 and 200 %: every rule of the game in board pixels, each
// a block of screen pixels; the pictures from their larger drawings.
#include <gtest/gtest.h>

#include <QAction>
#include <QCryptographicHash>
#include <QPushButton>

#include "platform/window/qt_board_view.h"
#include "platform/window/qt_canvas.h"
#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "res/resource_ids.h"
#include "tests/platform/window_fixture.h"
#include "tests/support/engine_probe.h"

namespace ironwake {
namespace {

// A frame with every kind of element the paint draws at 100 %: ships placed
// both ways, one dragged (combined by OR), marks on both grids, the target
// open, the dark band of another player's turn.
void PaintEverything(CGameDlg& dlg) {
    GameState& state = StateOf(dlg);
    for (const char* name : {"Ann", "Bob", "Cat"}) {
        PlayersOf(dlg).Append(name, 0);
    }
    state.m_nPlayers = 3;
    state.m_nOwnIndex = 1;
    PlayersOf(dlg).Select(2);
    state.m_bRosterSet = state.m_bBattleOn = state.m_bReady = true;
    state.m_bTargetBlocked = false;
    state.m_nTurn = 2;
    for (int i = 0; i < kShipCount; ++i) {
        ShipSlot& ship = state.m_ships[static_cast<size_t>(i)];
        const int length = kShipTable[static_cast<size_t>(i)].length;
        ship.bHorizontal = i % 2 == 0;
        ship.bmp = (ship.bHorizontal ? IDB_SHIP_HORIZONTAL : IDB_SHIP_VERTICAL) + i;
        const int column = 2 * i;
        const int left = 16 * (column + 1);
        const int top = 16 * (i + 1);
        ship.rcShip = ship.bHorizontal ? Rect{left, top, left + 16 * length, top + 16}
                                       : Rect{left, top, left + 16, top + 16 * length};
        for (int k = 0; k < length; ++k) {
            state.m_boards.SetCell(1, ship.bHorizontal ? i : i + k,
                                   ship.bHorizontal ? column + k : column,
                                   kShipTable[static_cast<size_t>(i)].cellCode);
        }
    }
    state.m_ships[2].bDragging = true;
    state.m_ships[2].rcShip = {61, 150, 125, 166};
    for (int k = 0; k < 10; ++k) {
        state.m_boards.SetCell(1, 9, k, k % 3 == 0 ? CELL_MISS : CELL_HIT);
        state.m_boards.SetCell(2, k, k, CELL_MISS);
        state.m_boards.SetCell(2, k, 9 - k, k % 2 == 0 ? CELL_WRECK : CELL_HIT);
    }
}

class Zoom : public testing::Window {
protected:
    QImage Composed() { return surface()->ComposeFrame().copy(); }
};

// The frame at 100 % hashes as it did before the window could zoom (the
// value was taken from the code of that time). The status line is left out:
// its text is in the system's font.
TEST_F(Zoom, AtOneHundredPercentEveryPixelIsAsBefore) {
    Launch("0 5 tag Bob");
    PaintEverything(dlg());
    session->platform.PlayerListChanged();
    QImage frame = Composed();
    ASSERT_EQ(frame.size(), QSize(492, 348));
    for (int y = 185; y < 205; ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            frame.setPixel(x, y, 0);
        }
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int y = 0; y < frame.height(); ++y) {
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(frame.constScanLine(y)),
                                    frame.width() * 4));
    }
    EXPECT_EQ(hash.result().toHex().toStdString(),
              "553605cea8abac96e1976693ba6618f8992198852e669455dcfe99d6cb28d37a");
}

TEST_F(Zoom, TheBoardGrowsByWholeBoardPixels) {
    Launch("0 5 tag Bob");
    BattleOnOwnTurn();
    StateOf(dlg()).m_bTargetBlocked = true;  // both grids of plain cells
    const QImage small = Composed();
    session->window.SetZoomLevel(2.0);
    ASSERT_EQ(surface()->size(), QSize(984, 696));
    const QImage large = Composed();
    // Bevels, sea and shading: each pixel of 100 % is a 2 by 2 block at 200 %.
    for (const QRect& grid : {QRect(16, 16, 160, 160), QRect(316, 16, 160, 160)}) {
        const QImage expected =
            small.copy(grid).scaled(grid.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        EXPECT_EQ(large.copy(QRect(grid.topLeft() * 2, grid.size() * 2)), expected) << grid.x();
    }
    session->window.SetZoomLevel(1.0);
    EXPECT_EQ(surface()->size(), QSize(492, 348));
    EXPECT_EQ(Composed(), small) << "back at 100 %, every pixel as before";
}

TEST_F(Zoom, ControlsAndTextGrowWithTheWindow) {
    Launch("0 5 tag Bob");
    ASSERT_EQ(session->window.Control(IDC_READY)->geometry(), QRect(197, 158, 99, 18));
    const int pixels = surface()->font().pixelSize();
    session->window.SetZoomLevel(1.5);
    // Each edge at 150 %, rounded: 197 to 296 .. 296 to 444, 158 to 237 .. 176 to 264.
    EXPECT_EQ(session->window.Control(IDC_READY)->geometry(), QRect(296, 237, 148, 27));
    EXPECT_NEAR(surface()->font().pixelSize(), pixels * 1.5, 0.5);
    EXPECT_EQ(session->window.OwnBoard()->geometry(),
              QRect(24 - BoardView::kFrameMargin, 24 - BoardView::kFrameMargin,
                    240 + 2 * BoardView::kFrameMargin, 240 + 2 * BoardView::kFrameMargin));
}

TEST_F(Zoom, PressesLandOnTheCellUnderThePointer) {
    Launch("0 5 tag Bob");
    BattleOnOwnTurn();
    session->window.SetZoomLevel(2.0);
    // Row 2, column 3 of Ann's board; its last screen pixel at 200 %.
    QTest::mouseClick(surface(), Qt::LeftButton, {},
                      QPoint(2 * (316 + 16 * 3 + 15) + 1, 2 * (16 + 16 * 2 + 15) + 1));
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ(posts.back(), ComposeEnvelope("tag", BuildCommand(CommandFire("Ann", 2, 3))));
}

TEST_F(Zoom, DraggingTheWindowLargerZooms) {
    Launch("0 5 tag Bob");
    session->window.resize(session->window.size() + QSize(492, 348));
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(surface()->Zoom(), 2.0);
    session->window.resize(session->window.size() + QSize(400, 0));
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(surface()->Zoom(), 2.0) << "the smaller side sets the zoom";
    // The boards stay in the middle of the wider window, whole.
    EXPECT_EQ(surface()->size(), QSize(984, 696));
    EXPECT_EQ(surface()->x(), 200);
    EXPECT_EQ(surface()->y(), 0);
}

// Options > Zoom grows the window from its top-left corner, and at 150 %
// every control lies whole inside the surface.
TEST_F(Zoom, AZoomedWindowKeepsItsCornerAndClipsNothing) {
    Launch("0 5 tag Bob");
    session->window.move(40, 30);
    QApplication::processEvents();
    const QPoint corner = session->window.pos();
    session->window.SetZoomLevel(1.5);
    QApplication::processEvents();
    EXPECT_EQ(session->window.pos(), corner);
    EXPECT_EQ(surface()->size(), QSize(738, 522));
    for (int id : {IDC_PLAYERS, IDC_READY, IDC_CHAT_INPUT, IDC_SEND, IDC_LOG, IDC_RANDOM}) {
        const QWidget* control = session->window.Control(id);
        EXPECT_TRUE(surface()->rect().contains(control->geometry())) << id;
    }
}

// Under a scaled screen (QT_SCALE_FACTOR, which ctest sets for a second run
// of this test) the frame is drawn in the screen's own pixels: each board
// pixel a block of them, none enlarged from a frame of the window's size.
TEST_F(Zoom, TheFrameIsDrawnInTheScreensPixels) {
    Launch("0 5 tag Bob");
    BattleOnOwnTurn();
    StateOf(dlg()).m_bTargetBlocked = true;
    const double ratio = surface()->devicePixelRatioF();
    const QImage& frame = surface()->ComposeFrame();
    EXPECT_EQ(frame.size(), surface()->size() * ratio);
    EXPECT_EQ(frame.devicePixelRatio(), ratio);
    const int k = static_cast<int>(ratio);
    // The light bevel of target cell (0, 0) at (316, 16): k by k frame pixels.
    const QRgb light = frame.pixel(316 * k, 16 * k);
    EXPECT_EQ(frame.pixel(316 * k + k - 1, 16 * k + k - 1), light);
    EXPECT_NE(frame.pixel(316 * k + k, 16 * k + k), light) << "the cell's face";
}

// Which drawing of a picture a zoomed frame shows: each version is filled
// with its own scale, to tell them apart.
TEST(PictureVersions, TheNextLargerDrawingMadeSmaller) {
    const auto loader = [](int, int scale) {
        if (scale == 3) {
            return QImage();  // no drawing at three times the size
        }
        QImage picture(16 * scale, 16 * scale, QImage::Format_RGB32);
        picture.fill(qRgb(scale * 50, 0, 0));
        return picture;
    };
    PictureCache cache(loader);
    struct Case {
        double scale;
        int side;
        int version;
    } cases[] = {{1.0, 16, 1}, {2.0, 32, 2}, {1.5, 24, 2},
                 {2.5, 40, 4}, {4.0, 64, 4}, {5.0, 80, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const QImage& picture = cache.Get(153, c.scale);
        EXPECT_EQ(picture.size(), QSize(c.side, c.side));
        EXPECT_EQ(picture.pixel(c.side / 2, c.side / 2), qRgb(c.version * 50, 0, 0));
    }
    EXPECT_TRUE(PictureCache([](int, int) { return QImage(); }).Get(153, 2.0).isNull());
}

}  // namespace
}  // namespace ironwake
