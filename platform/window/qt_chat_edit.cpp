#include "platform/window/qt_chat_edit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>

#include "engine/game_dlg.h"

namespace ironwake {

CChatEdit::CChatEdit(CGameDlg& dlg, QWidget* parent) : QLineEdit(parent), m_dlg(dlg) {
    setMaxLength(kMaxChars);
    m_flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    m_blinkTimeout.setSingleShot(true);
    m_blinkTimeout.setInterval(kBlinkTimeoutMs);
    connect(&m_blinkTimeout, &QTimer::timeout, this, &CChatEdit::RestCaret);
}

CChatEdit::~CChatEdit() {
    if (m_resting) {
        QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
    }
}

void CChatEdit::SetBlinkTimeout(int milliseconds) {
    m_blinkTimeout.setInterval(milliseconds);
    if (m_blinkTimeout.isActive()) {
        m_blinkTimeout.start();
    }
}

bool CChatEdit::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            WakeCaret();
            break;
        case QEvent::FocusOut:
            // Other inputs keep the style's blinking.
            m_blinkTimeout.stop();
            if (m_resting) {
                m_resting = false;
                QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
            }
            break;
        default:
            break;
    }
    return QLineEdit::event(event);
}

void CChatEdit::WakeCaret() {
    if (m_resting) {
        m_resting = false;
        QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
    }
    m_blinkTimeout.start();
}

void CChatEdit::RestCaret() {
    if (!hasFocus() || m_resting) {
        return;
    }
    m_flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    m_resting = true;
    // Below 2 the line control keeps the caret shown, without a timer.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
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
