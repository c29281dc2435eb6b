#pragma once
// The game's one window: a top-level widget with the menu, the board surface
// and the six controls of the dialog template, at 100 % or larger. Every command
// and notification goes straight to the matching handler of the game.
#include <QWidget>
#include <map>
#include <utility>
#include <vector>

#include "platform/window/qt_game_media.h"

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;

namespace ironwake {

class BoardSurface;
class BoardView;
class HelpWindow;
class StatusLine;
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
    // What a screen reader reads besides the controls' own: the status
    // line, the boards' names and cursors, the list entries' states.
    void SyncAccessibleState();
    BoardView* OwnBoard() const { return m_ownBoard; }
    BoardView* TargetBoard() const { return m_targetBoard; }
    StatusLine* Status() const { return m_status; }
    // The Help menu's window, once a page was asked for; else null.
    HelpWindow* Help() const { return m_help; }

    // Options > Zoom: the window at `zoom` times its size (1 for 100 %).
    void SetZoomLevel(double zoom);
    // The board surface's size at 100 %.
    static QSize BaseSurfaceSize();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Alt held shows the buttons' Alt keys.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void MakeMenu();
    void MakeNewcomerCommands(QMenu* game, QMenu* options);
    void MakeTurnTimeMenu(QMenu* options);
    // Exit: in a match the player is asked first, a battle being easy to
    // leave by a slip of Ctrl+Q.
    void ExitAsked();
    void FitSurfaceToStage();
    // Help after Options: how to play (F1), the keys, About.
    void MakeHelpMenu(QMenuBar* bar);
    void MakeControls();
    void MakeKeyboardAccess();
    // Lays the controls, fonts and boards out at `zoom`, from the template.
    void ApplyZoom(double zoom);
    void ShowMnemonics(bool show);

    CGameDlg& m_dlg;
    BoardSurface* m_surface = nullptr;
    LogView* m_log = nullptr;
    CChatEdit* m_chat = nullptr;
    PlayerListView* m_players = nullptr;
    BoardView* m_ownBoard = nullptr;
    BoardView* m_targetBoard = nullptr;
    StatusLine* m_status = nullptr;
    std::map<int, QWidget*> m_controls;
    std::map<int, QAction*> m_commands;
    std::vector<std::pair<double, QAction*>> m_zoomLevels;
    HelpWindow* m_help = nullptr;  // made when first asked for
    QWidget* m_stage = nullptr;    // the area under the menu
    QFont m_dialogFont;
};

}  // namespace ironwake
