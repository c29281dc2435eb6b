// The real window on the offscreen platform: input through the window
// system's path, pixels of the frame as shown.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <memory>

#include "platform/window/qt_board_surface.h"
#include "platform/window/qt_chat_edit.h"
#include "platform/window/qt_dialog_font.h"
#include "platform/window/qt_dialog_template.h"
#include "platform/window/qt_game_session.h"
#include "platform/window/qt_log_view.h"
#include "platform/window/qt_player_list_view.h"
#include "platform/window/qt_window_style.h"
#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "tests/platform/window_fixture.h"
#include "tests/support/qt_environment.h"
#include "tests/support/synthetic_media.h"

namespace ironwake {
namespace {

using testing::kHitRed;
using testing::kHullGrey;
using testing::SyntheticMedia;

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new testing::QtEnvironment);

QRgb Rgb(int r, int g, int b) {
    return qRgb(r, g, b);
}

using testing::Window;

TEST_F(Window, IsLaidOutFromTheDialogTemplate) {
    Launch("0 5 tag Bob");
    EXPECT_EQ(session->window.windowTitle(), "Ironwake for Zorvex v1.2");
    EXPECT_EQ(surface()->size(), QSize(492, 348));
    // No smaller than this; larger by zoom (the zoom tests).
    EXPECT_EQ(surface()->minimumSize(), QSize(492, 348));
    struct Expected {
        int id;
        QRect pixels;
    } expected[] = {
        {IDC_PLAYERS, {360, 215, 122, 120}},  {IDC_READY, {197, 158, 99, 18}},
        {IDC_CHAT_INPUT, {11, 315, 287, 20}}, {IDC_SEND, {305, 315, 47, 20}},
        {IDC_LOG, {11, 215, 341, 94}},        {IDC_RANDOM, {197, 135, 99, 20}},
    };
    for (const Expected& control : expected) {
        SCOPED_TRACE(control.id);
        ASSERT_NE(session->window.Control(control.id), nullptr);
        EXPECT_EQ(session->window.Control(control.id)->geometry(), control.pixels);
    }
    EXPECT_EQ(session->window.ChatInput()->maxLength(), 200);
    EXPECT_EQ(session->window.Log()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// One font for every control, whose base units fit the layout's, and every
// button's text inside its template size; the buttons drawn flat: one frame
// colour all round, no raised edge.
TEST_F(Window, ControlsShareOneDialogFontAndButtonsAreFlat) {
    Launch("0 5 tag Bob");
    const QFont dialogFont = surface()->font();
    const QSize units = FontBaseUnits(dialogFont);
    EXPECT_LE(units.width(), kBaseUnitX);
    EXPECT_LE(units.height(), kBaseUnitY);
    for (const ControlTemplate& control : kControlTemplates) {
        SCOPED_TRACE(control.id);
        QWidget* widget = session->window.Control(control.id);
        EXPECT_EQ(widget->font(), dialogFont);
        auto* button = qobject_cast<QPushButton*>(widget);
        if (button == nullptr) {
            continue;
        }
        EXPECT_EQ(button->text(), control.mnemonicText);
        EXPECT_TRUE(TextFitsControl(dialogFont, control.text, button->width()));
        EXPECT_TRUE(button->isFlat());
        const QImage picture = button->grab().toImage();
        const QRgb frame = picture.pixel(0, 0);
        EXPECT_EQ(picture.pixel(picture.width() - 1, picture.height() - 1), frame);
        EXPECT_EQ(picture.pixel(picture.width() - 1, 0), frame);
        EXPECT_EQ(picture.pixel(1, 1), button->palette().color(QPalette::Button).rgb());
    }
}

TEST_F(Window, MenuStatesOnOwnerAndOtherInstances) {
    for (bool owner : {true, false}) {
        SCOPED_TRACE(owner);
        Launch(owner ? "1 5 tag Ann" : "0 5 tag Bob");
        QtGameWindow& window = session->window;
        EXPECT_EQ(window.MenuCommand(ID_GAME_START)->isEnabled(), owner);
        EXPECT_EQ(window.MenuCommand(ID_GAME_RESET)->isEnabled(), owner);
        EXPECT_TRUE(window.MenuCommand(ID_GAME_EXIT)->isEnabled());
        EXPECT_EQ(window.MenuCommand(ID_GAME_START)->text(), "&Start the Battle");
        EXPECT_EQ(window.MenuCommand(ID_GAME_RESET)->text(), "&Reset Game");
        EXPECT_EQ(window.MenuCommand(ID_GAME_EXIT)->text(), "E&xit");
        EXPECT_EQ(window.MenuCommand(ID_OPTIONS_SOUND)->text(), "&Sound On");
        EXPECT_FALSE(window.Control(IDC_READY)->isEnabled());
        EXPECT_FALSE(window.Control(IDC_RANDOM)->isEnabled());
        EXPECT_TRUE(window.Control(IDC_SEND)->isEnabled());

        QAction* sound = window.MenuCommand(ID_OPTIONS_SOUND);
        EXPECT_TRUE(sound->isChecked());
        sound->trigger();
        EXPECT_FALSE(sound->isChecked());
        EXPECT_FALSE(dlg().SoundOn());
        sound->trigger();
        EXPECT_TRUE(sound->isChecked());
        EXPECT_TRUE(dlg().SoundOn());
    }
}

TEST_F(Window, PlayAgainWaitsForAWinnerAndHintsFollowTheGame) {
    Launch("1 5 tag Ann");
    QtGameWindow& window = session->window;
    QAction* again = window.MenuCommand(ID_GAME_PLAY_AGAIN);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text(), "&Play Again");
    EXPECT_EQ(again->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_FALSE(again->isEnabled());
    // In the Game menu, before Exit.
    auto* menu = qobject_cast<QMenu*>(again->parent());
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> game = menu->actions();
    ASSERT_GE(game.indexOf(again), 0);
    EXPECT_EQ(game[game.indexOf(again) + 1], window.MenuCommand(ID_GAME_EXIT));

    QAction* hints = window.MenuCommand(ID_OPTIONS_HINTS);
    ASSERT_NE(hints, nullptr);
    EXPECT_FALSE(hints->isChecked());  // until the program turns them on
    dlg().SetHintsOn(true);
    EXPECT_TRUE(hints->isChecked());
    hints->trigger();
    EXPECT_FALSE(hints->isChecked());
    EXPECT_FALSE(dlg().HintsOn());
}

// Options > Turn Time: one choice checked, the game's default first; the
// owner's start then carries the one chosen.
TEST_F(Window, TurnTimeIsChosenUnderOptions) {
    Launch("1 5 tag Ann");
    auto* options = qobject_cast<QMenu*>(session->window.MenuCommand(ID_OPTIONS_HINTS)->parent());
    ASSERT_NE(options, nullptr);
    QMenu* turnTime = nullptr;
    for (QAction* action : options->actions()) {
        if (action->text() == "&Turn Time") {
            turnTime = action->menu();
        }
    }
    ASSERT_NE(turnTime, nullptr);
    QStringList checked;
    for (QAction* action : turnTime->actions()) {
        if (action->isChecked()) {
            checked << action->text();
        }
    }
    EXPECT_EQ(checked, QStringList{"&1 minute"});
    turnTime->actions().back()->trigger();  // Off
    EXPECT_EQ(dlg().TurnTime(), 0);
    EXPECT_TRUE(turnTime->actions().back()->isChecked());
    EXPECT_FALSE(turnTime->actions()[1]->isChecked());
}

TEST_F(Window, EnterAndEscapeOutsideTheChatLeaveTheWindowOpen) {
    Launch("0 5 tag Bob");
    Roster({"Ann", "Bob"});
    for (QWidget* target :
         {static_cast<QWidget*>(&session->window), static_cast<QWidget*>(players()),
          static_cast<QWidget*>(session->window.ChatInput())}) {
        target->setFocus();
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(target, key);
        }
    }
    QApplication::processEvents();
    EXPECT_TRUE(session->window.isVisible());
    EXPECT_FALSE(session->platform.Ended());
    EXPECT_TRUE(posts.empty());
}

TEST_F(Window, ExitAndCloseEndAtOnceWithNothingSent) {
    Launch("1 5 tag Ann");
    session->window.MenuCommand(ID_GAME_EXIT)->trigger();
    EXPECT_TRUE(session->platform.Ended());
    EXPECT_EQ(endStatus, 0);
    EXPECT_FALSE(session->window.isVisible());
    // Whatever a handler still running would send goes nowhere.
    EXPECT_FALSE(dlg().SendToHost("C\xFFready"));
    bool paused = false;
    session->platform.StartPauseTimer(0, [&] { paused = true; });
    QTest::qWait(20);
    EXPECT_FALSE(paused) << "a pause after the end never ends";
    EXPECT_TRUE(posts.empty());

    Launch("0 5 tag Bob");
    session->window.close();
    EXPECT_TRUE(session->platform.Ended());
    EXPECT_EQ(endStatus, 0);
    EXPECT_TRUE(posts.empty());
}

TEST_F(Window, EndingInsideAPauseDropsItsEnd) {
    Launch("0 5 tag Bob");
    bool paused = false;
    session->platform.StartPauseTimer(40, [&] { paused = true; });
    QTimer::singleShot(10, [this] { session->window.close(); });
    QTest::qWait(80);
    EXPECT_TRUE(session->platform.Ended());
    EXPECT_FALSE(paused);
}

// The timer of the platform: a new one replaces the one waiting, an empty
// one cancels it, and the pause's timer runs apart from it.
TEST_F(Window, TheTimerRunsOnceAndTheLatestReplacesTheOneWaiting) {
    Launch("0 5 tag Bob");
    IGamePlatform& platform = session->platform;
    std::vector<int> fired;
    platform.StartTimer(20, [&] { fired.push_back(1); });
    platform.StartTimer(30, [&] { fired.push_back(2); });
    platform.StartPauseTimer(10, [&] { fired.push_back(4); });
    const int64_t before = platform.MonotonicMs();
    QTest::qWait(100);
    EXPECT_GE(platform.MonotonicMs() - before, 100);
    EXPECT_EQ(fired, (std::vector<int>{4, 2}));
    platform.StartTimer(20, [&] { fired.push_back(3); });
    platform.StartTimer(0, nullptr);
    QTest::qWait(60);
    EXPECT_EQ(fired, (std::vector<int>{4, 2}));
}

TEST_F(Window, SelectingEntriesBlocksAndUnblocksTheTarget) {
    Launch("0 5 tag Bob");
    Roster({"Ann", "Bob"});
    dlg().DispatchHostMessage("[ENTER]", "Cat");  // not on the roster
    // The program's own selection is shown but reports nothing.
    EXPECT_EQ(players()->currentRow(), 0);
    EXPECT_TRUE(dlg().TargetBlocked());

    struct Step {
        int position;
        bool blocked;
    } steps[] = {{0, false}, {1, true}, {0, false}, {2, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.position);
        ClickEntry(step.position);
        EXPECT_EQ(dlg().Players().Selection(), step.position);
        EXPECT_EQ(dlg().TargetBlocked(), step.blocked);
        // Typing goes on in the chat input.
        EXPECT_EQ(QApplication::focusWidget(), session->window.ChatInput());
    }
}

TEST_F(Window, AStartFromTheHostFillsTheListAndLeavesTheTargetBlocked) {
    Launch("0 5 tag Bob");
    dlg().ReceiveHostText(
        "[OWNER]\xFF"
        "Ann");
    dlg().ReceiveHostText("Ann\xFF" + CommandStart({"Ann", "Bob", "Cat"}));
    ASSERT_EQ(players()->count(), 3);
    EXPECT_EQ(players()->item(2)->text(), "Cat");
    EXPECT_EQ(players()->currentRow(), 0);
    EXPECT_TRUE(dlg().TargetBlocked());
    EXPECT_EQ(Frame().pixel(320, 20), Rgb(0, 0, 100));

    ClickEntry(0);
    EXPECT_FALSE(dlg().TargetBlocked());
    EXPECT_EQ(Frame().pixel(320, 20), Rgb(0, 0, 255));
}

// Enters, exits and outs change the list one entry at a time: a long list
// scrolled away from its selection stays where the player scrolled it, and
// the entries that stay keep their items.
TEST_F(Window, ThePlayerListKeepsItsPlaceAsMembersComeAndGo) {
    Launch("0 5 tag Bob");
    for (int p = 0; p < 40; ++p) {
        dlg().ReceiveHostText("[ENTER]\xFFm" + std::to_string(p));
    }
    dlg().SelectPlayer(0);
    QApplication::processEvents();  // the view lays its items out later
    QScrollBar* scroll = players()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 20);
    scroll->setValue(10);
    QListWidgetItem* kept = players()->item(20);

    for (const char* text : {"[ENTER]\xFFZed", "[EXIT]\xFFm35", "[EXIT]\xFFm2"}) {
        SCOPED_TRACE(text);
        dlg().ReceiveHostText(text);
        QApplication::processEvents();
        EXPECT_EQ(scroll->value(), 10);
    }
    ASSERT_EQ(players()->count(), 39);
    EXPECT_EQ(players()->item(38)->text(), "Zed");
    EXPECT_EQ(players()->item(2)->text(), "m3");
    EXPECT_EQ(players()->item(19), kept);

    // A start with the same names changes no entry at all (its selection of
    // the first entry brings that entry into view, as a selection does).
    std::vector<std::string> names;
    for (int p = 0; p < players()->count(); ++p) {
        names.push_back(players()->item(p)->text().toStdString());
    }
    dlg().ReceiveHostText("m0\xFF" + CommandStart(names));
    dlg().ReceiveHostText("m0\xFFout4");
    QApplication::processEvents();
    EXPECT_EQ(players()->item(19), kept);
    EXPECT_EQ(players()->currentRow(), 0);
}

TEST_F(Window, APressOnTheTargetGridFiresDuringTheBattle) {
    Launch("0 5 tag Bob");
    BattleOnOwnTurn();
    // Row 2, column 3 of Ann's board.
    QTest::mouseClick(surface(), Qt::LeftButton, {}, QPoint(316 + 16 * 3 + 8, 16 + 16 * 2 + 8));
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ(posts.back(), ComposeEnvelope("tag", BuildCommand(CommandFire("Ann", 2, 3))));
}

TEST_F(Window, EnterInTheChatInputSendsOnceAndClearsIt) {
    Launch("0 5 tag Bob");
    CChatEdit* chat = session->window.ChatInput();
    chat->setFocus();
    QTest::keyClicks(chat, "hello there");
    QTest::keyClick(chat, Qt::Key_Return);
    QTest::keyClick(chat, Qt::Key_Return);  // a repeat finds the input empty
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0], std::string("G\xFFtag\xFF") +
                            "C\xFF"
                            "chat\xFE"
                            "hello there");
    EXPECT_TRUE(chat->text().isEmpty());
}

TEST_F(Window, ALeftPressAndReleaseOnADockShipPlacesIt) {
    Launch("0 5 tag Bob");
    Roster({"Ann", "Bob"});
    const ShipSlot& destroyer = dlg().Ships()[0];
    QTest::mousePress(surface(), Qt::LeftButton, {}, QPoint(204, 24));
    EXPECT_TRUE(destroyer.bDragging);
    QTest::mouseMove(surface(), QPoint(52, 68));
    EXPECT_EQ(destroyer.rcShip, (Rect{48, 64, 80, 80}));  // follows the pointer
    QTest::mouseRelease(surface(), Qt::LeftButton, {}, QPoint(52, 68));
    EXPECT_FALSE(destroyer.bDragging);
    EXPECT_EQ(dlg().PlacedMask() & 0x1u, 0x1u);
    EXPECT_EQ(dlg().Boards().Cell(1, 3, 2), CELL_DESTROYER);
    EXPECT_EQ(dlg().Boards().Cell(1, 3, 3), CELL_DESTROYER);

    // A right press on it turns it down the board.
    QTest::mousePress(surface(), Qt::RightButton, {}, QPoint(52, 68));
    QTest::mouseRelease(surface(), Qt::RightButton, {}, QPoint(52, 68));
    EXPECT_FALSE(destroyer.bHorizontal);
    EXPECT_EQ(destroyer.bmp, IDB_SHIP_VERTICAL);
    EXPECT_EQ(dlg().Boards().Cell(1, 4, 2), CELL_DESTROYER);
    EXPECT_EQ(dlg().Boards().Cell(1, 3, 3), CELL_WATER);
}

TEST_F(Window, AReleaseOverAControlLeavesTheShipDragged) {
    Launch("0 5 tag Bob");
    Roster({"Ann", "Bob"});
    QTest::mousePress(surface(), Qt::LeftButton, {}, QPoint(204, 24));
    ASSERT_TRUE(dlg().Ships()[0].bDragging);
    QPoint overLog = session->window.Log()->geometry().center();
    QTest::mouseMove(surface(), overLog);
    QTest::mouseRelease(surface(), Qt::LeftButton, {}, overLog);
    EXPECT_TRUE(dlg().Ships()[0].bDragging);
    // Nor did the move over the control reach the game.
    EXPECT_EQ(dlg().Ships()[0].rcShip, kShipTable[0].dock);
}

// A disabled control takes no mouse input: over the disabled "Ready!" below
// the dock a dragged ship follows the pointer and a release drops it, pulled
// back onto the board. Enabled, the button keeps the mouse to itself.
TEST_F(Window, OnlyEnabledControlsTakeTheMouseFromTheBoard) {
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        Launch("0 5 tag Bob");
        Roster({"Ann", "Bob"});
        QWidget* ready = session->window.Control(IDC_READY);
        ready->setEnabled(enabled);
        const ShipSlot& destroyer = dlg().Ships()[0];
        QTest::mousePress(surface(), Qt::LeftButton, {}, QPoint(204, 24));
        const QPoint over = ready->geometry().center();
        QTest::mouseMove(surface(), over);
        QTest::mouseRelease(surface(), Qt::LeftButton, {}, over);
        EXPECT_EQ(destroyer.bDragging, enabled);
        if (enabled) {
            EXPECT_EQ(destroyer.rcShip, kShipTable[0].dock);
            continue;
        }
        // Pointer cell (9, 9): the ship ends against the right edge of row 9.
        EXPECT_EQ(dlg().Boards().Cell(1, 9, 8), CELL_DESTROYER);
        EXPECT_EQ(dlg().Boards().Cell(1, 9, 9), CELL_DESTROYER);
        EXPECT_EQ(destroyer.rcShip, (Rect{144, 160, 176, 176}));
    }
}

// The second press of a double click is no press: a ship turns once, and one
// picked up and let go where it lay drops once.
TEST_F(Window, ADoubleClickActsAsOnePress) {
    Launch("0 5 tag Bob");
    Roster({"Ann", "Bob"});
    const ShipSlot& destroyer = dlg().Ships()[0];
    QTest::mousePress(surface(), Qt::LeftButton, {}, QPoint(204, 24));
    QTest::mouseMove(surface(), QPoint(52, 68));
    QTest::mouseRelease(surface(), Qt::LeftButton, {}, QPoint(52, 68));
    ASSERT_EQ(dlg().Boards().Cell(1, 3, 2), CELL_DESTROYER);

    sounds.clear();
    QTest::mouseDClick(surface(), Qt::LeftButton, {}, QPoint(52, 68));
    EXPECT_FALSE(destroyer.bDragging);
    EXPECT_EQ(sounds, std::vector<int>{IDW_DROP});

    QTest::mouseDClick(surface(), Qt::RightButton, {}, QPoint(52, 68));
    EXPECT_FALSE(destroyer.bHorizontal);
    EXPECT_EQ(dlg().Boards().Cell(1, 4, 2), CELL_DESTROYER);
}

TEST_F(Window, TheAimingCursorFollowsTheHoverAtOnce) {
    Launch("0 5 tag Bob");
    BattleOnOwnTurn();
    QTest::mouseMove(surface(), QPoint(400, 100));
    EXPECT_TRUE(dlg().OnSetCursor());
    EXPECT_EQ(surface()->cursor().shape(), Qt::CrossCursor);
    // Over a control the game sees no move: the flag stays as it was.
    QTest::mouseMove(players()->viewport(), players()->viewport()->rect().center());
    EXPECT_TRUE(dlg().OnSetCursor());
    QTest::mouseMove(surface(), QPoint(316, 100));
    EXPECT_FALSE(dlg().OnSetCursor());
    EXPECT_EQ(surface()->cursor().shape(), Qt::ArrowCursor);

    // A reset clears the flag without a move: the next paint shows it.
    QTest::mouseMove(surface(), QPoint(400, 100));
    ASSERT_EQ(surface()->cursor().shape(), Qt::CrossCursor);
    dlg().ResetGame();
    Frame();
    EXPECT_EQ(surface()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Window, CellsCarryTheirOwnBevels) {
    Launch("0 5 tag Bob");
    // The bevels of an open target in placement, the ships in the dock.
    Load("members Ann Bob; own Bob; roster Ann Bob");
    dlg().SelectPlayer(0);
    ASSERT_FALSE(dlg().TargetBlocked());
    QImage frame = Frame();
    const QRgb light = Rgb(200, 200, 200);
    const QRgb dark = Rgb(0, 0, 0);
    const QRgb sea = Rgb(0, 0, 255);
    // Own cell at row 0, column 0: (16, 16) to (32, 32).
    EXPECT_EQ(frame.pixel(16, 16), light);
    EXPECT_EQ(frame.pixel(30, 16), light);
    EXPECT_EQ(frame.pixel(16, 30), light);
    EXPECT_EQ(frame.pixel(31, 16), dark);  // top-right corner
    EXPECT_EQ(frame.pixel(16, 31), dark);  // bottom-left corner
    EXPECT_EQ(frame.pixel(31, 31), dark);
    EXPECT_EQ(frame.pixel(17, 17), sea);
    EXPECT_EQ(frame.pixel(30, 30), sea);
    // The neighbour's light edge lies right beside the dark one.
    EXPECT_EQ(frame.pixel(32, 20), light);
    // Target grid, not blocked: the same cell moved 300 to the right.
    EXPECT_EQ(frame.pixel(316, 16), Rgb(180, 180, 180));
    EXPECT_EQ(frame.pixel(331, 16), dark);
    EXPECT_EQ(frame.pixel(320, 20), sea);
}

TEST_F(Window, TheTargetGridIsShadedWhileBlocked) {
    Launch("0 5 tag Bob");
    ASSERT_TRUE(dlg().TargetBlocked());  // as the reset leaves it
    QImage frame = Frame();
    EXPECT_EQ(frame.pixel(316, 16), Rgb(180, 180, 180));
    EXPECT_EQ(frame.pixel(330, 16), Rgb(180, 180, 180));
    EXPECT_EQ(frame.pixel(331, 16), Rgb(150, 150, 150));
    EXPECT_EQ(frame.pixel(316, 31), Rgb(150, 150, 150));
    EXPECT_EQ(frame.pixel(320, 20), Rgb(0, 0, 100));
    EXPECT_EQ(frame.pixel(475, 175), Rgb(150, 150, 150));
    // The own grid is never shaded.
    EXPECT_EQ(frame.pixel(20, 20), Rgb(0, 0, 255));
}

TEST_F(Window, TheSeaBandIsDarkOnAnotherPlayersTurn) {
    Launch("0 5 tag Bob");
    BattleOnOwnTurn();
    QColor face = surface()->palette().color(QPalette::Window);
    for (bool ownTurn : {true, false}) {
        SCOPED_TRACE(ownTurn);
        if (!ownTurn) {
            dlg().FireAtCell({9, 9});  // Ann's water, and the turn is hers
            loader->Pump();
            ASSERT_EQ(dlg().Turn(), 0);
        }
        QImage frame = Frame();
        QRgb band = ownTurn ? Rgb(0, 0, 255) : Rgb(0, 0, 100);
        EXPECT_EQ(frame.pixel(250, 0), band);
        EXPECT_EQ(frame.pixel(190, 100), band);
        EXPECT_EQ(frame.pixel(250, 207), band);
        EXPECT_EQ(frame.pixel(250, 208), face.rgb());
        EXPECT_EQ(frame.pixel(20, 36), Rgb(0, 0, 255));  // cells keep the sea
    }
}

TEST_F(Window, ADraggedShipIsCombinedByOr) {
    Launch("0 5 tag Bob");
    Roster({"Ann", "Bob"});
    // The Destroyer taken from the dock by (8, 8) of its picture and held
    // over own cells (0, 0) and (0, 1).
    dlg().OnLButtonDown(0, 208, 28);
    dlg().OnMouseMove(0, 24, 24);
    ASSERT_EQ(dlg().Ships()[0].rcShip, (Rect{16, 16, 48, 32}));
    QImage frame = Frame();
    // The picture's blue over the light bevel: the bevel shows, fully blue.
    EXPECT_EQ(frame.pixel(16, 16), Rgb(200, 200, 255));
    // Its black outline leaves the frame as it was.
    EXPECT_EQ(frame.pixel(18, 20), Rgb(0, 0, 255));
    EXPECT_EQ(frame.pixel(31, 20), Rgb(0, 0, 0));
    // The grey hull over the sea brightens it.
    EXPECT_EQ(frame.pixel(20, 24), Rgb(192, 192, 255));

    dlg().OnLButtonUp(0, 24, 24);
    ASSERT_FALSE(dlg().Ships()[0].bDragging);
    frame = Frame();
    EXPECT_EQ(frame.pixel(16, 16), Rgb(0, 0, 255));
    EXPECT_EQ(frame.pixel(31, 24), kHullGrey.rgb());
}

TEST_F(Window, TheLongestShipLeavesItsLastPixelColumnUncovered) {
    Launch("0 5 tag Bob");
    Load("members Ann Bob; own Bob; roster Ann Bob; fleet Bob - - - - 00h");
    ASSERT_EQ(dlg().Ships()[4].rcShip, (Rect{16, 16, 112, 32}));  // six cells from (0, 0)
    QImage frame = Frame();
    EXPECT_EQ(frame.pixel(110, 16), Rgb(0, 0, 255));  // the picture's last column
    EXPECT_EQ(frame.pixel(111, 16), Rgb(0, 0, 0));    // the sixth cell's dark bevel
    EXPECT_EQ(frame.pixel(111, 24), Rgb(0, 0, 0));
}

TEST_F(Window, MarksLieOverShips) {
    Launch("0 5 tag Bob");
    // The own Destroyer at (0, 0) hit at (0, 1); a miss at Ann's (2, 2).
    Load(
        "members Ann Bob; own Bob; roster Ann Bob; fleet Ann 00h 30h 50h 70h 90h;"
        "ready Ann Bob; shot Ann Bob 01; shot Bob Ann 22");
    dlg().SelectPlayer(0);
    QImage frame = Frame();
    EXPECT_EQ(frame.pixel(32 + 8, 16 + 8), kHitRed.rgb());
    EXPECT_EQ(frame.pixel(20, 24), kHullGrey.rgb());  // the unhit cell shows the ship
    EXPECT_EQ(frame.pixel(316 + 32 + 8, 48 + 8), Rgb(192, 192, 192));
}

TEST_F(Window, TheLogShowsColouredLinesAndIsNeverCleared) {
    Launch("1 5 tag Ann");
    dlg().AppendLog(LOG_ROOM, "Bob entered the room.\r\n");
    dlg().AppendLog(LOG_EVENT, "Bob's Destroyer was destroyed!");
    dlg().AppendLog(LOG_EVENT, "\r\n");
    dlg().AppendLog(LOG_CHAT_OTHER, "Bob    caf\xE9\r\n");
    dlg().ResetGame();
    QTextDocument* document = session->window.Log()->document();
    ASSERT_GE(document->blockCount(), 3);
    struct Line {
        const char* text;
        QRgb colour;
    } lines[] = {{"Bob entered the room.", Rgb(128, 0, 128)},
                 {"Bob's Destroyer was destroyed!", Rgb(255, 0, 0)},
                 {"Bob    caf\u00e9", Rgb(0, 0, 0)}};
    for (int i = 0; i < 3; ++i) {
        QTextBlock block = document->findBlockByNumber(i);
        EXPECT_EQ(block.text(), QString::fromUtf8(lines[i].text));
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::NextCharacter);
        EXPECT_EQ(cursor.charFormat().foreground().color().rgb(), lines[i].colour);
    }
}

// Chat from the room must not grow the log without end: past its bound the
// oldest lines go, and the lines kept keep their colours.
TEST_F(Window, TheLogKeepsOnlyItsMostRecentLines) {
    Launch("1 5 tag Ann");
    const int lines = LogView::kKeptLines + 10;
    for (int i = 0; i < lines; ++i) {
        dlg().AppendLog(i % 2 == 0 ? LOG_CHAT_OTHER : LOG_ROOM,
                        "line " + std::to_string(i) + "\r\n");
    }
    QTextDocument* document = session->window.Log()->document();
    EXPECT_EQ(document->blockCount(), LogView::kKeptLines + 1);  // and the empty last one
    EXPECT_EQ(document->firstBlock().text(), "line 10");
    QTextBlock last = document->lastBlock().previous();
    EXPECT_EQ(last.text(), QString("line %1").arg(lines - 1));
    QTextCursor cursor(last);
    cursor.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(cursor.charFormat().foreground().color().rgb(), Rgb(128, 0, 128));
}

// The menu bar's overflow icon is made only when drawn, and then it is the
// base style's own; every other icon comes from the base style at once.
TEST(WindowStyle, DrawsTheBaseStylesIcons) {
    WindowStyle style;
    for (QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ArrowDown}) {
        const QIcon icon = style.standardIcon(which);
        const QIcon base = style.baseStyle()->standardIcon(which);
        ASSERT_FALSE(icon.isNull()) << which;
        for (QSize size : {QSize(8, 16), QSize(16, 32)}) {
            EXPECT_EQ(icon.pixmap(size).toImage(), base.pixmap(size).toImage()) << which;
        }
    }
}

}  // namespace
}  // namespace ironwake
