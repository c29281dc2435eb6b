#include "platform/window/qt_game_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "engine/game_dlg.h"
#include "platform/window/qt_board_surface.h"
#include "platform/window/qt_chat_edit.h"
#include "platform/window/qt_dialog_font.h"
#include "platform/window/qt_dialog_template.h"
#include "platform/window/qt_flat_button.h"
#include "platform/window/qt_log_view.h"
#include "platform/window/qt_player_list_view.h"

namespace ironwake {

QtGameWindow::QtGameWindow(CGameDlg& dlg, const GameMedia& media)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      m_dlg(dlg) {
    setWindowTitle(QString::fromLatin1(kWindowTitle));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Neither resizable nor maximisable: the window is as big as its content.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_surface = new BoardSurface(dlg, media, this);
    // Every control, a child of the surface, takes the one dialog font; the
    // menu keeps the platform's.
    m_surface->setFont(DialogFont(font()));
    m_surface->setFixedSize(DialogUnitsToPixelsX(kDialogWidthUnits),
                            DialogUnitsToPixelsY(kDialogHeightUnits));
    layout->addWidget(m_surface);

    MakeMenu();
    MakeControls();
}

void QtGameWindow::MakeMenu() {
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);

    auto command = [this](QMenu* menu, int id, const char* text, auto handler) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        connect(action, &QAction::triggered, this, handler);
        m_commands[id] = action;
        return action;
    };
    QMenu* game = bar->addMenu(QStringLiteral("&Game"));
    command(game, ID_GAME_START, "Start the Battle", [this] {
        m_dlg.StartBattle();
    })->setEnabled(false);
    game->addSeparator();
    command(game, ID_GAME_RESET, "&Reset Game", [this] { m_dlg.OnResetGame(); })->setEnabled(false);
    command(game, ID_GAME_EXIT, "E&xit", [this] { m_dlg.OnExit(); });

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    QAction* sound = command(options, ID_OPTIONS_SOUND, "&Sound On", [this] { m_dlg.OnSoundOn(); });
    sound->setCheckable(true);
    sound->setChecked(true);

    MakeNewcomerCommands(game, options);
}

// Play Again after Reset Game, Hints after Sound On; the game checks Hints
// as it learns whether they are on.
void QtGameWindow::MakeNewcomerCommands(QMenu* game, QMenu* options) {
    auto* again = new QAction(QStringLiteral("&Play Again"), game);
    again->setShortcut(QKeySequence(Qt::Key_F5));
    again->setEnabled(false);
    connect(again, &QAction::triggered, this, [this] { m_dlg.PlayAgain(); });
    game->insertAction(m_commands[ID_GAME_EXIT], again);
    m_commands[ID_GAME_PLAY_AGAIN] = again;

    QAction* hints = options->addAction(QStringLiteral("&Hints"));
    hints->setCheckable(true);
    connect(hints, &QAction::triggered, this, [this] { m_dlg.OnHintsOn(); });
    m_commands[ID_OPTIONS_HINTS] = hints;
}

void QtGameWindow::MakeControls() {
    auto button = [this](const char* text, auto handler) {
        auto* push = new FlatButton(QString::fromLatin1(text), m_surface);
        // A focused button takes Enter, as a dialog's buttons do.
        push->setAutoDefault(true);
        push->setFocusPolicy(Qt::ClickFocus);
        connect(push, &QPushButton::clicked, this, handler);
        return push;
    };

    // Made in template order, which is also the tab order.
    for (const ControlTemplate& control : kControlTemplates) {
        QWidget* widget = nullptr;
        switch (control.id) {
            case IDC_PLAYERS:
                m_players = new PlayerListView(m_surface);
                m_players->setFocusPolicy(Qt::ClickFocus);
                connect(m_players, &PlayerListView::userSelected, this, [this](int position) {
                    m_dlg.m_listPlayers.Select(position);
                    m_dlg.OnSelchangePlayers();
                });
                widget = m_players;
                break;
            case IDC_READY:
                widget = button(control.text, [this] { m_dlg.DeclareReady(); });
                widget->setEnabled(false);
                break;
            case IDC_CHAT_INPUT:
                m_chat = new CChatEdit(m_dlg, m_surface);
                m_chat->setFocusPolicy(Qt::StrongFocus);
                widget = m_chat;
                break;
            case IDC_SEND:
                widget = button(control.text, [this] { m_dlg.SendChat(); });
                widget->setFocusPolicy(Qt::StrongFocus);
                break;
            case IDC_LOG:
                m_log = new LogView(m_surface);
                m_log->setFocusPolicy(Qt::ClickFocus);
                widget = m_log;
                break;
            case IDC_RANDOM:
                widget = button(control.text, [this] { m_dlg.PlaceRandomly(); });
                widget->setEnabled(false);
                break;
        }
        widget->setGeometry(control.Pixels());
        m_controls[control.id] = widget;
    }
    setTabOrder(m_chat, m_controls[IDC_SEND]);
    m_chat->setFocus();
}

QWidget* QtGameWindow::Control(int id) const {
    auto found = m_controls.find(id);
    return found != m_controls.end() ? found->second : nullptr;
}

QAction* QtGameWindow::MenuCommand(int id) const {
    auto found = m_commands.find(id);
    return found != m_commands.end() ? found->second : nullptr;
}

void QtGameWindow::MirrorPlayerList() {
    m_players->Mirror(m_dlg.m_listPlayers);
}

// The close button, Close on the window menu and Alt+F4 end the game at once.
void QtGameWindow::closeEvent(QCloseEvent* event) {
    m_dlg.OnClose();
    event->accept();
}

}  // namespace ironwake
