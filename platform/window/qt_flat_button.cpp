#include "platform/window/qt_flat_button.h"

#include <QPainter>

namespace ironwake {

FlatButton::FlatButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setFlat(true);
}

void FlatButton::ShowMnemonic(bool show) {
    if (show != m_showMnemonic) {
        m_showMnemonic = show;
        update();
    }
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    const QRect whole = rect();
    painter.fillRect(whole, colours.color(QPalette::Button));
    painter.setPen(colours.color(QPalette::WindowText));
    painter.drawRect(whole.adjusted(0, 0, -1, -1));

    QRect inside = whole.adjusted(1, 1, -1, -1);
    // Held down, the text moves a pixel down and right.
    if (isDown()) {
        inside.translate(1, 1);
    }
    // The focus from the keys doubles the black border,
    // plain against the face (as the style does, not after a click alone).
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(colours.color(QPalette::WindowText));
        painter.drawRect(whole.adjusted(1, 1, -2, -2));
    }
    // The Alt key's letter is underlined only while Alt is held: otherwise
    // the buttons look as they always have.
    painter.setPen(
        colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(
        inside, Qt::AlignCenter | (m_showMnemonic ? Qt::TextShowMnemonic : Qt::TextHideMnemonic),
        text());
}

}  // namespace ironwake
