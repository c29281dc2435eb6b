#pragma once
// ironwake --replay: a match record stepped through a move at a time, every
// player's board as the room had seen it at that moment, the game's log up
// to it, and the fleets revealed at the end. Left and Right step, Home and
// End go to the beginning and the end, and so does the slider.
#include <QLabel>
#include <QSlider>
#include <QTextEdit>
#include <QWidget>
#include <vector>

#include "platform/replay/replay_board_view.h"
#include "replay/match_replay.h"

namespace ironwake {

class ReplayWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReplayWindow(MatchReplay& replay, QWidget* parent = nullptr);

    // Shows the match after `position` events, 0 to the match's size.
    void ShowStep(size_t position);
    size_t Step() const { return m_replay.Position(); }
    QLabel* StatusLine() const { return m_status; }
    QSlider* Slider() const { return m_slider; }
    const std::vector<ReplayBoardView*>& BoardViews() const { return m_boards; }
    QTextEdit* LogView() const { return m_log; }

private:
    void Refresh();

    MatchReplay& m_replay;
    QLabel* m_status;
    QLabel* m_turn;
    QSlider* m_slider;
    QTextEdit* m_log;
    std::vector<ReplayBoardView*> m_boards;
    size_t m_logShown = 0;
};

// Opens the record at `path` in the viewer and runs until it is closed; the
// exit status, 2 with the reason on standard error when it cannot be read.
int RunReplay(int argc, char** argv, const std::string& path);

}  // namespace ironwake
