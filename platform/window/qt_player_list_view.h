#pragma once
// The player list widget, a mirror of the game's roster model. Selections the
// program makes are mirrored silently; each selection the user makes, with
// the mouse or the keys, is reported once through `userSelected`.
#include <QListWidget>

#include "match/player_list.h"

namespace ironwake {

class CGameDlg;

class PlayerListView : public QListWidget {
    Q_OBJECT
public:
    explicit PlayerListView(QWidget* parent);

    void Mirror(const PlayerList& model);
    // Each entry's name for a screen reader: the player, then "turn",
    // "ready" or "out" where that applies.
    void DescribeEntries(const CGameDlg& dlg);

Q_SIGNALS:
    void userSelected(int position);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ReportSelection();

    bool m_pressedOnEntry = false;
    int m_modelSelection = PlayerList::kNone;
};

}  // namespace ironwake
