/*
 * Shrinks a font until text measured in it fits the template's fixed pixel layout. DialogFont runs
 * the loop and asks FitsTheTemplate at each size; that test compares the base units first, then
 * the widths of the template's captions.
 */
#include "platform/window/qt_dialog_font.h"

#include <QFontInfo>
#include <QFontMetrics>

#include "platform/window/qt_dialog_template.h"

namespace ironwake {
namespace {

constexpr int kTemplatePoints = 8;
constexpr int kSmallestPixels = 6;
// The frame, and a pixel of face between it and the text.
constexpr int kTextInset = 2;

bool FitsTheTemplate(const QFont& font) {
    const QSize units = FontBaseUnits(font);
    if (units.width() > kBaseUnitX || units.height() > kBaseUnitY) {
        return false;
    }
    for (const ControlTemplate& control : kControlTemplates) {
        if (control.text != nullptr &&
            !TextFitsControl(font, control.text, control.Pixels().width())) {
            return false;
        }
    }
    return true;
}

}  // namespace

QSize FontBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The sum of the 52 widths is halved last so that it rounds: 312 gives 12, then 13 / 2 = 6,
    // while 338 gives 13, then 14 / 2 = 7.
    return QSize((letters / 26 + 1) / 2, metrics.height());
}

bool TextFitsControl(const QFont& font, const char* text, int controlWidth) {
    return QFontMetrics(font).horizontalAdvance(QString::fromLatin1(text)) <=
           controlWidth - 2 * kTextInset;
}

QFont DialogFont(const QFont& family) {
    QFont font = family;
    font.setPointSize(kTemplatePoints);
    int pixels = QFontInfo(font).pixelSize();
    font.setPixelSize(pixels);
    // At kSmallestPixels the loop ends even if the text still does not fit.
    while (!FitsTheTemplate(font) && pixels > kSmallestPixels) {
        font.setPixelSize(--pixels);
    }
    return font;
}

}  // namespace ironwake
