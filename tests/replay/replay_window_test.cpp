/*
 * Drives the match viewer's window with key presses and slider moves over one recorded match, and
 * compares what it shows with the replay behind it. Each test starts with its own replay and a
 * window already on screen, since keys go to whichever widget has the focus. Where the expected
 * values are too many to write down, a second replay sought to the same step supplies them.
 */
#include "platform/replay/replay_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <fstream>
#include <sstream>

#include "platform/sodium/sodium_fair_play.h"
#include "protocol/catalogue.h"
#include "tests/support/qt_environment.h"

namespace ironwake {
namespace {

// Runs at static initialisation, before the tests start; the variable is there just to make the
// call happen, and googletest owns the object.
[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new testing::QtEnvironment);

// A match of three computer players as zorvex-host recorded it.
MatchRecord ThreePlayers() {
    std::ifstream in(REPLAY_FIXTURES "/three-players.record", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    std::optional<MatchRecord> record = ParseMatchRecord(text.str(), error);
    // ASSERT_TRUE returns without a value and cannot stand in a function that returns one, so a
    // failed parse is recorded here and an empty record goes back.
    EXPECT_TRUE(record) << error;
    return record.value_or(MatchRecord{});
}

int Count(const ReplayBoardView& board, const QString& what) {
    int n = 0;
    for (int i = 0; i < 100; ++i) {
        // Index 22 is column 2, row 2. The match is on the end of the name, so `what` brings its
        // leading space to match a whole word.
        n += board.CellName(i % 10, i / 10).endsWith(what) ? 1 : 0;
    }
    return n;
}

struct Viewer : ::testing::Test {
    Viewer() : replay(ThreePlayers(), SodiumFairPlay()), window(replay) {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void Press(Qt::Key key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
        }
    }
    static bool InstallFactory() {
        static const bool installed = [] {
            QAccessible::installFactory(AccessibleReplayBoardFactory);
            return true;
        }();
        return installed;
    }
    QString Status() const { return window.StatusLine()->text(); }
    size_t LogLines() const {
        const QString text = window.LogView()->toPlainText();
        // The last line has no newline after it: "a\nb" holds one and counts as 2. Empty text is
        // caught apart, or it would count as 1.
        return text.isEmpty() ? 0 : static_cast<size_t>(text.count('\n')) + 1;
    }

    // Keep this order: members are built from top to bottom and destroyed in reverse, so the
    // replay is there before the window made from it and outlives it.
    bool factory = InstallFactory();  // as the program does, before its window
    MatchReplay replay;
    ReplayWindow window;
};

TEST_F(Viewer, StepsThroughAThreePlayerMatchByKeys) {
    ASSERT_EQ(window.BoardViews().size(), 3u);
    const size_t end = replay.MatchSize();
    EXPECT_EQ(Status(), QString("Move 0 of %1").arg(end));
    for (const ReplayBoardView* board : window.BoardViews()) {
        EXPECT_EQ(Count(*board, " unknown"), 100) << board->BoardName().toStdString();
    }

    // To the first shot and its answer, one move at a time.
    size_t fire = 0;
    while (Field(replay.Record().events[fire].text, 0) != "fire") {
        ++fire;
    }
    window.BoardViews()[0]->setFocus();
    // Step n has applied the first n events, so an event at index 12 shows after 13 presses.
    Press(Qt::Key_Right, static_cast<int>(fire) + 1);
    EXPECT_EQ(window.Step(), fire + 1);
    EXPECT_TRUE(Status().startsWith(QString("Move %1 of %2: ").arg(fire + 1).arg(end)));
    EXPECT_TRUE(Status().contains(" fired at ")) << Status().toStdString();
    Press(Qt::Key_Right);
    EXPECT_TRUE(Status().contains(" answered: a ")) << Status().toStdString();
    int marks = 0;
    for (const ReplayBoardView* board : window.BoardViews()) {
        marks += 100 - Count(*board, " unknown");
    }
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(window.Slider()->value(), static_cast<int>(fire) + 2);

    // End: every fleet revealed and drawn, the verdicts in the log.
    Press(Qt::Key_End);
    EXPECT_EQ(window.Step(), end);
    EXPECT_TRUE(Status().endsWith("The end of the match.")) << Status().toStdString();
    for (const ReplayBoardView* board : window.BoardViews()) {
        EXPECT_EQ(Count(*board, " unknown"), 0) << board->BoardName().toStdString();
        EXPECT_GT(Count(*board, " sunk"), 0);
    }
    const QString log = window.LogView()->toPlainText();
    EXPECT_EQ(log.count(" played fair: "), 3) << log.toStdString();
    Press(Qt::Key_Right);
    EXPECT_EQ(window.Step(), end);

    // Back one move shows what a fresh replay to that move shows.
    Press(Qt::Key_Left);
    MatchReplay fresh(ThreePlayers(), SodiumFairPlay());
    // This replay never went past the move before the end, so anything the window kept from the
    // end when stepping back would show as a difference.
    fresh.Seek(end - 1);
    for (const ReplayBoardView* board : window.BoardViews()) {
        ReplayBoardView same(fresh, board->Name());
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(board->CellName(i % 10, i / 10), same.CellName(i % 10, i / 10));
        }
    }
    EXPECT_EQ(LogLines(), fresh.Log().size());

    Press(Qt::Key_Home);
    EXPECT_EQ(window.Step(), 0u);
    fresh.Seek(0);
    EXPECT_EQ(LogLines(), fresh.Log().size());
}

TEST_F(Viewer, TheSliderStepsTooAndTheBoardsAreNamedForAScreenReader) {
    window.Slider()->setFocus();
    window.Slider()->setValue(40);
    EXPECT_EQ(window.Step(), 40u);
    EXPECT_TRUE(Status().startsWith("Move 40 of "));
    Press(Qt::Key_Right);  // the window's key, not the slider's own step
    EXPECT_EQ(window.Step(), 41u);
    EXPECT_EQ(window.Slider()->value(), 41);

    std::vector<QString> names;
    for (ReplayBoardView* board : window.BoardViews()) {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(board);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->role(), QAccessible::Table);
        names.push_back(table->text(QAccessible::Name));
        ASSERT_EQ(table->childCount(), 100);
        // Children run row by row: 22 is row 2, column 2 counted from zero, so column C and row 3.
        EXPECT_TRUE(table->child(22)->text(QAccessible::Name).startsWith("C3 "));
        EXPECT_NE(table->tableInterface(), nullptr);
    }
    EXPECT_EQ(names, (std::vector<QString>{"Board of Ann", "Board of Cat", "Board of Bob"}));
    EXPECT_EQ(window.LogView()->accessibleName(), "Log");
    EXPECT_EQ(window.Slider()->accessibleName(), "Step");
}

}  // namespace
}  // namespace ironwake
