#include "engine/game_dlg.h"
#include "res/resource_ids.h"

namespace ironwake {
namespace {

// The bottom of the client area holds the log, the list and the chat line.
constexpr int32_t kControlsHeight = 140;
constexpr Rect kStatusLine = {0, 185, 0, 205};

struct GridLayout {
    int32_t cell;
    int32_t size;
    int32_t offsetX;

    // A margin of one cell lies left of and above the grid. With cell 20 and offset 0, row 0 and
    // column 2 give left 60, top 20, right 80, bottom 40.
    Rect CellRect(int row, int column) const {
        int32_t left = cell * (column + 1) + offsetX;
        int32_t top = cell * (row + 1);
        return {left, top, left + cell, top + cell};
    }
};

void DrawMarks(ICanvas& canvas, const GridLayout& grid, const BoardStore& boards, int position,
               const CGameDlg::MarkPictures& marks) {
    for (int row = 0; row < grid.size; ++row) {
        for (int column = 0; column < grid.size; ++column) {
            // The store answers water outside its 50 boards, so any position is safe.
            int picture = marks.For(boards.Cell(position, row, column));
            // Picture 0 means no mark, and whatever was drawn under the cell stays.
            if (picture != 0) {
                Rect rc = grid.CellRect(row, column);
                canvas.CopyPicture(picture, rc.left, rc.top, grid.cell, grid.cell,
                                   CopyMode::Opaque);
            }
        }
    }
}

}  // namespace

void CGameDlg::SetCoordinatesOn(bool on) {
    m_coordinates = on;
    m_platform.CheckMenuItem(ID_OPTIONS_COORDINATES, on);
    Repaint();
}

void CGameDlg::OnCoordinatesOn() {
    SetCoordinatesOn(!m_coordinates);
}

// In the band of one cell above each grid and left of it: "A" to "J" over
// the columns, "1" to "10" beside the rows.
void CGameDlg::DrawCoordinates(ICanvas& canvas) const {
    const int32_t cell = m_match.State().m_nCellSize;
    for (int32_t offset : {int32_t{0}, TARGET_OFFSET_X}) {
        for (int32_t k = 0; k < m_match.State().m_nGridSize; ++k) {
            const int32_t at = cell * (k + 1);
            canvas.DrawCentredText({offset + at, 0, offset + at + cell, cell},
                                   std::string(1, static_cast<char>('A' + k)), CLR_STATUS_TEXT);
            canvas.DrawCentredText({offset, at, offset + cell, at + cell}, std::to_string(k + 1),
                                   CLR_STATUS_TEXT);
        }
    }
}

void CGameDlg::OnPaint(ICanvas& canvas, int width, int height, bool iconic) const {
    if (iconic) {
        canvas.FillButtonFace({0, 0, width, height});
        canvas.DrawIcon((width - canvas.IconWidth() + 1) / 2,
                        (height - canvas.IconHeight() + 1) / 2);
        return;
    }

    canvas.FillButtonFace({0, 0, width, height});
    bool othersTurn =
        m_match.State().m_bBattleOn && m_match.State().m_nTurn != m_match.State().m_nOwnIndex;
    canvas.FillSolid({0, -kControlsHeight, width, height - kControlsHeight},
                     othersTurn ? CLR_SEA_DARK : CLR_SEA);

    Rect status = kStatusLine;
    status.right = width;
    canvas.DrawCentredText(status, m_match.State().m_strStatus, CLR_STATUS_TEXT);

    const GridLayout own{m_match.State().m_nCellSize, m_match.State().m_nGridSize, 0};
    const GridLayout target{m_match.State().m_nCellSize, m_match.State().m_nGridSize,
                            TARGET_OFFSET_X};
    for (int row = 0; row < m_match.State().m_nGridSize; ++row) {
        for (int column = 0; column < m_match.State().m_nGridSize; ++column) {
            Rect rc = own.CellRect(row, column);
            canvas.FillSolid(rc, CLR_SEA);
            canvas.Draw3dRect(rc, CLR_OWN_BEVEL_LIGHT, CLR_BEVEL_DARK);
        }
    }
    for (int row = 0; row < m_match.State().m_nGridSize; ++row) {
        for (int column = 0; column < m_match.State().m_nGridSize; ++column) {
            Rect rc = target.CellRect(row, column);
            canvas.FillSolid(rc, CLR_SEA);
            if (m_match.State().m_bTargetBlocked) {
                canvas.FillSolid(rc, CLR_SEA_DARK);
                canvas.Draw3dRect(rc, CLR_TARGET_BEVEL_LIGHT, CLR_TARGET_BEVEL_DARK_BLOCKED);
            } else {
                canvas.Draw3dRect(rc, CLR_TARGET_BEVEL_LIGHT, CLR_BEVEL_DARK);
            }
        }
    }

    if (m_match.State().m_bRosterSet) {
        for (const ShipSlot& ship : m_match.State().m_ships) {
            if (ship.bmp != 0) {
                canvas.CopyPicture(ship.bmp, ship.rcShip.left, ship.rcShip.top, kShipCopySize,
                                   kShipCopySize, ship.bDragging ? CopyMode::Or : CopyMode::Opaque);
            }
        }
    }

    if (m_coordinates) {
        DrawCoordinates(canvas);
    }

    const MarkPictures marks = Marks();
    DrawMarks(canvas, own, m_match.State().m_boards, m_match.State().m_nOwnIndex, marks);
    int selected = m_match.Players().Selection();
    if (selected >= 0) {
        DrawRevealedShips(canvas, selected);
        DrawMarks(canvas, target, m_match.State().m_boards, selected, marks);
    }
}

}  // namespace ironwake
