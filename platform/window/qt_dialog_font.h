#pragma once
// The one font of the window's controls. Dialog units are measured in the
// dialog font's base units: the average width of the 52 letters, rounded as
// the dialog manager rounds it, and the font's height.
#include <QFont>
#include <QSize>

namespace ironwake {

QSize FontBaseUnits(const QFont& font);

// True when the text, drawn in `font`, fits inside a flat control of the
// given pixel width: within its one-pixel frame and a pixel of face.
bool TextFitsControl(const QFont& font, const char* text, int controlWidth);

// The template's 8 points of `family`'s font, made smaller a pixel at a time
// until its base units are no larger than the layout's and every control's
// text fits its control as the template sizes it.
QFont DialogFont(const QFont& family);

}  // namespace ironwake
