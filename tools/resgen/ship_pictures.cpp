#include "tools/resgen/ship_pictures.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace ironwake::resgen {

namespace {

constexpr int kHeight = 16;
constexpr int kCentre = 8;  // the keel line runs between rows 7 and 8

// The outline of a hull seen from above: a pointed bow that swells to the
// full beam, straight sides, and a stern that narrows to a flat transom.
struct HullShape {
    int bow;                // first column of the hull
    int bowLength;          // columns from the bow's tip to the full beam
    double beam;            // half the hull's width at its widest, in pixels
    int sternStart;         // first column where the stern begins to narrow
    int stern;              // last column of the hull
    double transom;         // half width at the stern, in pixels
    double fineness = 0.8;  // below 1 the bow swells quickly; a submarine's is blunt
};

int HalfWidthAt(const HullShape& hull, int x) {
    if (x < hull.bow || x > hull.stern) {
        return 0;
    }
    const double centre = x + 0.5;
    double half = hull.beam;
    if (centre < hull.bow + hull.bowLength) {
        const double t = (centre - hull.bow) / hull.bowLength;
        half = 1.0 + (hull.beam - 1.0) * std::pow(t, hull.fineness);
    } else if (x > hull.sternStart) {
        const double t = static_cast<double>(x - hull.sternStart) / (hull.stern - hull.sternStart);
        half = hull.beam + t * t * (hull.transom - hull.beam);
    }
    return std::max(1, static_cast<int>(std::lround(half)));
}

// The hull filled with `deck` and outlined in black.
void DrawHull(IndexedImage& ship, const HullShape& hull, uint8_t deck) {
    for (int x = 0; x < ship.Width(); ++x) {
        const int half = HalfWidthAt(hull, x);
        if (half > 0) {
            ship.VLine(x, kCentre - half, kCentre + half - 1, deck);
        }
    }
    ship.Outline(deck, {kBlue}, kBlack);
    // a softer tip, or the bow ends in a blunt black stub
    ship.VLine(hull.bow, kCentre - 1, kCentre, kDarkGrey);
}

// Gun houses seen from above, bow side to the left: a round-backed dark block
// with its barrels ('k') reaching forward. '_' leaves the deck as it is.
// clang-format off
IndexedImage SmallTurret() {
    return IndexedImage::FromArt({
        "___dd_",
        "kkkddd",
        "kkkddd",
        "___dd_",
    });
}

IndexedImage MediumTurret() {
    return IndexedImage::FromArt({
        "_____dd_",
        "____dddd",
        "kkkkdddd",
        "kkkkdddd",
        "____dddd",
        "_____dd_",
    });
}

// Three barrels: the Command Ship's main guns.
IndexedImage LargeTurret() {
    return IndexedImage::FromArt({
        "______ddd_",
        "kkkkkddddd",
        "_____ddddd",
        "kkkkkddddd",
        "_____ddddd",
        "kkkkkddddd",
        "______ddd_",
    });
}

// An aircraft parked on the flight deck, nose to the left.
IndexedImage Aircraft() {
    return IndexedImage::FromArt({
        "__g___",
        "__gg_g",
        "gggggg",
        "__gg_g",
        "__g___",
    });
}
// clang-format on

IndexedImage Mirrored(const IndexedImage& art) {
    IndexedImage turned(art.Width(), art.Height(), 0);
    for (int y = 0; y < art.Height(); ++y) {
        for (int x = 0; x < art.Width(); ++x) {
            turned.Set(art.Width() - 1 - x, y, art.At(x, y));
        }
    }
    return turned;
}

// Places a turret with the front of its gun house at column `x`.
void DrawTurret(IndexedImage& ship, const IndexedImage& art, int x, bool facesBow) {
    int reach = 0;
    while (reach < art.Width() &&
           (art.At(reach, art.Height() / 2 - 1) == kBlack || art.At(reach, 1) == kBlack)) {
        ++reach;
    }
    const int top = kCentre - art.Height() / 2;
    if (facesBow) {
        ship.Draw(art, x - reach, top);
    } else {
        ship.Draw(Mirrored(art), x - (art.Width() - reach) + 1, top);
    }
}

// A block of superstructure: dark roof in a black outline.
void DrawBlock(IndexedImage& ship, int left, int right, int halfWidth) {
    const int top = kCentre - halfWidth;
    const int bottom = kCentre + halfWidth - 1;
    ship.FillRect(left, top, right, bottom, kBlack);
    ship.FillRect(left + 1, top + 1, right - 1, bottom - 1, kDarkGrey);
}

// A funnel seen from above: a dark rim round a black mouth.
void DrawFunnel(IndexedImage& ship, int x, int length) {
    ship.FillRect(x, kCentre - 2, x + length - 1, kCentre + 1, kDarkGrey);
    ship.FillRect(x + 1, kCentre - 1, x + length - 2, kCentre, kBlack);
}

IndexedImage Destroyer() {
    IndexedImage ship(32, kHeight, kBlue);
    DrawHull(ship, {1, 11, 4, 24, 30, 3}, kLightGrey);
    DrawTurret(ship, SmallTurret(), 8, true);
    DrawBlock(ship, 11, 14, 3);
    ship.FillRect(12, 7, 13, 8, kLightGrey);  // the bridge's roof
    DrawFunnel(ship, 16, 4);
    ship.HLine(21, 23, 6, kDarkGrey);  // torpedo tubes
    ship.HLine(21, 23, 9, kDarkGrey);
    DrawTurret(ship, SmallTurret(), 27, false);
    return ship;
}

IndexedImage Submarine() {
    IndexedImage ship(48, kHeight, kBlue);
    DrawHull(ship, {1, 7, 3, 30, 45, 1, 0.35}, kDarkGrey);
    ship.HLine(5, 36, 7, kLightGrey);  // the casing along the top of the hull
    ship.HLine(5, 36, 8, kLightGrey);
    // the sail with its planes
    ship.FillRect(14, 6, 21, 9, kLightGrey);
    ship.HLine(15, 20, 5, kBlack);
    ship.HLine(15, 20, 10, kBlack);
    ship.VLine(13, 6, 9, kBlack);
    ship.VLine(22, 6, 9, kBlack);
    ship.FillRect(16, 7, 17, 8, kDarkGrey);  // periscope housing
    ship.HLine(16, 18, 3, kBlack);
    ship.HLine(16, 18, 4, kBlack);
    ship.HLine(16, 18, 11, kBlack);
    ship.HLine(16, 18, 12, kBlack);
    // stern planes and rudder
    ship.HLine(40, 42, 4, kBlack);
    ship.HLine(40, 42, 11, kBlack);
    ship.VLine(40, 4, 11, kBlack);
    ship.HLine(45, 46, 7, kBlack);
    ship.HLine(45, 46, 8, kBlack);
    return ship;
}

// "Ironwake" herself: a cruiser with two forward turrets and one aft.
IndexedImage Cruiser() {
    IndexedImage ship(64, kHeight, kBlue);
    DrawHull(ship, {1, 18, 5, 52, 62, 3}, kLightGrey);
    DrawTurret(ship, MediumTurret(), 13, true);
    DrawTurret(ship, MediumTurret(), 21, true);
    DrawBlock(ship, 27, 35, 3);
    ship.FillRect(28, 6, 30, 9, kLightGrey);  // the bridge
    ship.HLine(32, 34, 7, kBlack);            // the mast and its yard
    ship.VLine(33, 6, 9, kBlack);
    DrawFunnel(ship, 37, 3);
    DrawFunnel(ship, 41, 3);
    DrawBlock(ship, 45, 48, 2);
    DrawTurret(ship, MediumTurret(), 55, false);
    ship.Set(7, 6, kDarkGrey);  // anchors
    ship.Set(7, 9, kDarkGrey);
    return ship;
}

IndexedImage Carrier() {
    IndexedImage ship(80, kHeight, kBlue);
    DrawHull(ship, {1, 12, 7, 74, 78, 6}, kDarkGrey);
    // markings of the flight deck
    for (int x = 10; x <= 74; x += 4) {
        ship.HLine(x, x + 1, 8, kLightGrey);
    }
    ship.HLine(60, 75, 12, kLightGrey);
    ship.VLine(75, 9, 12, kLightGrey);
    // two lifts let into the deck
    ship.FillRect(22, 10, 27, 13, kBlack);
    ship.FillRect(23, 11, 26, 12, kDarkGrey);
    ship.FillRect(64, 2, 69, 5, kBlack);
    ship.FillRect(65, 3, 68, 4, kDarkGrey);
    // the island on the starboard edge, with its funnel and mast
    ship.FillRect(44, 0, 56, 4, kBlack);
    ship.FillRect(45, 1, 55, 3, kLightGrey);
    ship.FillRect(51, 1, 53, 2, kBlack);
    ship.VLine(48, 1, 3, kBlack);
    ship.HLine(47, 49, 2, kBlack);
    // aircraft ranged on deck
    ship.Draw(Aircraft(), 8, 3);
    ship.Draw(Aircraft(), 14, 9);
    ship.Draw(Aircraft(), 34, 3);
    ship.Draw(Aircraft(), 40, 9);
    return ship;
}

IndexedImage CommandShip() {
    IndexedImage ship(95, kHeight, kBlue);
    DrawHull(ship, {1, 24, 6, 82, 93, 4}, kLightGrey);
    DrawTurret(ship, LargeTurret(), 19, true);
    DrawTurret(ship, LargeTurret(), 29, true);
    // the command tower: bridge, masts with their radars, a radome, funnel
    DrawBlock(ship, 36, 60, 4);
    ship.FillRect(37, 5, 41, 10, kLightGrey);
    ship.HLine(38, 40, 5, kBlack);
    ship.HLine(38, 40, 10, kBlack);
    ship.HLine(43, 47, 7, kBlack);
    ship.VLine(45, 5, 10, kBlack);
    ship.FillDisc(51, 8, 2.6, kBlack);
    ship.FillDisc(51, 8, 1.6, kLightGrey);
    DrawFunnel(ship, 55, 3);
    ship.VLine(59, 5, 10, kBlack);
    // secondary guns along both sides
    for (int x : {34, 63}) {
        ship.FillRect(x, 3, x + 1, 4, kDarkGrey);
        ship.FillRect(x, 11, x + 1, 12, kDarkGrey);
    }
    DrawTurret(ship, LargeTurret(), 72, false);
    // the helicopter deck at the stern
    ship.FillRect(80, 4, 91, 11, kDarkGrey);
    ship.FillRing(85.5, 8, 2.2, 3.3, kLightGrey);
    return ship;
}

}  // namespace

IndexedImage DrawShipAcross(int shipIndex) {
    switch (shipIndex) {
        case 0:
            return Destroyer();
        case 1:
            return Submarine();
        case 2:
            return Cruiser();
        case 3:
            return Carrier();
        default:
            return CommandShip();
    }
}

IndexedImage DrawShipDown(int shipIndex) {
    return DrawShipAcross(shipIndex).RotatedClockwise();
}

}  // namespace ironwake::resgen
