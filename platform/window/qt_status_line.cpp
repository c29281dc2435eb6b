#include "platform/window/qt_status_line.h"

namespace ironwake {

StatusLine::StatusLine(QWidget* surface) : QLabel(surface) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, kTop, surface->width(), kBottom - kTop);
}

void StatusLine::Show(const QString& text) {
    if (text == this->text()) {
        return;
    }
    // The label tells a screen reader of its new name itself.
    setText(text);
}

}  // namespace ironwake
