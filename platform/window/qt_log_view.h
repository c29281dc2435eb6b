#pragma once
// The read-only log: coloured text appended at the end, never cleared; only
// the most recent lines are kept, so chat from the room cannot grow it
// without end.
#include <QPlainTextEdit>
#include <string>

#include "engine/ui/log_palette.h"

namespace ironwake {

class LogView : public QPlainTextEdit {
    Q_OBJECT
public:
    // Lines kept; the oldest go first.
    static constexpr int kKeptLines = 5000;

    explicit LogView(QWidget* parent);

    // Windows-1252 text; "\r\n" line ends become the view's own.
    void InsertAtEnd(ColorRef colour, const std::string& text);
    void ScrollToEnd();
};

}  // namespace ironwake
