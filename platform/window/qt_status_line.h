#pragma once
// The status line for a screen reader: a label over the line the board
// paints, named by its text, that reports each change. The board's own
// drawing stays what is seen; the label paints nothing.
#include <QLabel>

namespace ironwake {

class StatusLine : public QLabel {
    Q_OBJECT
public:
    // Where the board paints the line, in board pixels.
    static constexpr int kTop = 185;
    static constexpr int kBottom = 205;

    explicit StatusLine(QWidget* surface);

    // A new text is reported; the same text again is not.
    void Show(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace ironwake
