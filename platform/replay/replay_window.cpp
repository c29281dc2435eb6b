/*
 * Loads a match record, replays it and shows it in a window of boards, log and slider. RunReplay
 * reads and checks the record before any Qt application exists, then runs the window until it
 * closes. Slider and keys both lead to ShowStep, which moves the shared replay and calls Refresh;
 * Refresh brings every widget into line with the replay's position. The boards read the same
 * replay object, so it must be moved before they are refreshed.
 */
#include "platform/replay/replay_window.h"

#include <QAccessible>
#include <QApplication>
#include <QGridLayout>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/sodium/sodium_fair_play.h"
#include "protocol/cp1252.h"

namespace ironwake {
namespace {

// For text in the game's own encoding: roster names, the game's status and log lines.
QString FromCp1252(const std::string& bytes) {
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

// The lowest byte is red, the third blue.
QColor LogColour(ColorRef colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Boards side by side, as many a row as fit a wide screen.
constexpr int kBoardsPerRow = 5;

}  // namespace

ReplayWindow::ReplayWindow(MatchReplay& replay, QWidget* parent)
    : QWidget(parent), m_replay(replay) {
    setWindowTitle(QStringLiteral("Ironwake replay"));
    auto* layout = new QVBoxLayout(this);
    m_status = new QLabel(this);
    m_turn = new QLabel(this);
    layout->addWidget(m_status);
    layout->addWidget(m_turn);

    auto* boards = new QWidget;
    auto* grid = new QGridLayout(boards);
    const std::vector<std::string>& roster = m_replay.Roster();
    for (size_t i = 0; i < roster.size(); ++i) {
        auto* name = new QLabel(FromCp1252(roster[i]), boards);
        auto* view = new ReplayBoardView(m_replay, roster[i], boards);
        // Each row of boards takes two grid rows, the name above its board. Player 7 gets 7 / 5 *
        // 2 = row 2 and column 2, with the board in row 3.
        const int row = static_cast<int>(i) / kBoardsPerRow * 2;
        const int column = static_cast<int>(i) % kBoardsPerRow;
        grid->addWidget(name, row, column);
        grid->addWidget(view, row + 1, column);
        m_boards.push_back(view);
    }
    auto* scroll = new QScrollArea(this);
    // The scroll area takes ownership of the boards' container, which was created without a
    // parent.
    scroll->setWidget(boards);
    scroll->setWidgetResizable(true);
    // Rows are rounded up and at most two count towards the minimum size; the rest are scrolled
    // to. Seven players give (7 + 4) / 5 = 2 rows, so at least 950 by 400 pixels.
    const int shownRows =
        std::min<int>(2, (static_cast<int>(roster.size()) + kBoardsPerRow - 1) / kBoardsPerRow);
    scroll->setMinimumSize(
        std::min<int>(kBoardsPerRow, std::max<int>(1, static_cast<int>(roster.size()))) * 190,
        std::max(1, shownRows) * 200);
    layout->addWidget(scroll, 1);

    m_log = new QTextEdit(this);
    m_log->setReadOnly(true);
    m_log->setAccessibleName(QStringLiteral("Log"));
    m_log->setMinimumHeight(140);
    layout->addWidget(m_log);

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setAccessibleName(QStringLiteral("Step"));
    // A position counts the events already played, so both 0 and the full size are valid: a match
    // of 40 events has 41 positions.
    m_slider->setRange(0, static_cast<int>(m_replay.MatchSize()));
    m_slider->setPageStep(10);
    layout->addWidget(m_slider);
    connect(m_slider, &QSlider::valueChanged, this,
            [this](int value) { ShowStep(static_cast<size_t>(value)); });

    // The same keys wherever the focus is, the slider's and the boards' alike.
    auto key = [this](QKeySequence sequence, auto to) {
        auto* shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, [this, to] {
            const size_t end = m_replay.MatchSize();
            ShowStep(std::min(end, to(Step(), end)));
        });
    };
    // May go one past the end; the std::min in the shared handler brings it back.
    key(Qt::Key_Right, [](size_t at, size_t) { return at + 1; });
    // Positions are unsigned, so stepping back from 0 would wrap round to a huge value and land at
    // the end.
    key(Qt::Key_Left, [](size_t at, size_t) { return at == 0 ? 0 : at - 1; });
    key(Qt::Key_Home, [](size_t, size_t) { return size_t{0}; });
    key(Qt::Key_End, [](size_t, size_t end) { return end; });
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    // Called directly, because ShowStep does nothing when the position is unchanged. It must come
    // last, as it uses all the widgets made above.
    Refresh();
}

void ReplayWindow::ShowStep(size_t position) {
    position = std::min(position, m_replay.MatchSize());
    if (position == m_replay.Position()) {
        return;
    }
    // SIZE_MAX is above any log size, so Refresh clears the log view and fills it from the first
    // line.
    if (position < m_replay.Position()) {
        m_logShown = SIZE_MAX;  // the log starts again
    }
    m_replay.Seek(position);
    Refresh();
}

void ReplayWindow::Refresh() {
    const size_t at = m_replay.Position();
    const size_t end = m_replay.MatchSize();
    QString status = QStringLiteral("Move %1 of %2").arg(at).arg(end);
    // Position `at` is the state after event at - 1, so that is the move described; at position 0
    // nothing has been played. A full stop is added only where the description lacks one.
    if (at > 0) {
        const QString move = QString::fromStdString(m_replay.Describe(at - 1));
        status += QStringLiteral(": ") + move + (move.endsWith('.') ? "" : ".");
    }
    if (at == end) {
        status += QStringLiteral(" The end of the match.");
    }
    m_status->setText(status);
    m_status->setAccessibleName(status);
    const QString turn = FromCp1252(m_replay.Game().Status());
    m_turn->setText(turn);
    m_turn->setAccessibleName(turn);
    {
        // Setting the value would otherwise emit valueChanged and call ShowStep again from within
        // the refresh.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(static_cast<int>(at));
    }
    const std::vector<LoggedLine>& log = m_replay.Log();
    if (m_logShown > log.size()) {
        m_log->clear();
        m_logShown = 0;
    }
    // Going forward appends only the lines not shown yet. The colour is set first because append
    // uses the current one.
    for (; m_logShown < log.size(); ++m_logShown) {
        m_log->setTextColor(LogColour(log[m_logShown].colour));
        m_log->append(FromCp1252(log[m_logShown].text));
    }
    for (ReplayBoardView* board : m_boards) {
        board->Refresh();
    }
    // The keyboard focus is usually elsewhere, so the new status text is reported as a name change
    // of its label.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(m_status, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

int RunReplay(int argc, char** argv, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ironwake: %s: cannot be read: %s\n", path.c_str(),
                     std::strerror(errno));
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    std::optional<MatchRecord> record = ParseMatchRecord(text.str(), error);
    if (!record) {
        std::fprintf(stderr, "ironwake: %s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    // Without libsodium the fleets are not shown; the moves still are.
    IFairPlayCrypto* crypto = SodiumFairPlayCrypto::Available() ? SodiumFairPlay() : nullptr;
    MatchReplay replay(std::move(*record), crypto);
    // Without a roster there are no boards to lay out, so this ends with the same status as an
    // unreadable record.
    if (replay.Roster().empty()) {
        std::fprintf(stderr,
                     "ironwake: %s: the record holds no match: no \"start\" of the owner's "
                     "set a roster\n",
                     path.c_str());
        return 2;
    }
    // QApplication keeps references to these for its whole life, hence static. Only the program
    // name is passed on, so Qt does not see the other arguments.
    static int qtArgc = 1;
    static char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    QApplication application(qtArgc, qtArgv);
    // Installed before the window is shown, so that the boards get their table interface when Qt
    // first asks. The replay is declared before the window and so outlives it.
    QAccessible::installFactory(AccessibleReplayBoardFactory);
    ReplayWindow window(replay);
    window.show();
    return application.exec();
}

}  // namespace ironwake
