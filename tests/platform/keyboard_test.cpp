// The window without a mouse: the focus order, the Alt keys and shortcuts,
// the boards' keys and cursor, the player list's keys, the tooltip, and what
// a screen reader is told.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleHints>
#include <QTimer>
#include <QToolTip>
#include <cmath>

#include "platform/window/qt_board_view.h"
#include "platform/window/qt_chat_edit.h"
#include "platform/window/qt_help_window.h"
#include "platform/window/qt_log_view.h"
#include "platform/window/qt_status_line.h"
#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "tests/platform/window_fixture.h"

namespace ironwake {
namespace {

using Board = CGameDlg::Board;

// Drives the window through key events and looks at the game behind it through dlg(), at the
// messages sent through posts, and at the picture through Frame(). The short accessors name the
// widgets that the tests use most.
class Keyboard : public testing::Window {
protected:
    QtGameWindow& window() { return session->window; }
    BoardView* own() { return window().OwnBoard(); }
    BoardView* target() { return window().TargetBoard(); }
    // Sends a press and a release straight to the given widget, whether or not it has the focus.
    // Tests about the focus therefore pass QApplication::focusWidget(), so that the key goes where
    // a user's key would go.
    void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(widget, key, modifiers);
    }
};

TEST_F(Keyboard, TabFollowsTheReadingOrderAndPassesOverDisabledControls) {
    Launch("0 5 tag Bob");
    Roster({"Ann", "Bob"});
    QWidget* random = window().Control(IDC_RANDOM);
    QWidget* ready = window().Control(IDC_READY);
    // The buttons are enabled by hand, because Tab passes over a disabled one and the full order
    // is wanted first.
    random->setEnabled(true);
    ready->setEnabled(true);
    // The own board stands at both ends, so the last Tab also checks that the order wraps round
    // from Send.
    const std::vector<QWidget*> order = {
        own(), random, ready, players(), target(), window().ChatInput(), window().Control(IDC_SEND),
        own()};
    own()->setFocus();
    for (size_t i = 1; i < order.size(); ++i) {
        Key(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }
    Key(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), window().Control(IDC_SEND));

    // With Ready disabled, the second Tab goes from Random Placement straight to the player list.
    ready->setEnabled(false);
    own()->setFocus();
    Key(own(), Qt::Key_Tab);
    Key(random, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), players());
}

TEST_F(Keyboard, AltKeysPressTheButtonsAndNeverTypeIntoTheChat) {
    Launch("0 5 tag Bob");
    Roster({"Ann", "Bob"});
    window().Control(IDC_RANDOM)->setEnabled(true);
    CChatEdit* chat = window().ChatInput();
    chat->setFocus();
    Key(chat, Qt::Key_A, Qt::AltModifier);
    // A button's key clicks it as a short press.
    Key(chat, Qt::Key_P, Qt::AltModifier);
    // The short press ends only after the event loop has run, so the result is waited for, not
    // checked at once. The fleet has to be complete before the next key can declare it ready.
    EXPECT_TRUE(QTest::qWaitFor([this] { return dlg().PlacedMask() == kAllShipsPlaced; }));
    EXPECT_TRUE(window().Control(IDC_READY)->isEnabled());
    Key(chat, Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return dlg().OwnReady(); }));
    // Looks for the command inside each post, because a post carries it wrapped in an envelope.
    EXPECT_TRUE(std::any_of(posts.begin(), posts.end(), [](const std::string& post) {
        return post.find(CommandReady()) != std::string::npos;
    }));
    EXPECT_TRUE(chat->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), chat);
}

// Counts the timer events of an object's children: the chat input's caret
// blinks on the timer of its line control.
class ChildTimers : public QObject {
public:
    // Watches the children that exist now, nested ones included. A child made later is not
    // counted, so this is built after the input has the focus.
    explicit ChildTimers(QObject* parent) {
        for (QObject* child : parent->findChildren<QObject*>()) {
            child->installEventFilter(this);
        }
    }
    // Counts afresh over the given time. The wait runs the event loop, without which no timer
    // event would be delivered.
    int Over(int milliseconds) {
        count = 0;
        QTest::qWait(milliseconds);
        return count;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Timer ? 1 : 0;
        // Lets the event through to the child; returning true would swallow the timer events and
        // itself stop the blinking being measured.
        return false;
    }

private:
    int count = 0;
};

TEST_F(Keyboard, TheChatCaretStopsBlinkingWithoutInputAndWakesOnAKey) {
    Launch("0 5 tag Bob");
    CChatEdit* chat = window().ChatInput();
    // 200 ms is a whole cycle of the caret, shown and hidden, so it changes about every 100 ms.
    // The first count of 300 ms thus sees some changes and still ends before the 400 ms without
    // input that bring the caret to rest.
    QGuiApplication::styleHints()->setCursorFlashTime(200);
    chat->SetBlinkTimeout(400);
    chat->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([chat] { return chat->hasFocus(); }));
    ChildTimers timers(chat);
    EXPECT_GT(timers.Over(300), 0) << "blinks at first";
    EXPECT_TRUE(QTest::qWaitFor([chat] { return chat->CaretResting(); }));
    EXPECT_EQ(timers.Over(500), 0) << "at rest";
    Key(chat, Qt::Key_H);
    EXPECT_EQ(chat->text(), "h");
    EXPECT_FALSE(chat->CaretResting());
    EXPECT_GT(timers.Over(300), 0) << "blinks again after a key";
    // Waits for rest once more, so that the focus leaves an input whose caret is at rest. The
    // flash time is one value for the whole application, so it has to be back at 200 ms for the
    // others.
    EXPECT_TRUE(QTest::qWaitFor([chat] { return chat->CaretResting(); }));
    // Other inputs get the style's blinking back once the chat lets go.
    players()->setFocus();
    EXPECT_TRUE(
        QTest::qWaitFor([] { return QGuiApplication::styleHints()->cursorFlashTime() == 200; }));
    EXPECT_FALSE(chat->CaretResting());
}

TEST_F(Keyboard, HoldingAltUnderlinesTheButtonsKeys) {
    Launch("0 5 tag Bob");
    QWidget* random = window().Control(IDC_RANDOM);
    const QImage plain = random->grab().toImage();
    // Press and release are sent apart, because keyClick would let go of Alt before the picture
    // could be taken.
    QTest::keyPress(window().ChatInput(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_NE(random->grab().toImage(), plain);
    QTest::keyRelease(window().ChatInput(), Qt::Key_Alt);
    EXPECT_EQ(random->grab().toImage(), plain);
    EXPECT_TRUE(window().ChatInput()->text().isEmpty());
}

// A keyboard user is never left without the focus: Alt alone does nothing,
// and a menu opened with F10 gives it back as Escape closes it.
TEST_F(Keyboard, AltAloneAndAMenuClosedWithEscapeLeaveTheFocusWhereItWas) {
    Launch("0 5 tag Bob");
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    CChatEdit* chat = window().ChatInput();
    chat->setFocus();
    Key(chat, Qt::Key_Alt);
    EXPECT_EQ(QApplication::focusWidget(), chat);
    // Goes to whichever widget has the focus now. The "x" in the chat shows that Alt alone did not
    // hand the keys to the menu bar.
    Key(QApplication::focusWidget(), Qt::Key_X);
    EXPECT_EQ(chat->text(), "x");

    Key(chat, Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 1000));
    // Escape goes to the open menu itself, as the popup receives the keys while it is open.
    Key(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), chat);
    Key(QApplication::focusWidget(), Qt::Key_Y);
    EXPECT_EQ(chat->text(), "xy");
}

TEST_F(Keyboard, MenuShortcutsRunTheirCommands) {
    Launch("1 5 tag Ann");
    // The literal is split because a hexadecimal escape takes as many digits as follow: in
    // "\xFFBob" the B would be read as part of the number. The same holds for "Ann" after the
    // owner's report in the tests below.
    dlg().ReceiveHostText(
        "[ENTER]\xFF"
        "Bob");
    Key(window().ChatInput(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(dlg().SoundOn());
    EXPECT_FALSE(window().MenuCommand(ID_OPTIONS_SOUND)->isChecked());
    Key(window().ChatInput(), Qt::Key_N, Qt::ControlModifier);
    // The roster, then the owner's turn time.
    ASSERT_GE(posts.size(), 2u);
    // The start sends two posts and the turn time is the last of them, so the roster is the last
    // but one.
    EXPECT_NE(posts[posts.size() - 2].find("start"), std::string::npos) << posts.back();
    posts.clear();
    Key(window().ChatInput(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_FALSE(posts.empty());
    EXPECT_NE(posts.back().find("reset"), std::string::npos) << posts.back();
    Key(window().ChatInput(), Qt::Key_F10);
    // The action knows the widgets it was added to, and the first of them is expected to be the
    // Game menu. This finds the menu without relying on its title.
    QMenu* game =
        window().MenuCommand(ID_GAME_START)->associatedObjects().isEmpty()
            ? nullptr
            : qobject_cast<QMenu*>(window().MenuCommand(ID_GAME_START)->associatedObjects()[0]);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([game] { return game->isVisible(); }, 1000)) << "F10 opens Game";
    // While a menu is open, Qt matches shortcuts against the popup and not the window, so the menu
    // is closed before Ctrl+Q is tried.
    Key(game, Qt::Key_Escape);
    Key(window().ChatInput(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(session->platform.Ended());
}

TEST_F(Keyboard, ExitInAMatchAsksFirst) {
    Launch("0 5 tag Bob");
    BattleOnOwnTurn();
    // "Stay" comes first because it must leave the game running; after "Leave" the platform has
    // ended and there is nothing more to ask.
    for (const char* answer : {"Stay", "Leave"}) {
        SCOPED_TRACE(answer);
        QString asked;
        // trigger() does not return until the question is answered. The answer is therefore queued
        // beforehand and runs inside the message box's own event loop, which also keeps the
        // captured locals alive.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            asked = box->text();
            for (QAbstractButton* button : box->buttons()) {
                // A button's text may hold an '&' that marks its Alt key. text() returns a copy,
                // so removing it leaves the label as it is.
                if (button->text().remove('&') == answer) {
                    button->click();
                }
            }
        });
        window().MenuCommand(ID_GAME_EXIT)->trigger();
        EXPECT_EQ(asked, "The match is still on. Leave it and close the game?");
        EXPECT_EQ(session->platform.Ended(), std::string(answer) == "Leave");
    }
}

TEST_F(Keyboard, F1OpensHowToPlayAndTheHelpMenuHasTheKeysAndAbout) {
    Launch("0 5 tag Bob");
    // The help window does not exist until it is first asked for.
    ASSERT_EQ(window().Help(), nullptr);
    Key(window().ChatInput(), Qt::Key_F1);
    ASSERT_NE(window().Help(), nullptr);
    EXPECT_TRUE(window().Help()->isVisible());
    EXPECT_EQ(window().Help()->windowTitle(), "How to Play");
    EXPECT_TRUE(window().Help()->Text().contains("Start the Battle"))
        << window().Help()->Text().toStdString();

    QMenu* help = nullptr;
    for (QMenu* menu : window().findChildren<QMenu*>()) {
        help = menu->title() == "&Help" ? menu : help;
    }
    ASSERT_NE(help, nullptr);
    QStringList items;
    for (QAction* action : help->actions()) {
        items << action->text();
    }
    // The empty text is the separator. It counts as an action, so About is at index 3 and not 2.
    EXPECT_EQ(items, (QStringList{"&How to Play", "&Keys", "", "&About Ironwake"}));
    help->actions()[1]->trigger();
    EXPECT_EQ(window().Help()->windowTitle(), "Keys");
    EXPECT_TRUE(window().Help()->Text().contains("Random Placement"));
    help->actions()[3]->trigger();
    const QString about = window().Help()->Text();
    EXPECT_TRUE(about.contains("Ironwake 1.2")) << about.toStdString();
    for (const char* licence : {"GNU Lesser General Public License", "zlib", "ISC"}) {
        EXPECT_TRUE(about.contains(licence)) << licence;
    }
}

TEST_F(Keyboard, BoardKeysPlaceTheFleetAsTheMouseWould) {
    Launch("0 5 tag Bob");
    Roster({"Ann", "Bob"});
    own()->setFocus();
    // Ship 4 from the dock to row 2, turned; ship 1 on row 0, then put back.
    Key(own(), Qt::Key_Down);
    Key(own(), Qt::Key_Down);
    // A digit takes the ship one below it: 5 is ship 4, the Command Ship. Turned at row 2, it
    // covers rows 2 to 7 of column 0, which the first and last cell check below. Board 1 is Bob's.
    Key(own(), Qt::Key_5);
    EXPECT_TRUE(dlg().Ships()[4].bDragging);
    Key(own(), Qt::Key_R);
    EXPECT_FALSE(dlg().Ships()[4].bHorizontal);
    EXPECT_EQ(dlg().Boards().Cell(1, 2, 0), CELL_COMMAND);
    EXPECT_EQ(dlg().Boards().Cell(1, 7, 0), CELL_COMMAND);
    Key(own(), Qt::Key_Home, Qt::ControlModifier);
    Key(own(), Qt::Key_End);
    EXPECT_EQ(dlg().CellCursor(Board::Own), (Cell{0, 9}));
    Key(own(), Qt::Key_2);
    Key(own(), Qt::Key_Escape);
    EXPECT_FALSE(dlg().HoldsShip());
    // The ship came from the dock, so Escape puts it back there and not at the cursor.
    EXPECT_EQ(dlg().Ships()[1].rcShip, kShipTable[1].dock);
    Key(own(), Qt::Key_2);
    Key(own(), Qt::Key_Return);
    // The cursor is at column 9, where the ship would run off the board to the right. It is moved
    // left until it fits and starts at column 7.
    EXPECT_EQ(dlg().Ships()[1].cells[0], (Cell{0, 7}));
    EXPECT_FALSE(session->platform.Ended()) << "Escape and Enter never end the window";
}

TEST_F(Keyboard, TheTargetCursorAimsAndSpaceFires) {
    Launch("0 5 tag Bob");
    BattleOnOwnTurn();
    target()->setFocus();
    Key(target(), Qt::Key_Right);
    Key(target(), Qt::Key_Right);
    Key(target(), Qt::Key_Right);
    Key(target(), Qt::Key_Down);
    Key(target(), Qt::Key_Down);
    EXPECT_TRUE(dlg().OnSetCursor());
    Key(target(), Qt::Key_Space);
    ASSERT_FALSE(posts.empty());
    // Three steps right and two down from (0, 0) give row 2, column 3, and the command takes the
    // row first. The envelope carries the tag from the launch line.
    EXPECT_EQ(posts.back(), ComposeEnvelope("tag", BuildCommand(CommandFire("Ann", 2, 3))));
}

TEST_F(Keyboard, ThePlayerListMovesWithArrowsAndConfirmsWithSpace) {
    Launch("0 5 tag Bob");
    Roster({"Ann", "Bob", "Cat"});
    players()->setFocus();
    Key(players(), Qt::Key_Down);
    Key(players(), Qt::Key_Down);
    EXPECT_EQ(dlg().Players().Selection(), 0) << "moving is not choosing";
    EXPECT_TRUE(dlg().TargetBlocked());
    Key(players(), Qt::Key_Space);
    // Space makes the row under the list's own cursor the selection: two steps down from Ann is
    // Cat, at 2. That choice also opens the target board.
    EXPECT_EQ(dlg().Players().Selection(), 2);
    EXPECT_FALSE(dlg().TargetBlocked());
    // As after a click, typing goes on in the chat input.
    EXPECT_EQ(QApplication::focusWidget(), window().ChatInput());
    // The choice moved the focus to the chat, so the list needs it back before more keys. One step
    // up is Bob, the own player, who can be chosen but gives no board to shoot at.
    players()->setFocus();
    Key(players(), Qt::Key_Up);
    Key(players(), Qt::Key_Return);
    EXPECT_EQ(dlg().Players().Selection(), 1);
    EXPECT_TRUE(dlg().TargetBlocked());
}

// The cursor and the frame show only with the focus, in black and white, so
// one of the two stands out on any colour below; without the focus every
// pixel is as the mouse's window shows it.
TEST_F(Keyboard, TheFocusedBoardShowsAFrameAndACellCursor) {
    Launch("0 5 tag Bob");
    Roster({"Ann", "Bob"});
    const QImage before = Frame();
    own()->setFocus();
    Key(own(), Qt::Key_Right);
    const QImage focused = Frame();
    // Cell B1 covers x 32..47, y 16..31.
    EXPECT_EQ(focused.pixel(32, 20), qRgb(0, 0, 0));
    EXPECT_EQ(focused.pixel(33, 20), qRgb(255, 255, 255));
    // The cells begin at x 16, so these two pixels belong to the frame to the left of the board,
    // black outside and white inside.
    EXPECT_EQ(focused.pixel(13, 100), qRgb(0, 0, 0));
    EXPECT_EQ(focused.pixel(14, 100), qRgb(255, 255, 255));
    EXPECT_EQ(focused.pixel(40, 24), before.pixel(40, 24)) << "the cell's middle shows through";
    window().ChatInput()->setFocus();
    EXPECT_EQ(Frame(), before);
}

// WCAG's contrast ratio of two colours.
double Contrast(QRgb a, QRgb b) {
    const auto luminance = [](QRgb colour) {
        const auto channel = [](int value) {
            const double c = value / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) +
               0.0722 * channel(qBlue(colour));
    };
    // The added 0.05 keeps the division defined for black. White on black gives 1.05 / 0.05 = 21,
    // and two equal colours give 1, in either order.
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    return std::max(x, y) / std::min(x, y);
}

// Each control of the Tab order looks different with the focus, and some of
// what changes stands out by 3:1 or more from what was there before.
TEST_F(Keyboard, FocusIsVisibleOnEveryControl) {
    Launch("0 5 tag Bob");
    Roster({"Ann", "Bob"});
    window().Control(IDC_RANDOM)->setEnabled(true);
    window().Control(IDC_READY)->setEnabled(true);
    // The window shows focus frames once the keys move the focus.
    Key(window().ChatInput(), Qt::Key_Tab);
    for (QWidget* control :
         {static_cast<QWidget*>(own()), window().Control(IDC_RANDOM), window().Control(IDC_READY),
          static_cast<QWidget*>(players()), static_cast<QWidget*>(target()),
          window().Control(IDC_SEND), static_cast<QWidget*>(window().ChatInput())}) {
        SCOPED_TRACE(control->metaObject()->className());
        // The log is not among the controls tested, so with the focus there the first picture
        // shows the control without it.
        window().Log()->setFocus();
        // One pixel wider on each side, to take in a focus frame drawn just outside the control.
        const QRect area = control->geometry().adjusted(-1, -1, 1, 1);
        const QImage before = Frame().copy(area);
        // The reason matters: a style may draw its focus frame only for a focus that came from the
        // keyboard.
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage after = Frame().copy(area);
        // Starts at the ratio of two equal pixels, so a control that looks the same with the focus
        // fails. One pixel with enough contrast is sufficient.
        double best = 1.0;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                best = std::max(best, Contrast(before.pixel(x, y), after.pixel(x, y)));
            }
        }
        EXPECT_GE(best, 3.0);
    }
}

TEST_F(Keyboard, ACellsTooltipIsItsCoordinate) {
    Launch("0 5 tag Bob");
    struct Case {
        // The first point lies between the boards and comes first, before any tooltip is up. The
        // second is 3 pixels into column 2, row 6, which reads C7. The third is the last pixel of
        // the target board's last cell, at 475, 175.
        QPoint at;
        const char* text;
    } cases[] = {{{200, 30}, ""},
                 {{16 + 2 * 16 + 3, 16 + 6 * 16 + 3}, "C7"},
                 {{316 + 9 * 16 + 15, 16 + 9 * 16 + 15}, "J10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Sent directly, the event needs neither a mouse nor the delay of a real hover.
        QHelpEvent help(QEvent::ToolTip, c.at, surface()->mapToGlobal(c.at));
        QApplication::sendEvent(surface(), &help);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), QString(c.text));
    }
}

// What a screen reader reads, through the interfaces it reads. The events
// that tell it of changes go out only with a bridge to a screen reader:
// the AT-SPI test checks those.
class ScreenReader : public Keyboard {
protected:
    // Gives null for an object without an interface. Qt keeps and owns the interface, so the tests
    // do not delete it and may hold it while the game's state changes.
    static QAccessibleInterface* Of(QObject* object) {
        return QAccessible::queryAccessibleInterface(object);
    }
};

TEST_F(ScreenReader, EachBoardIsATableOfNamedCells) {
    Launch("0 5 tag Bob");
    // One cell of each kind: the own Carrier at (6, 2), a hit on the own
    // Destroyer at (0, 0); on Ann's board a miss at (6, 2), her Destroyer
    // sunk through (1, 1) and her Submarine unseen at (2, 2).
    Load(
        "members Ann Bob; own Bob; roster Ann Bob; fleet Ann 11h 20h 40h 70h 80h;"
        "ready Ann Bob; shot Ann Bob 00; shot Bob Ann 11; shot Ann Bob 91; shot Bob Ann 12;"
        "shot Ann Bob 92; shot Bob Ann 62; shot Ann Bob 93");
    // The target table shows the board of the selected player, so Ann has to be chosen before her
    // cells can be read. In the text above, Ann's shots in row 9 just hit water and pass the turn
    // back to Bob.
    dlg().SelectPlayer(0);

    QAccessibleInterface* fleet = Of(own());
    ASSERT_NE(fleet, nullptr);
    EXPECT_EQ(fleet->role(), QAccessible::Table);
    EXPECT_EQ(fleet->text(QAccessible::Name), "Your fleet");
    ASSERT_NE(fleet->tableInterface(), nullptr);
    EXPECT_EQ(fleet->tableInterface()->rowCount(), 10);
    EXPECT_EQ(fleet->tableInterface()->columnCount(), 10);
    EXPECT_EQ(fleet->childCount(), 100);
    EXPECT_EQ(fleet->tableInterface()->cellAt(6, 2)->text(QAccessible::Name), "C7 your Carrier");
    EXPECT_EQ(fleet->child(0)->text(QAccessible::Name), "A1 your Destroyer, hit");
    // Children are numbered row by row, row * 10 + column, so 99 is the last cell, J10.
    EXPECT_EQ(fleet->child(99)->text(QAccessible::Name), "J10 water");
    EXPECT_EQ(fleet->child(99)->role(), QAccessible::Cell);
    EXPECT_EQ(fleet->child(99)->tableCellInterface()->rowIndex(), 9);

    QAccessibleInterface* aim = Of(target());
    EXPECT_EQ(aim->text(QAccessible::Name), "Target: Ann");
    QAccessibleTableInterface* cells = aim->tableInterface();
    EXPECT_EQ(cells->cellAt(6, 2)->text(QAccessible::Name), "C7 miss");
    EXPECT_EQ(cells->cellAt(1, 1)->text(QAccessible::Name), "B2 sunk");
    // An unseen ship must read just like unseen water, or the name would give away where it lies.
    EXPECT_EQ(cells->cellAt(2, 2)->text(QAccessible::Name), "C3 unknown");
    dlg().SelectPlayer(PlayerList::kNone);
    // Brings the names up to date after a change made directly on the game. With nobody selected,
    // even the miss at C7 reads as unknown.
    window().SyncAccessibleState();
    EXPECT_EQ(aim->text(QAccessible::Name), "Target: nobody selected");
    EXPECT_EQ(cells->cellAt(6, 2)->text(QAccessible::Name), "C7 unknown");
}

// A hit keeps the ship it struck; the target is nobody while only the own
// entry is selected; the window is a frame. (That a changed cell is told,
// focused or not, needs a real accessibility bus: atspi_test.sh.)
TEST_F(ScreenReader, ShotsAreToldAtTheirCellsAndNamesFollowTheChoice) {
    Launch("0 5 tag Bob");
    Roster({"Ann", "Bob", "Cat"});
    dlg().PlaceRandomly();
    dlg().DeclareReady();
    for (const char* name : {"Ann", "Bob", "Cat"}) {
        // Bob's own ready comes back through the host like the others' and is sent here too, so
        // that the battle can begin with Ann on turn.
        dlg().DispatchHostMessage(name, "ready");
    }
    EXPECT_EQ(Of(&window())->role(), QAccessible::Window);
    EXPECT_EQ(Of(target())->text(QAccessible::Name), "Target: Ann") << "Ann is shown selected";
    dlg().SelectPlayer(1);
    window().SyncAccessibleState();
    EXPECT_EQ(Of(target())->text(QAccessible::Name), "Target: nobody selected");

    // Ann's shot at a cell of the own Destroyer, wherever random placement
    // put it, judged once the pause is over.
    const Cell at = dlg().Ships()[0].cells[0];
    dlg().DispatchHostMessage("Ann", CommandFire("Bob", at.row, at.column));
    // The shot is judged only when the pause after it ends; ending it by hand spares the test the
    // wait.
    ASSERT_TRUE(session->platform.EndPauseNow());
    ASSERT_EQ(dlg().Boards().Cell(1, at.row, at.column), CELL_HIT);
    window().SyncAccessibleState();
    // CellCoordinate takes the column first, while the child index on the next line is built from
    // the row first.
    const QString name = CellCoordinate(at.column, at.row) + " your Destroyer, hit";
    EXPECT_EQ(Of(own())->child(at.row * 10 + at.column)->text(QAccessible::Name), name);
}

TEST_F(ScreenReader, EveryControlHasAName) {
    Launch("0 5 tag Bob");
    Roster({"Ann", "Bob"});
    EXPECT_EQ(Of(players())->text(QAccessible::Name), "Players");
    EXPECT_EQ(Of(window().Log())->text(QAccessible::Name), "Log");
    EXPECT_EQ(Of(window().ChatInput())->text(QAccessible::Name), "Chat message");
    EXPECT_EQ(Of(window().Control(IDC_SEND))->text(QAccessible::Name), "Send");
    EXPECT_EQ(Of(window().Control(IDC_READY))->text(QAccessible::Name), "Ready!");
    EXPECT_EQ(Of(window().Control(IDC_RANDOM))->text(QAccessible::Name), "Random Placement");
    // The status line is checked by its role here, because its name changes with its text.
    EXPECT_EQ(Of(window().Status())->role(), QAccessible::StaticText);
}

TEST_F(ScreenReader, TheListTellsWhoseTurnItIsAndWhoIsOut) {
    Launch("0 5 tag Bob");
    // Ann and Bob sink Cat's fleet, Cat shooting at Ann's water between.
    std::string text = "members Ann Bob Cat; own Bob; roster Ann Bob Cat; ready Ann Bob Cat";
    for (int ship = 0, hits = 0; ship < kShipCount; ++ship) {
        for (int k = 0; k < ShipLength(ship); ++k, ++hits) {
            text += std::string("; shot ") + (hits % 2 == 0 ? "Ann" : "Bob") + " Cat " +
                    CellText({2 * ship, k});
            if (hits % 2 == 1 && hits < kFleetCells - 1) {
                // Hits 1, 3, 5 give columns 0, 1, 2, so Cat's misses stay in row 1, which the
                // standard fleet leaves empty, and do not repeat a cell.
                text += "; shot Cat Ann " + CellText({1, hits / 2});
            }
        }
    }
    Load(text);
    session->platform.Invalidate();
    QAccessibleInterface* list = Of(players());
    ASSERT_EQ(list->childCount(), 3);
    // The turn and being out take the place of "ready": Ann and Cat declared ready as well, but
    // just Bob's entry still says so.
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), "Ann, turn");
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), "Bob, you, ready");
    EXPECT_EQ(list->child(2)->text(QAccessible::Name), "Cat, out");
}

TEST_F(ScreenReader, TheCursorIsTheFocusedCellAndMovesTellIt) {
    Launch("0 5 tag Bob");
    Roster({"Ann", "Bob"});
    own()->setFocus();
    Key(own(), Qt::Key_Down);
    Key(own(), Qt::Key_1);
    Key(own(), Qt::Key_Space);
    QAccessibleInterface* focused = Of(own())->focusChild();
    ASSERT_NE(focused, nullptr);
    // One step down from A1 is A2. Key 1 takes the Destroyer to the cursor and Space puts it down
    // there, so the cell's name now includes the ship.
    EXPECT_EQ(focused->text(QAccessible::Name), "A2 your Destroyer");
    EXPECT_TRUE(focused->state().focused);
}

TEST_F(ScreenReader, TheListTellsWhoIsReadyBeforeTheBattle) {
    Launch("0 5 tag Bob");
    dlg().ReceiveHostText(
        "[OWNER]\xFF"
        "Ann");
    dlg().ReceiveHostText("Ann\xFF" + CommandStart({"Ann", "Bob", "Cat"}));
    dlg().ReceiveHostText("Ann\xFF" + CommandReady());
    QAccessibleInterface* list = Of(players());
    // Cat is listed because the start names her; no message of her entering the room is needed.
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), "Ann, ready");
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), "Bob, you");
    EXPECT_EQ(list->child(2)->text(QAccessible::Name), "Cat");
}

TEST_F(ScreenReader, TheStatusLineIsNamedByItsText) {
    Launch("0 5 tag Bob");
    dlg().ReceiveHostText(
        "[OWNER]\xFF"
        "Ann");
    dlg().ReceiveHostText("Ann\xFF" + CommandStart({"Ann", "Bob"}));
    const QString status = QString::fromStdString(dlg().Status());
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(Of(window().Status())->text(QAccessible::Name), status);
    const QRect line(0, 185, surface()->width(), 20);
    // QImage counts pictures of different formats as unequal, so the frame is converted before the
    // two strips are compared. The strip is 20 pixels high, from y 185.
    EXPECT_EQ(Frame().convertToFormat(QImage::Format_RGB32).copy(line),
              surface()->ComposeFrame().copy(line))
        << "the label paints nothing over the board's line";
}

}  // namespace
}  // namespace ironwake
