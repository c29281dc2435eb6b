#include "platform/window/qt_chat_edit.h"

#include <QKeyEvent>

#include "engine/game_dlg.h"

namespace ironwake {

CChatEdit::CChatEdit(CGameDlg& dlg, QWidget* parent) : QLineEdit(parent), m_dlg(dlg) {
    setMaxLength(kMaxChars);
}

void CChatEdit::keyPressEvent(QKeyEvent* event) {
    // Alt with a letter is a button's or a menu's key, never text (AltGr
    // comes without Alt and still types).
    if (event->modifiers() & Qt::AltModifier) {
        event->ignore();
        return;
    }
    // Held down, the repeats find the input empty and send nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_dlg.SendChat();
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace ironwake
