#pragma once
// The game's one window: a fixed-size top-level widget with the menu, the
// board surface and the six controls of the dialog template. Every command
// and notification goes straight to the matching handler of the game.
#include <QWidget>
#include <map>

#include "platform/window/qt_game_media.h"

class QAction;
class QMenu;
class QPushButton;

namespace ironwake {

class BoardSurface;
class CChatEdit;
class CGameDlg;
class LogView;
class PlayerListView;

class QtGameWindow : public QWidget {
    Q_OBJECT
public:
    QtGameWindow(CGameDlg& dlg, const GameMedia& media);

    BoardSurface* Surface() const { return m_surface; }
    LogView* Log() const { return m_log; }
    CChatEdit* ChatInput() const { return m_chat; }
    PlayerListView* Players() const { return m_players; }
    // A control by its template id; null for an unknown id.
    QWidget* Control(int id) const;
    // A menu command by its id; null for an unknown id.
    QAction* MenuCommand(int id) const;

    void MirrorPlayerList();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void MakeMenu();
    void MakeNewcomerCommands(QMenu* game, QMenu* options);
    void MakeControls();

    CGameDlg& m_dlg;
    BoardSurface* m_surface = nullptr;
    LogView* m_log = nullptr;
    CChatEdit* m_chat = nullptr;
    PlayerListView* m_players = nullptr;
    std::map<int, QWidget*> m_controls;
    std::map<int, QAction*> m_commands;
};

}  // namespace ironwake
