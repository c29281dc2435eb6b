#pragma once
// The window's layout as the dialog template gives it, in dialog units, and
// their mapping to pixels with the usual base units of the dialog font at 96
// dots per inch (6 by 13 pixels per 4 by 8 units).
#include <QRect>
#include <array>

#include "res/resource_ids.h"

namespace ironwake {

// a * b / c rounded to the nearest integer, halves away from zero.
constexpr int MulDiv(int a, int b, int c) {
    long long product = static_cast<long long>(a) * b;
    long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// Pixels per 4 horizontal and per 8 vertical dialog units. The board's
// drawing is fixed in pixels, so the layout keeps these and the dialog font
// is chosen to fit them (platform/qt_dialog_font.h).
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

constexpr int DialogUnitsToPixelsX(int x) {
    return MulDiv(x, kBaseUnitX, 4);
}
constexpr int DialogUnitsToPixelsY(int y) {
    return MulDiv(y, kBaseUnitY, 8);
}

struct ControlTemplate {
    int id;
    int x;
    int y;
    int cx;
    int cy;
    const char* text;  // null for a control without a text of its own
    // The text with its Alt key marked by "&"; the same as `text` without one.
    const char* mnemonicText;

    QRect Pixels() const {
        return QRect(DialogUnitsToPixelsX(x), DialogUnitsToPixelsY(y), DialogUnitsToPixelsX(cx),
                     DialogUnitsToPixelsY(cy));
    }
};

constexpr int kDialogWidthUnits = 328;
constexpr int kDialogHeightUnits = 214;

// In template order, which is also the tab order.
constexpr std::array<ControlTemplate, 6> kControlTemplates = {{
    {IDC_PLAYERS, 240, 132, 81, 74, nullptr, nullptr},
    {IDC_READY, 131, 97, 66, 11, "Ready!", "&Ready!"},
    {IDC_CHAT_INPUT, 7, 194, 191, 12, nullptr, nullptr},
    {IDC_SEND, 203, 194, 31, 12, "Send", "Send"},
    {IDC_LOG, 7, 132, 227, 58, nullptr, nullptr},
    {IDC_RANDOM, 131, 83, 66, 12, "Random Placement", "Random &Placement"},
}};

constexpr const char* kWindowTitle = "Ironwake for Zorvex v1.2";

}  // namespace ironwake
