/*
 * Turns Windows-1252 text into coloured text at the end of the document; moving the view there is
 * left to a separate call, ScrollToEnd.
 */
#include "platform/window/qt_log_view.h"

#include <QTextCharFormat>
#include <QTextCursor>

#include "platform/window/qt_canvas.h"
#include "protocol/cp1252.h"

namespace ironwake {

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // One block more: the last line end opens an empty block.
    setMaximumBlockCount(kKeptLines + 1);
}

void LogView::InsertAtEnd(ColorRef colour, const std::string& text) {
    QString unicode = QString::fromStdString(Cp1252ToUtf8(text));
    // Pairs go first: if lone returns were replaced before them, "\r\n" would become two line
    // ends.
    unicode.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unicode.replace(QChar('\r'), QChar('\n'));
    QTextCharFormat format;
    format.setForeground(ToQColor(colour));
    // Inserting through a document cursor works although the view is read-only, which bars only
    // the user's edits.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(unicode, format);
}

void LogView::ScrollToEnd() {
    QTextCursor caret = textCursor();
    caret.movePosition(QTextCursor::End);
    setTextCursor(caret);
    ensureCursorVisible();
}

}  // namespace ironwake
