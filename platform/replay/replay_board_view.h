#pragma once
// One player's board in the match viewer: its shots as the room saw them,
// and its fleet once revealed. For a screen reader a table of 10 by 10
// cells named "Board of NAME", each cell by its coordinate and what it shows.
#include <QAccessible>
#include <QWidget>

#include "replay/match_replay.h"

namespace ironwake {

class ReplayBoardView : public QWidget {
    Q_OBJECT
public:
    ReplayBoardView(const MatchReplay& replay, std::string name, QWidget* parent = nullptr);

    const std::string& Name() const { return m_name; }
    QString BoardName() const;
    QString CellName(int column, int row) const;
    QRect CellRect(int column, int row) const;
    QSize sizeHint() const override;
    // The step moved on: repaint, and tell a screen reader.
    void Refresh();

    static constexpr int kCell = 16;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The cell code the room has seen, and the ship revealed there (-1 none).
    uint8_t Code(int column, int row) const;
    int RevealedShip(int column, int row) const;

    const MatchReplay& m_replay;
    std::string m_name;
};

// The factory Qt asks for the boards' accessible tables.
QAccessibleInterface* AccessibleReplayBoardFactory(const QString& className, QObject* object);

}  // namespace ironwake
