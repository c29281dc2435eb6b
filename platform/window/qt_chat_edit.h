#pragma once
// The chat input: Enter sends the line, then the key goes on to the input's
// own handling. Its caret stops blinking after a while without input, as
// GTK's does, so a focused window at rest does not wake twice a second.
#include <QLineEdit>
#include <QTimer>

namespace ironwake {

class CGameDlg;

class CChatEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kMaxChars = 200;
    static constexpr int kBlinkTimeoutMs = 10000;

    CChatEdit(CGameDlg& dlg, QWidget* parent);
    ~CChatEdit() override;

    // How long the caret blinks after the last input; tests shorten it.
    void SetBlinkTimeout(int milliseconds);
    bool CaretResting() const { return m_resting; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Input came: the caret blinks again, for another timeout.
    void WakeCaret();
    void RestCaret();

    CGameDlg& m_dlg;
    QTimer m_blinkTimeout;
    // The flash time the style gives, put back when the caret wakes. Qt's
    // line control follows that global hint while the input has the focus.
    int m_flashTime = 0;
    bool m_resting = false;
};

}  // namespace ironwake
