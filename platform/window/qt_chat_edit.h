#pragma once
// The chat input: Enter sends the line, then the key goes on to the input's
// own handling.
#include <QLineEdit>

namespace ironwake {

class CGameDlg;

class CChatEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kMaxChars = 200;

    CChatEdit(CGameDlg& dlg, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CGameDlg& m_dlg;
};

}  // namespace ironwake
