#pragma once
// One board as the keyboard and a screen reader know it: a focusable widget
// laid over the board's grid on the surface. The mouse passes through it to
// the surface; the keys move the board's cell cursor and work the game's
// cell-level commands. It paints nothing until it has the focus.
#include <QWidget>
#include <optional>
#include <vector>

#include "engine/game_dlg.h"

namespace ironwake {

class BoardView : public QWidget {
    Q_OBJECT
public:
    using Board = CGameDlg::Board;

    BoardView(CGameDlg& dlg, Board board, QWidget* surface);

    CGameDlg& Dialog() const { return m_dlg; }
    Board Side() const { return m_board; }
    // The board's name and a cell's, as a screen reader reads them.
    QString BoardName() const;
    QString CellName(int column, int row) const;
    // A cell's rectangle in this widget's coordinates.
    QRect CellRect(int column, int row) const;
    // Tells a screen reader of a new name or cell, and of every cell whose
    // content changed on the board shown (a shot at it, a reveal), focused
    // or not.
    void AnnounceChanges();
    // Lies over the board's grid at `zoom` screen pixels per board pixel.
    void SetZoom(double zoom);

    // Pixels between the grid and the widget's edge, where the focus frame lies.
    static constexpr int kFrameMargin = 3;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void CursorMoved();
    void TellChangedCells(Cell focused);

    CGameDlg& m_dlg;
    Board m_board;
    double m_zoom = 1.0;
    QString m_announcedCellName;
    Cell m_announcedCell{-1, -1};
    // The cells' names as last told, and whose board they were.
    std::vector<QString> m_cellNames;
    std::vector<uint8_t> m_cellCodes;
    int m_cellNamesOf = -1;
};

// "C7": the column's letter and the row's number.
QString CellCoordinate(int column, int row);

}  // namespace ironwake
