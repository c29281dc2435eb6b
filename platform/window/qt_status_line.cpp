#include "platform/window/qt_status_line.h"

#include <QAccessible>

namespace ironwake {

StatusLine::StatusLine(QWidget* surface) : QLabel(surface) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Where the board paints the line (the paint's status rectangle).
    setGeometry(0, 185, surface->width(), 20);
}

void StatusLine::Show(const QString& text) {
    if (text == this->text()) {
        return;
    }
    setText(text);
    // A label tells of a new name only when asked for; a screen reader
    // speaks the status line from this event.
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

}  // namespace ironwake
