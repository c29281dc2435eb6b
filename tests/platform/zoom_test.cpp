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

namespace ironwake {
namespace {

// Two frames that hold every kind of element the paint draws at 100 %: in
// placement, ships laid both ways, one dragged (combined by OR) and the
// target open; in the battle, marks on both grids and the dark band of
// another player's turn.
constexpr const char* kRoom =
    "members Ann Bob Cat; own Bob; roster Ann Bob Cat;"
    "fleet Bob 00h 12v 24h 36v 90h";
constexpr const char* kBattle =
    "ready Ann Bob Cat;"
    "shot Ann Bob 90; shot Bob Cat 00; shot Cat Bob 00;"
    "shot Ann Bob 88; shot Bob Cat 01; shot Cat Bob 01;"
    "shot Ann Bob 55; shot Bob Cat 20; shot Cat Ann 99;"
    "shot Ann Bob 77; shot Bob Cat 11; shot Cat Ann 98;"
    "shot Ann Bob 36; shot Bob Cat 33";

class Zoom : public testing::Window {
protected:
    QImage Composed() { return surface()->ComposeFrame().copy(); }
};

// The frames at 100 % hash as the paint drew them when the window could not
// zoom yet (the value was taken from code whose frames matched that time's
// pixel for pixel). The status line is left out: its text is in the
// system's font.
TEST_F(Zoom, AtOneHundredPercentEveryPixelIsAsBefore) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (bool battle : {false, true}) {
        SCOPED_TRACE(battle);
        Launch("0 5 tag Bob");
        Load(std::string(kRoom) + (battle ? ";" + std::string(kBattle) : ""));
        if (!battle) {
            // The Ironwake taken from the board and held below it.
            dlg().OnLButtonDown(0, 90, 56);
            dlg().OnMouseMove(0, 71, 158);
            ASSERT_TRUE(dlg().Ships()[2].bDragging);
        }
        dlg().SelectPlayer(2);
        ASSERT_FALSE(dlg().TargetBlocked());
        QImage frame = Composed();
        ASSERT_EQ(frame.size(), QSize(492, 348));
        for (int y = 185; y < 205; ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                frame.setPixel(x, y, 0);
            }
        }
        for (int y = 0; y < frame.height(); ++y) {
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(frame.constScanLine(y)),
                                        frame.width() * 4));
        }
    }
    EXPECT_EQ(hash.result().toHex().toStdString(),
              "36f095963930839edea283cc3bc1d9394b5449c4ab5658390c13091e2449c9fa");
}

TEST_F(Zoom, TheBoardGrowsByWholeBoardPixels) {
    Launch("0 5 tag Bob");
    Roster({"Ann", "Bob"});  // both grids of plain cells, the target blocked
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
    Roster({"Ann", "Bob"});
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
