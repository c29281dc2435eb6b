// The ship and mark pictures as embedded: 4-bit uncompressed bitmaps with the
// standard palette, the sizes the board relies on, the colours the OR copy of
// a dragged ship relies on.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <set>

#include "platform/media/cursor_file.h"
#include "platform/media/resource_loader.h"
#include "res/resource_files.h"
#include "tests/platform/media_test_support.h"

namespace ironwake::testing {
namespace {

// One picture number with the width and height in pixels that its file and its decoded image must
// both have.
struct PictureCase {
    int id;
    int width;
    int height;
};

// GoogleTest finds this overload through the namespace of PictureCase, so a failing case is shown
// by its picture number and not as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << "picture " << c.id;
}

class PictureResource : public ::testing::TestWithParam<PictureCase> {};

// Written as 0xRRGGBB, in the order in which the palette entries must stand in the file.
constexpr uint32_t kStandardPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

TEST_P(PictureResource, IsAnUncompressedFourBitBitmapOfItsSize) {
    const PictureCase c = GetParam();
    const QByteArray bmp = LoadResourceFile(PictureFile(c.id));
    // 118 is 14 bytes of file header, 40 of info header and 16 palette entries of 4 bytes. The
    // assertion ends the test on a shorter file, before the fixed offsets below are read.
    ASSERT_GE(bmp.size(), 118);
    // Rows are padded to whole 32-bit words. A width of 95 takes 380 bits, and (380 + 31) / 32 =
    // 12 words make 48 bytes; a width of 16 takes 8 bytes.
    const uint32_t rowBytes = ((static_cast<uint32_t>(c.width) * 4 + 31) / 32) * 4;
    EXPECT_EQ(bmp.left(2), "BM");
    EXPECT_EQ(Le32(bmp, 2), static_cast<uint32_t>(bmp.size()));
    EXPECT_EQ(Le32(bmp, 10), 118u);  // pixels right after header and 16 colours
    EXPECT_EQ(Le32(bmp, 14), 40u);
    EXPECT_EQ(Le32(bmp, 18), static_cast<uint32_t>(c.width));
    EXPECT_EQ(Le32(bmp, 22), static_cast<uint32_t>(c.height));  // bottom-up
    EXPECT_EQ(Le16(bmp, 26), 1u);
    EXPECT_EQ(Le16(bmp, 28), 4u);
    EXPECT_EQ(Le32(bmp, 30), 0u);  // BI_RGB
    EXPECT_EQ(static_cast<uint32_t>(bmp.size()), 118 + rowBytes * static_cast<uint32_t>(c.height));
    for (int i = 0; i < 16; ++i) {
        const qsizetype at = 54 + 4 * i;
        // A palette entry is stored as blue, green, red and a reserved byte, so red comes from the
        // third byte. The reserved byte is not checked.
        const uint32_t rgb = static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 2])) << 16 |
                             static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 1])) << 8 |
                             static_cast<uint32_t>(static_cast<uint8_t>(bmp[at]));
        EXPECT_EQ(rgb, kStandardPalette[i]) << "palette entry " << i;
    }

    const QImage picture = LoadPicture(c.id);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(c.width, c.height));
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
}

TEST_P(PictureResource, LiesOnTheColourOfItsCell) {
    const PictureCase c = GetParam();
    const QImage picture = LoadPicture(c.id);
    ASSERT_FALSE(picture.isNull());
    // Ships, hits and wrecks stand on the sea; the miss is a grey splash.
    const QRgb ground = c.id == IDB_MISS ? qRgb(192, 192, 192) : qRgb(0, 0, 255);
    // The four corners stand for the whole background, so a picture whose drawing reaches into a
    // corner fails here.
    for (QPoint corner : {QPoint(0, 0), QPoint(c.width - 1, 0), QPoint(0, c.height - 1),
                          QPoint(c.width - 1, c.height - 1)}) {
        EXPECT_EQ(picture.pixel(corner), ground) << corner.x() << "," << corner.y();
    }
}

// The first five are upright and the last five have the same sizes with width and height swapped.
// The longest ship measures 95 pixels, not the 96 that the steps of 16 would suggest.
INSTANTIATE_TEST_SUITE_P(Ships, PictureResource,
                         ::testing::Values(PictureCase{132, 16, 32}, PictureCase{133, 16, 48},
                                           PictureCase{134, 16, 64}, PictureCase{135, 16, 80},
                                           PictureCase{136, 16, 95}, PictureCase{139, 32, 16},
                                           PictureCase{140, 48, 16}, PictureCase{141, 64, 16},
                                           PictureCase{142, 80, 16}, PictureCase{143, 95, 16}));
INSTANTIATE_TEST_SUITE_P(Marks, PictureResource,
                         ::testing::Values(PictureCase{IDB_HIT, 16, 16},
                                           PictureCase{IDB_MISS, 16, 16},
                                           PictureCase{IDB_WRECK, 16, 16}));

// A dragged ship is OR-ed onto the frame: only black, the two greys and the
// sea's blue give the pale, see-through look.
TEST(ShipPictures, UseOnlyBlackGreysAndSeaBlueAndShowAHull) {
    // qRgb sets alpha to 255, and the set compares all 32 bits, so a pixel has to be opaque to be
    // found in it.
    const std::set<QRgb> allowed = {qRgb(0, 0, 0), qRgb(192, 192, 192), qRgb(128, 128, 128),
                                    qRgb(0, 0, 255)};
    for (int i = 0; i < kShipCount; ++i) {
        for (int id : {IDB_SHIP_HORIZONTAL + i, IDB_SHIP_VERTICAL + i}) {
            const QImage picture = LoadPicture(id);
            ASSERT_FALSE(picture.isNull()) << id;
            int hull = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    // Forces the alpha byte to 255, so that only the colour decides the lookup and
                    // the hull count.
                    const QRgb colour = picture.pixel(x, y) | 0xFF000000u;
                    EXPECT_TRUE(allowed.count(colour) == 1)
                        << "picture " << id << " at " << x << "," << y << " has "
                        << QColor(colour).name().toStdString();
                    // Whatever is not sea blue counts as hull, black and both greys alike.
                    hull += colour != qRgb(0, 0, 255) ? 1 : 0;
                }
            }
            // a ship, not a speck: at least a third of the picture
            EXPECT_GT(hull * 3, picture.width() * picture.height()) << id;
        }
    }
}

TEST(ShipPictures, VerticalShipIsTheHorizontalOneTurnedBowUp) {
    for (int i = 0; i < kShipCount; ++i) {
        const QImage across = LoadPicture(IDB_SHIP_HORIZONTAL + i);
        const QImage down = LoadPicture(IDB_SHIP_VERTICAL + i);
        // Width and height must swap first; with different sizes the pixel comparison could only
        // fail without saying why.
        ASSERT_EQ(down.size(), across.size().transposed());
        // a quarter turn clockwise: the bow at the left comes to the top
        EXPECT_EQ(down, across.transformed(QTransform().rotate(90))) << "ship " << i;
    }
}

// The pictures are decoded without Qt's image readers; Qt's BMP reader is the
// reference here, pixel for pixel, at every scale.
TEST(PictureLoader, DecodesAsQtsBitmapReaderDoes) {
    // Starts with the marks and adds both directions of each ship, so every picture listed goes
    // through all four scales.
    std::vector<int> ids(kMarkPictureIds.begin(), kMarkPictureIds.end());
    for (int i = 0; i < kShipCount; ++i) {
        ids.push_back(IDB_SHIP_HORIZONTAL + i);
        ids.push_back(IDB_SHIP_VERTICAL + i);
    }
    for (int id : ids) {
        for (int scale = 1; scale <= 4; ++scale) {
            QByteArray bytes = LoadResourceFile(PictureFile(id, scale));
            // The buffer works on the byte array itself without copying it, so the array has to
            // outlive the reader.
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer, "BMP");
            // Image comparison also looks at the pixel format, so the palette image from Qt is
            // brought to the RGB32 that LoadPicture returns.
            const QImage expected = reader.read().convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(expected.isNull()) << id << "@" << scale;
            EXPECT_EQ(LoadPicture(id, scale), expected) << id << "@" << scale;
        }
    }
}

TEST(PictureLoader, BrokenBitmapsGiveNullImages) {
    const QByteArray good = LoadResourceFile(PictureFile(IDB_HIT));
    // The untouched file must decode, otherwise the null results below would prove nothing about
    // the single change made in each case.
    ASSERT_FALSE(DecodePaletteBitmap(good).isNull());
    // Returns a copy of the good file with one byte replaced; the original stays intact for the
    // next case.
    const auto with = [&good](qsizetype at, uint8_t value) {
        QByteArray file = good;
        file[at] = static_cast<char>(value);
        return file;
    };
    // The patched offsets are header fields: 10 is the start of the pixels, 14 the header size, 18
    // the width, 28 the bits per pixel and 30 the compression. Setting byte 18 to 0 clears a width
    // of 16 completely. A start of 60 falls inside the palette, which runs from 54 to 118. Byte 15
    // is the second byte of the header size and turns 40 into 32552, far more than the file's 246
    // bytes.
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut in the header", good.left(40)},
        {"cut in the pixels", good.left(good.size() - 1)},
        {"not BM", with(0, 'X')},
        {"24 bits a pixel", with(28, 24)},
        {"run-length coded", with(30, 2)},
        {"no width", with(18, 0)},
        {"pixels before the palette", with(10, 60)},
        {"header past the end", with(15, 0x7F)},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(DecodePaletteBitmap(c.file).isNull()) << c.what;
    }
}

TEST(PictureLoader, UnknownNumbersGiveNullImages) {
    // 131, 137, 138 and 144 lie directly beside the ship numbers 132 to 136 and 139 to 143, which
    // catches a range check that is off by one.
    for (int id : {0, -1, 131, 137, 138, 144, 145, 152, 156, 104, 128, 100000}) {
        EXPECT_TRUE(LoadPicture(id).isNull()) << id;
    }
}

}  // namespace
}  // namespace ironwake::testing
