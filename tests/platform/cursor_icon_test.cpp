// The aiming cursor and the game icon: the files as embedded and what this
// platform makes of them.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCursor>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include "platform/media/cursor_file.h"
#include "platform/media/resource_loader.h"
#include "res/resource_files.h"
#include "tests/platform/media_test_support.h"

namespace ironwake::testing {
namespace {

TEST(AimingCursorFile, IsOneMonochrome32By32ImageWithHotSpotAtNineNine) {
    const QByteArray cur = LoadResourceFile(kAimingCursorFile);
    ASSERT_GE(cur.size(), 22 + 40 + 8 + 2 * 128);
    EXPECT_EQ(Le16(cur, 0), 0u);
    EXPECT_EQ(Le16(cur, 2), 2u);  // a cursor
    EXPECT_EQ(Le16(cur, 4), 1u);  // one image
    EXPECT_EQ(static_cast<uint8_t>(cur[6]), 32);
    EXPECT_EQ(static_cast<uint8_t>(cur[7]), 32);
    EXPECT_EQ(Le16(cur, 10), 9u);  // hot spot
    EXPECT_EQ(Le16(cur, 12), 9u);
    const qsizetype image = Le32(cur, 18);
    EXPECT_EQ(Le32(cur, image + 4), 32u);
    EXPECT_EQ(Le32(cur, image + 8), 64u);  // the XOR and the AND mask
    EXPECT_EQ(Le16(cur, image + 14), 1u);  // one bit a pixel
}

enum class Seen { Outline, InnerEdge, Veil, Clear };

struct CursorPixelCase {
    int x;
    int y;
    Seen seen;
};

void PrintTo(const CursorPixelCase& c, std::ostream* os) {
    *os << "(" << c.x << ", " << c.y << ")";
}

class AimingCursorPixel : public ::testing::TestWithParam<CursorPixelCase> {
protected:
    static QRgb PixelAt(int x, int y) {
        static const std::optional<CursorPicture> picture =
            DecodeMonochromeCursor(LoadResourceFile(kAimingCursorFile));
        return picture ? picture->image.pixel(x, y) : qRgba(1, 2, 3, 4);
    }
};

// The ring is 19 pixels across round (9, 9): its outline is white; inside,
// where Windows inverts the screen, a dark inner edge and a light veil;
// the cross-hairs through the hot spot and everything outside stay clear.
TEST_P(AimingCursorPixel, ShowsRingVeilAndClearCrossHairs) {
    const CursorPixelCase c = GetParam();
    const QRgb expected = c.seen == Seen::Outline     ? qRgba(255, 255, 255, 255)
                          : c.seen == Seen::InnerEdge ? qRgba(0, 0, 0, 255)
                          : c.seen == Seen::Veil      ? kCursorVeil
                                                      : qRgba(0, 0, 0, 0);
    EXPECT_EQ(PixelAt(c.x, c.y), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ring, AimingCursorPixel,
    ::testing::Values(CursorPixelCase{9, 0, Seen::Outline}, CursorPixelCase{0, 9, Seen::Outline},
                      CursorPixelCase{18, 9, Seen::Outline}, CursorPixelCase{9, 18, Seen::Outline},
                      CursorPixelCase{8, 1, Seen::InnerEdge},
                      CursorPixelCase{1, 8, Seen::InnerEdge}, CursorPixelCase{5, 5, Seen::Veil},
                      CursorPixelCase{13, 13, Seen::Veil}, CursorPixelCase{9, 9, Seen::Clear},
                      CursorPixelCase{9, 3, Seen::Clear}, CursorPixelCase{15, 9, Seen::Clear},
                      CursorPixelCase{19, 9, Seen::Clear}, CursorPixelCase{9, 19, Seen::Clear},
                      CursorPixelCase{1, 1, Seen::Clear}, CursorPixelCase{31, 31, Seen::Clear}));

TEST(AimingCursorFile, BrokenFilesAreRefused) {
    const QByteArray good = LoadResourceFile(kAimingCursorFile);
    ASSERT_TRUE(DecodeMonochromeCursor(good).has_value());
    QByteArray icon = good;
    icon[2] = 1;  // an icon, not a cursor
    QByteArray colour = good;
    colour[22 + 14] = 4;  // four bits a pixel
    QByteArray pastTheEnd = good;
    pastTheEnd[19] = static_cast<char>(0x7F);  // image offset beyond the file
    for (const QByteArray& bad : {QByteArray(), good.left(21), good.left(100), icon, colour,
                                  pastTheEnd, QByteArray(400, '\xFF')}) {
        EXPECT_FALSE(DecodeMonochromeCursor(bad).has_value()) << bad.size();
    }
}

TEST(AimingCursor, IsAPictureCursorWithItsHotSpot) {
    EnsureGuiApplication();
    const QCursor cursor = LoadAimingCursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(9, 9));
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
}

TEST(GameIconFile, HoldsA32And16PixelSixteenColourImage) {
    const QByteArray ico = LoadResourceFile(kGameIconFile);
    ASSERT_GE(ico.size(), 6 + 2 * 16);
    EXPECT_EQ(Le16(ico, 2), 1u);  // an icon
    ASSERT_EQ(Le16(ico, 4), 2u);
    for (int i = 0; i < 2; ++i) {
        const qsizetype entry = 6 + 16 * i;
        const uint32_t side = i == 0 ? 32u : 16u;
        EXPECT_EQ(static_cast<uint8_t>(ico[entry]), side);
        EXPECT_EQ(static_cast<uint8_t>(ico[entry + 1]), side);
        EXPECT_EQ(static_cast<uint8_t>(ico[entry + 2]), 16);  // colours
        EXPECT_EQ(Le16(ico, entry + 6), 4u);                  // bits a pixel
        const qsizetype image = Le32(ico, entry + 12);
        ASSERT_LE(image + Le32(ico, entry + 8), ico.size());
        EXPECT_EQ(Le32(ico, image + 4), side);
        EXPECT_EQ(Le16(ico, image + 14), 4u);
    }
}

// The window's icon is decoded without Qt's .ico plugin; the plugin is the
// reference here, pixel for pixel.
TEST(GameIconFile, DecodesAsQtsIconReaderDoes) {
    EnsureGuiApplication();
    QByteArray bytes = LoadResourceFile(kGameIconFile);
    const std::vector<QImage> decoded = DecodeIconImages(bytes);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ICO");
    ASSERT_EQ(static_cast<int>(decoded.size()), reader.imageCount());
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i) {
        const QImage expected = reader.read().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(decoded[static_cast<size_t>(i)], expected) << "image " << i;
    }
}

TEST(GameIconFile, BrokenEntriesAreSkipped) {
    const QByteArray good = LoadResourceFile(kGameIconFile);
    ASSERT_EQ(DecodeIconImages(good).size(), 2u);
    QByteArray cursor = good;
    cursor[2] = 2;
    QByteArray manyEntries = good;
    manyEntries[4] = static_cast<char>(0xFF);  // 255 entries in a file of two
    QByteArray firstPastTheEnd = good;
    firstPastTheEnd[6 + 15] = static_cast<char>(0x7F);  // first image beyond the file
    QByteArray firstTrueColour = good;
    firstTrueColour[static_cast<qsizetype>(Le32(good, 6 + 12)) + 14] = 24;
    const struct {
        QByteArray file;
        size_t images;
    } cases[] = {{QByteArray(), 0},    {good.left(5), 0},
                 {good.left(30), 0},   {cursor, 0},
                 {manyEntries, 2},     {firstPastTheEnd, 1},
                 {firstTrueColour, 1}, {QByteArray(600, '\xFF'), 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeIconImages(c.file).size(), c.images) << c.file.size();
    }
}

TEST(GameIcon, OffersBothSizesAndTheDesktopPictureWithTransparentCorners) {
    EnsureGuiApplication();
    const QIcon icon = LoadGameIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (QSize size : {QSize(16, 16), QSize(32, 32), QSize(64, 64)}) {
        EXPECT_TRUE(sizes.contains(size)) << size.width();
        const QImage image = icon.pixmap(size).toImage();
        ASSERT_EQ(image.size(), size);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size.width();
        // the ship in the middle is solid
        EXPECT_EQ(qAlpha(image.pixel(size.width() / 2, size.height() * 2 / 3)), 255)
            << size.width();
    }
    // The window's large icon is the launcher's, pixel for pixel.
    const QImage desktop(
        QStringLiteral(IRONWAKE_SOURCE_DIR "/res/icons/hicolor/64x64/apps/ironwake.png"));
    ASSERT_FALSE(desktop.isNull());
    EXPECT_EQ(icon.pixmap(QSize(64, 64)).toImage().convertToFormat(QImage::Format_ARGB32),
              desktop.convertToFormat(QImage::Format_ARGB32));
}

}  // namespace
}  // namespace ironwake::testing
