/*
 * Builds the game's window, a menu bar above a stage on which the surface with boards and controls
 * lies, and keeps it in step with the game. Menu and button handlers call straight into the
 * dialog; the platform reaches the same widgets and actions by id through Control and MenuCommand.
 * A resize of the stage passes through the application-wide event filter to FitSurfaceToStage,
 * which picks the zoom and has ApplyZoom lay everything out again from the template.
 * SyncAccessibleState carries the game's state to the status line, the boards and the player list
 * for a screen reader.
 */
#include "platform/window/qt_game_window.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "engine/game_dlg.h"
#include "platform/window/qt_accessible_board.h"
#include "platform/window/qt_board_surface.h"
#include "platform/window/qt_board_view.h"
#include "platform/window/qt_chat_edit.h"
#include "platform/window/qt_dialog_font.h"
#include "platform/window/qt_dialog_template.h"
#include "platform/window/qt_flat_button.h"
#include "platform/window/qt_help_window.h"
#include "platform/window/qt_log_view.h"
#include "platform/window/qt_player_list_view.h"
#include "platform/window/qt_status_line.h"
#include "platform/window/qt_window_style.h"
#include "protocol/cp1252.h"

namespace ironwake {

// The order of the steps matters. The layout must exist before MakeMenu hangs the bar on it, the
// surface before the controls that are its children, and the controls before MakeKeyboardAccess
// names them and chains their tab order. The event filter goes in last, when the members it uses
// are set.
QtGameWindow::QtGameWindow(CGameDlg& dlg, const GameMedia& media)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_dlg(dlg) {
    setWindowTitle(QString::fromLatin1(kWindowTitle));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The surface keeps the frame's proportions and lies centred on the
    // stage, which takes whatever size the window is given.
    m_stage = new QWidget(this);
    m_surface = new BoardSurface(dlg, media, m_stage);
    // Every control, a child of the surface, takes the one dialog font; the
    // menu keeps the platform's.
    m_dialogFont = DialogFont(font());
    m_surface->setFont(m_dialogFont);
    // At 100 % the window is exactly as big as its content; larger, the
    // whole of it grows by the zoom.
    m_stage->setMinimumSize(BaseSurfaceSize());
    m_surface->setMinimumSize(BaseSurfaceSize());
    m_surface->resize(BaseSurfaceSize());
    layout->addWidget(m_stage);

    MakeMenu();
    MakeControls();
    MakeKeyboardAccess();
    qApp->installEventFilter(this);
    resize(sizeHint());
}

// The size at 100 %: 328 by 214 units give 328 * 6 / 4 = 492 and 214 * 13 / 8 = 347.75, rounded to
// 348 pixels.
QSize QtGameWindow::BaseSurfaceSize() {
    return QSize(DialogUnitsToPixelsX(kDialogWidthUnits), DialogUnitsToPixelsY(kDialogHeightUnits));
}

void QtGameWindow::SetZoomLevel(double zoom) {
    ApplyZoom(zoom);
    // The window grows from its top-left corner, right and down, away from
    // the room window on its left.
    const QSize base = BaseSurfaceSize();
    const QSize surface(static_cast<int>(std::lround(base.width() * zoom)),
                        static_cast<int>(std::lround(base.height() * zoom)));
    // Window minus stage is what the menu bar takes, and that part does not zoom. Going from 100 %
    // to 150 % the stage goes from 492 by 348 to 738 by 522, so the window grows by 246 by 174.
    // The stage's resize then comes back through FitSurfaceToStage, which works out the same 1.5.
    resize(size() + surface - m_stage->size());
}

// The zoom the stage's smaller side allows, the surface at that size in the
// middle of it: a window made wider or taller keeps its boards centred.
void QtGameWindow::FitSurfaceToStage() {
    const QSize base = BaseSurfaceSize();
    const QSize stage = m_stage->size();
    // A stage of 984 by 522 would allow 2.0 across but 1.5 down, so the zoom is 1.5 and the
    // surface, 738 wide, starts at (984 - 738) / 2 = 123. The zoom never goes below 1.0, where the
    // drawing has its base size.
    const double zoom = std::max(1.0, std::min(stage.width() / double(base.width()),
                                               stage.height() / double(base.height())));
    ApplyZoom(zoom);
    const QSize surface(static_cast<int>(std::lround(base.width() * zoom)),
                        static_cast<int>(std::lround(base.height() * zoom)));
    m_surface->setGeometry(std::max(0, (stage.width() - surface.width()) / 2),
                           std::max(0, (stage.height() - surface.height()) / 2), surface.width(),
                           surface.height());
}

void QtGameWindow::ApplyZoom(double zoom) {
    // Moving an edge often changes the stage without changing the zoom, and then the fonts and
    // controls need no new layout; the surface's position is set by the caller. The count makes
    // sure the shortcut is not taken before the template's controls are made.
    if (zoom == m_surface->Zoom() && m_controls.size() == kControlTemplates.size()) {
        return;
    }
    m_surface->SetZoom(zoom);
    const auto scaled = [zoom](const QRect& rect) {
        const auto at = [zoom](int coordinate) {
            return static_cast<int>(std::lround(coordinate * zoom));
        };
        // The edges are rounded, not the width, so that controls which touch stay touching. The
        // Ready button spans 197 to 296: at 1.5 its edges fall on 296 and 444, a width of 148,
        // where rounding 99 * 1.5 by itself would give 149. QRect::right() is the last pixel
        // inside, hence the + 1.
        return QRect(at(rect.x()), at(rect.y()), at(rect.right() + 1) - at(rect.x()),
                     at(rect.bottom() + 1) - at(rect.y()));
    };
    QFont font = m_dialogFont;
    if (zoom != 1.0) {
        // Scaled from the 100 % font each time, so roundings do not add up over many resizes. That
        // font must be sized in pixels, since pixelSize() is -1 for one sized in points.
        font.setPixelSize(static_cast<int>(std::lround(m_dialogFont.pixelSize() * zoom)));
    }
    m_surface->setFont(font);
    for (const ControlTemplate& control : kControlTemplates) {
        if (QWidget* widget = Control(control.id)) {
            widget->setGeometry(scaled(control.Pixels()));
        }
    }
    // The board views and the status line are made together in MakeKeyboardAccess, so one test
    // stands for the three.
    if (m_ownBoard != nullptr) {
        m_ownBoard->SetZoom(zoom);
        m_targetBoard->SetZoom(zoom);
        const int top = m_surface->FromBoard(StatusLine::kTop);
        m_status->setGeometry(0, top, m_surface->width(),
                              m_surface->FromBoard(StatusLine::kBottom) - top);
    }
    for (const auto& [level, action] : m_zoomLevels) {
        // An exact comparison is enough: the levels 1.5 and 2 give whole pixel sizes from 492 by
        // 348, so the zoom computed back from the stage is the same number. At a size in between,
        // no level is checked.
        action->setChecked(level == zoom);
    }
}

void QtGameWindow::MakeMenu() {
    auto* bar = new QMenuBar(this);
    // QWidget::setStyle does not take ownership of the style; as a child of the bar it is deleted
    // with it.
    auto* barStyle = new MenuBarStyle;
    barStyle->setParent(bar);
    bar->setStyle(barStyle);
    layout()->setMenuBar(bar);

    // Adds an entry at the end of the menu and files its action under the id, which is how
    // MenuCommand finds it when the game enables or checks it.
    auto command = [this](QMenu* menu, int id, const char* text, auto handler) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        connect(action, &QAction::triggered, this, handler);
        m_commands[id] = action;
        return action;
    };
    QMenu* game = bar->addMenu(QStringLiteral("&Game"));
    QAction* start =
        command(game, ID_GAME_START, "&Start the Battle", [this] { m_dlg.StartBattle(); });
    // Start and Reset begin disabled and wait for the game to enable them through EnableMenuItem;
    // a disabled action's shortcut does nothing either.
    start->setEnabled(false);
    start->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    game->addSeparator();
    QAction* reset = command(game, ID_GAME_RESET, "&Reset Game", [this] { m_dlg.OnResetGame(); });
    reset->setEnabled(false);
    reset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    command(game, ID_GAME_EXIT, "E&xit", [this] {
        ExitAsked();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    QAction* sound = command(options, ID_OPTIONS_SOUND, "&Sound On", [this] { m_dlg.OnSoundOn(); });
    sound->setCheckable(true);
    sound->setChecked(true);
    sound->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));

    // The whole window at a larger size; dragging its edges zooms as well.
    QMenu* zoom = options->addMenu(QStringLiteral("&Zoom"));
    auto* levels = new QActionGroup(this);
    // Unlike a plain exclusive group, this one may have no action checked, as happens when
    // dragging the window's edge gives a zoom that is none of the levels.
    levels->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (auto [level, text] : {std::pair{1.0, "&100 %"}, {1.5, "1&50 %"}, {2.0, "&200 %"}}) {
        QAction* action = zoom->addAction(QString::fromLatin1(text));
        action->setCheckable(true);
        action->setChecked(level == 1.0);
        levels->addAction(action);
        // `level = level` makes a copy for the handler, which runs long after the loop's variable
        // is gone.
        connect(action, &QAction::triggered, this, [this, level = level] { SetZoomLevel(level); });
        m_zoomLevels.emplace_back(level, action);
    }

    // F10 opens the first menu, as on other desktops.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this,
            [bar, game] { bar->setActiveAction(game->menuAction()); });

    // Has to follow the Exit entry, before which Play Again is inserted.
    MakeNewcomerCommands(game, options);
    MakeTurnTimeMenu(options);
    MakeHelpMenu(bar);
}

// How long the player on turn has to fire; the owner's choice holds for the
// whole room from its next start.
void QtGameWindow::MakeTurnTimeMenu(QMenu* options) {
    QMenu* turnTime = options->addMenu(QStringLiteral("&Turn Time"));
    auto* times = new QActionGroup(this);
    for (auto [seconds, text] : {std::pair{30, "&30 seconds"},
                                 {60, "&1 minute"},
                                 {120, "&2 minutes"},
                                 {300, "&5 minutes"},
                                 {0, "&Off"}}) {
        QAction* action = turnTime->addAction(QString::fromLatin1(text));
        action->setCheckable(true);
        // The mark starts at the game's current turn time, with 0 for no limit; a time that is not
        // in the list leaves every entry unchecked.
        action->setChecked(seconds == m_dlg.TurnTime());
        times->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, seconds = seconds] { m_dlg.SetTurnTime(seconds); });
    }
}

void QtGameWindow::MakeHelpMenu(QMenuBar* bar) {
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    using Page = HelpWindow::Page;
    auto page = [this, help](const char* text, Page shown) {
        QAction* action = help->addAction(QString::fromLatin1(text));
        connect(action, &QAction::triggered, this, [this, shown] {
            // The help window is made at the first request, and later requests show their page in
            // the same one.
            if (m_help == nullptr) {
                m_help = new HelpWindow(this);
            }
            m_help->Show(shown);
        });
        return action;
    };
    page("&How to Play", Page::HowToPlay)->setShortcut(QKeySequence(Qt::Key_F1));
    page("&Keys", Page::Keys);
    help->addSeparator();
    page("&About Ironwake", Page::About);
}

// Play Again after Reset Game, Hints after Sound On; the game checks Hints
// as it learns whether they are on.
void QtGameWindow::MakeNewcomerCommands(QMenu* game, QMenu* options) {
    auto* again = new QAction(QStringLiteral("&Play Again"), game);
    again->setShortcut(QKeySequence(Qt::Key_F5));
    again->setEnabled(false);
    connect(again, &QAction::triggered, this, [this] { m_dlg.PlayAgain(); });
    // Placed by insertAction because the `command` helper in MakeMenu can only append. With a null
    // action in place of Exit, Qt would append as well and Play Again would end up last.
    game->insertAction(m_commands[ID_GAME_EXIT], again);
    m_commands[ID_GAME_PLAY_AGAIN] = again;

    QAction* hints = options->addAction(QStringLiteral("&Hints"));
    hints->setCheckable(true);
    connect(hints, &QAction::triggered, this, [this] { m_dlg.OnHintsOn(); });
    m_commands[ID_OPTIONS_HINTS] = hints;

    // A line in the log for every shot, on until turned off.
    QAction* shots = options->addAction(QStringLiteral("&Log Every Shot"));
    shots->setCheckable(true);
    // This mark and the one for coordinates start from the game's own setting, so that the first
    // click switches away from what is really in force.
    shots->setChecked(m_dlg.ShotLogOn());
    connect(shots, &QAction::triggered, this, [this] { m_dlg.OnShotLogOn(); });
    m_commands[ID_OPTIONS_SHOT_LOG] = shots;

    QAction* coordinates = options->addAction(QStringLiteral("&Coordinates"));
    coordinates->setCheckable(true);
    coordinates->setChecked(m_dlg.CoordinatesOn());
    connect(coordinates, &QAction::triggered, this, [this] { m_dlg.OnCoordinatesOn(); });
    m_commands[ID_OPTIONS_COORDINATES] = coordinates;
}

// Asks first only when a match is running and the player takes part in it. A position at or past
// the roster's size is not one of its places: with two in the roster, 0 and 1 are asked and 2
// leaves at once.
void QtGameWindow::ExitAsked() {
    const bool inMatch =
        m_dlg.RosterSet() && !m_dlg.GameOver() && m_dlg.OwnPosition() < m_dlg.RosterSize();
    if (inMatch) {
        QMessageBox box(QMessageBox::Question, windowTitle(),
                        QStringLiteral("The match is still on. Leave it and close the game?"),
                        QMessageBox::NoButton, this);
        QPushButton* leave = box.addButton(QStringLiteral("&Leave"), QMessageBox::AcceptRole);
        QPushButton* stay = box.addButton(QStringLiteral("&Stay"), QMessageBox::RejectRole);
        box.setDefaultButton(stay);
        box.setEscapeButton(stay);
        box.exec();
        // Escape and closing the box count as Stay, the escape button, so the game ends only on a
        // click or key that chooses Leave.
        if (box.clickedButton() != leave) {
            return;
        }
    }
    m_dlg.OnExit();
}

void QtGameWindow::MakeKeyboardAccess() {
    // A static local is initialised once per process, so a second window does not install the
    // factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(AccessibleBoardFactory);
        return true;
    }();
    (void)factoryInstalled;

    m_ownBoard = new BoardView(m_dlg, CGameDlg::Board::Own, m_surface);
    m_targetBoard = new BoardView(m_dlg, CGameDlg::Board::Target, m_surface);
    m_status = new StatusLine(m_surface);

    m_players->setAccessibleName(QStringLiteral("Players"));
    m_log->setAccessibleName(QStringLiteral("Log"));
    m_chat->setAccessibleName(QStringLiteral("Chat message"));

    // Tab and Shift+Tab follow the window's reading order; disabled controls
    // are passed over.
    QWidget* order[] = {m_ownBoard,          m_controls[IDC_RANDOM], m_controls[IDC_READY],
                        m_players,           m_targetBoard,          m_chat,
                        m_controls[IDC_SEND]};
    // Each call puts the second widget right after the first, so the pairs must be linked from the
    // front to the back. The log is left out; it takes the focus by a click only.
    for (size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    SyncAccessibleState();
}

void QtGameWindow::SyncAccessibleState() {
    // The status line is the last of the three widgets MakeKeyboardAccess creates. While it is
    // null, the boards may be missing too, and a call from the game has nothing to update yet.
    if (m_status == nullptr) {
        return;
    }
    m_status->Show(QString::fromStdString(Cp1252ToUtf8(m_dlg.SpokenStatus())));
    m_ownBoard->AnnounceChanges();
    m_targetBoard->AnnounceChanges();
    m_players->DescribeEntries(m_dlg);
}

void QtGameWindow::MakeControls() {
    auto button = [this](const char* text, auto handler) {
        auto* push = new FlatButton(QString::fromLatin1(text), m_surface);
        // A focused button takes Enter, as a dialog's buttons do.
        push->setAutoDefault(true);
        push->setFocusPolicy(Qt::StrongFocus);
        connect(push, &QPushButton::clicked, this, handler);
        return push;
    };

    // Made in template order, which is also the tab order.
    for (const ControlTemplate& control : kControlTemplates) {
        // Every id in kControlTemplates needs a case below: one without would leave this null when
        // the geometry is set.
        QWidget* widget = nullptr;
        switch (control.id) {
            case IDC_PLAYERS:
                m_players = new PlayerListView(m_surface);
                m_players->setFocusPolicy(Qt::StrongFocus);
                connect(m_players, &PlayerListView::userSelected, this,
                        [this](int position) { m_dlg.SelectPlayer(position); });
                widget = m_players;
                break;
            case IDC_READY:
                // The "&" gives the button its Alt key whether or not the letter is underlined at
                // the moment. Like Random Placement, it stays disabled until the game enables it.
                widget = button(control.mnemonicText, [this] { m_dlg.DeclareReady(); });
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
                widget = button(control.mnemonicText, [this] { m_dlg.PlaceRandomly(); });
                widget->setEnabled(false);
                break;
        }
        // Placed for 100 %; ApplyZoom later computes each place anew from the template, not from
        // the widget's current geometry.
        widget->setGeometry(control.Pixels());
        m_controls[control.id] = widget;
    }
    m_chat->setFocus();
}

// Null for an id without a control, which callers must check. A lookup with operator[] would add
// an empty entry and upset the count that ApplyZoom relies on.
QWidget* QtGameWindow::Control(int id) const {
    auto found = m_controls.find(id);
    return found != m_controls.end() ? found->second : nullptr;
}

QAction* QtGameWindow::MenuCommand(int id) const {
    auto found = m_commands.find(id);
    return found != m_commands.end() ? found->second : nullptr;
}

void QtGameWindow::MirrorPlayerList() {
    // The list is copied first, because the descriptions added by SyncAccessibleState belong to
    // the entries it then shows.
    m_players->Mirror(m_dlg.Players());
    SyncAccessibleState();
}

void QtGameWindow::ShowMnemonics(bool show) {
    // The two buttons whose template text marks an Alt key; Send has none.
    for (int id : {IDC_RANDOM, IDC_READY}) {
        if (auto* button = qobject_cast<FlatButton*>(Control(id))) {
            button->ShowMnemonic(show);
        }
    }
}

// Seen before any control takes it: Alt goes to whichever has the focus.
bool QtGameWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize && watched == m_stage) {
        // Qt sends the event after the widget has its new size, so m_stage->size() is already the
        // new one here.
        FitSurfaceToStage();
    }
    // The filter sees the events of the whole application, including those of objects that are not
    // widgets, so the type is tested before the cast. The window() test leaves out keys pressed in
    // message boxes and other separate windows.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        ShowMnemonics(type == QEvent::KeyPress);
    }
    // The base class returns false, so nothing is swallowed and the event goes on to its receiver.
    return QWidget::eventFilter(watched, event);
}

// A window left with Alt held never sees its release.
void QtGameWindow::changeEvent(QEvent* event) {
    // The same event arrives when the window becomes active, hence the second test.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        ShowMnemonics(false);
    }
    QWidget::changeEvent(event);
}

// The close button, Close on the window menu and Alt+F4 end the game at once.
void QtGameWindow::closeEvent(QCloseEvent* event) {
    m_dlg.OnClose();
    // Accepting lets Qt hide the window; the Leave or Stay question belongs to the Exit command
    // alone.
    event->accept();
}

}  // namespace ironwake
