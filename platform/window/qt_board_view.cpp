#include "platform/window/qt_board_view.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "protocol/cp1252.h"

namespace ironwake {
namespace {

using Key = CGameDlg::BoardKey;

// What a cell shows, as words: the own board shows the fleet, hit or not; a
// target only what was learnt of it, and at the end the fleet it revealed.
QString CellContent(const CGameDlg& dlg, CGameDlg::Board board, int column, int row) {
    const bool own = board == CGameDlg::Board::Own;
    const int position = own ? dlg.OwnPosition() : dlg.Players().Selection();
    if (!BoardStore::Contains(position, row, column)) {
        return own ? QStringLiteral("water") : QStringLiteral("unknown");
    }
    const uint8_t code = dlg.Boards().Cell(position, row, column);
    int ship = dlg.ShipAt(board, {row, column});
    for (int i = 0; own && ship < 0 && i < kShipCount; ++i) {
        ship = kShipTable[static_cast<size_t>(i)].cellCode == code ? i : ship;
    }
    QString whose;
    if (ship >= 0) {
        const QString name = QString::fromLatin1(kShipTable[static_cast<size_t>(ship)].name);
        whose = own ? QStringLiteral("your ") + name
                    : QString::fromStdString(Cp1252ToUtf8(dlg.Players().Text(position))) +
                          QStringLiteral("'s ") + name;
    }
    const auto with = [&whose](const QString& result) {
        return whose.isEmpty() ? result : whose + QStringLiteral(", ") + result;
    };
    switch (code) {
        case CELL_MISS:
            return QStringLiteral("miss");
        case CELL_HIT:
            return with(QStringLiteral("hit"));
        case CELL_WRECK:
            return with(QStringLiteral("sunk"));
        default:
            break;
    }
    if (!whose.isEmpty()) {
        return whose;
    }
    // A revealed fleet shows where there is only water.
    if (own || dlg.RevealedFleetAt(position) != nullptr) {
        return QStringLiteral("water");
    }
    return QStringLiteral("unknown");
}

// Two lines, black and white, so one of them stands out on any colour.
void DrawTwoToneFrame(QPainter& painter, const QRect& outer) {
    painter.setPen(Qt::NoPen);
    // Three nested rings of one pixel, together as wide as kFrameMargin, so the frame round the
    // whole widget stays off the grid.
    const QColor tones[] = {Qt::black, Qt::white, Qt::black};
    QRect ring = outer;
    for (const QColor& tone : tones) {
        painter.setBrush(tone);
        painter.drawRect(QRect(ring.left(), ring.top(), ring.width(), 1));
        painter.drawRect(QRect(ring.left(), ring.bottom(), ring.width(), 1));
        painter.drawRect(QRect(ring.left(), ring.top(), 1, ring.height()));
        painter.drawRect(QRect(ring.right(), ring.top(), 1, ring.height()));
        ring.adjust(1, 1, -1, -1);
    }
}

}  // namespace

// Both arguments count from 0, so column 0, row 9 gives "A10".
QString CellCoordinate(int column, int row) {
    return QChar(char16_t(u'A' + column)) + QString::number(row + 1);
}

BoardView::BoardView(CGameDlg& dlg, Board board, QWidget* surface)
    : QWidget(surface), m_dlg(dlg), m_board(board) {
    // The mouse works the surface as before; only the keys come here.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Focus comes by the Tab key and not by a click, in keeping with the mouse passing through.
    setFocusPolicy(Qt::TabFocus);
    SetZoom(1.0);
    setAccessibleName(BoardName());
}

namespace {

// Rounds as BoardSurface::FromBoard does, so the view's edges agree with the surface's own
// conversion.
int AtZoom(int coordinate, double zoom) {
    return static_cast<int>(std::lround(coordinate * zoom));
}

}  // namespace

// The grid starts one cell in from the left and the top. Both edges are rounded before the size is
// taken: with cells of 25, a grid of 10 and zoom 1.5, the own grid runs from 38 to 413, so the
// widget starts at 35 and is 381 wide with its margins.
void BoardView::SetZoom(double zoom) {
    m_zoom = zoom;
    const int cell = m_dlg.CellSize();
    const int left = cell + (m_board == Board::Target ? CGameDlg::TARGET_OFFSET_X : 0);
    const int side = cell * m_dlg.GridSize();
    const int x = AtZoom(left, zoom);
    const int y = AtZoom(cell, zoom);
    setGeometry(x - kFrameMargin, y - kFrameMargin,
                AtZoom(left + side, zoom) - x + 2 * kFrameMargin,
                AtZoom(cell + side, zoom) - y + 2 * kFrameMargin);
    update();
}

QString BoardView::BoardName() const {
    if (m_board == Board::Own) {
        return QStringLiteral("Your fleet");
    }
    const int selected = m_dlg.Players().Selection();
    // The own entry, selected by the start, is nobody to fire at.
    const bool own = m_dlg.RosterSet() && selected == m_dlg.OwnPosition();
    if (!m_dlg.Players().Has(selected) || own) {
        return QStringLiteral("Target: nobody selected");
    }
    return QStringLiteral("Target: ") +
           QString::fromStdString(Cp1252ToUtf8(m_dlg.Players().Text(selected)));
}

QString BoardView::CellName(int column, int row) const {
    return CellCoordinate(column, row) + QChar(' ') + CellContent(m_dlg, m_board, column, row);
}

QRect BoardView::CellRect(int column, int row) const {
    // Each edge rounded from board pixels, as the frame's cells are.
    const int cell = m_dlg.CellSize();
    const int left = cell + (m_board == Board::Target ? CGameDlg::TARGET_OFFSET_X : 0);
    // Widths are differences of rounded edges, so neighbouring cells meet without gap or overlap.
    // With cells of 25 at zoom 1.5, column 0 of the own board is 75 - 38 = 37 wide and column 1 is
    // 113 - 75 = 38.
    const auto edge = [this](int coordinate) { return AtZoom(coordinate, m_zoom); };
    const int x = edge(left + cell * column) - edge(left);
    const int y = edge(cell + cell * row) - edge(cell);
    return QRect(kFrameMargin + x, kFrameMargin + y,
                 edge(left + cell * (column + 1)) - edge(left + cell * column),
                 edge(cell * (row + 2)) - edge(cell * (row + 1)));
}

void BoardView::paintEvent(QPaintEvent*) {
    if (!hasFocus()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawTwoToneFrame(painter, rect());
    const Cell at = m_dlg.CellCursor(m_board);
    const QRect cell = CellRect(at.column, at.row);
    DrawTwoToneFrame(painter, cell);
    // Where a press would fire, the aim shows as a ring, as the pointer's would.
    if (m_board == Board::Target && m_dlg.OnSetCursor()) {
        const QRect ring = cell.adjusted(4, 4, -4, -4);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 3));
        painter.drawEllipse(ring);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawEllipse(ring);
    }
}

void BoardView::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool repeat = event->isAutoRepeat();
    const int key = event->key();
    std::optional<Key> command;
    switch (key) {
        case Qt::Key_Left:
            command = Key::Left;
            break;
        case Qt::Key_Right:
            command = Key::Right;
            break;
        case Qt::Key_Up:
            command = Key::Up;
            break;
        case Qt::Key_Down:
            command = Key::Down;
            break;
        case Qt::Key_Home:
            command = control ? Key::First : Key::RowStart;
            break;
        case Qt::Key_End:
            command = control ? Key::Last : Key::RowEnd;
            break;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            command = Key::Press;
            break;
        case Qt::Key_R:
        case Qt::Key_Menu:
            command = Key::Turn;
            break;
        case Qt::Key_Escape:
            // With no ship held, Escape stays without a command and goes on to the base class, so
            // the window can still use it.
            if (m_dlg.HoldsShip()) {
                command = Key::PutBack;
            }
            break;
        default:
            break;
    }
    const bool pickUp = m_board == Board::Own && key >= Qt::Key_1 && key <= Qt::Key_5 && !control;
    // A held key repeats; a button does not.
    const bool once = pickUp || command == Key::Press || command == Key::Turn;
    if (!command && !pickUp) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted before the repeat check, so the repeats of a held Space or R are swallowed here and
    // do not reach the parent.
    event->accept();
    if (once && repeat) {
        return;
    }
    if (pickUp) {
        // Keys 1 to 5 become indices 0 to 4.
        m_dlg.PickUpShipByKey(key - Qt::Key_1);
    } else {
        m_dlg.OnBoardKey(m_board, *command);
    }
    CursorMoved();
}

void BoardView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The pointer goes where the cursor is: the target's aim shows at once.
    // The cell is told after the board's own focus event, so a screen
    // reader ends on the cell: until then it counts as told.
    m_announcedCell = m_dlg.CellCursor(m_board);
    m_dlg.MoveCellCursor(m_board, m_announcedCell);
    update();
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_announcedCell = Cell{-1, -1};
            AnnounceChanges();
        },
        Qt::QueuedConnection);
}

void BoardView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Needed to take the frames off again, as paintEvent draws nothing without the focus.
    update();
}

void BoardView::CursorMoved() {
    update();
    AnnounceChanges();
}

void BoardView::AnnounceChanges() {
    const QString name = BoardName();
    if (name != accessibleName()) {
        setAccessibleName(name);
    }
    const Cell at = m_dlg.CellCursor(m_board);
    TellChangedCells(at);
    if (!hasFocus()) {
        return;
    }
    QAccessibleInterface* self = QAccessible::queryAccessibleInterface(this);
    QAccessibleInterface* cell =
        self != nullptr ? self->child(at.row * m_dlg.GridSize() + at.column) : nullptr;
    if (cell == nullptr) {
        return;
    }
    // A new cell is focused; the same cell with a new content (a shot's
    // result) is renamed.
    const QString cellName = CellName(at.column, at.row);
    if (at != m_announcedCell) {
        QAccessibleEvent focus(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    } else if (cellName != m_announcedCellName) {
        QAccessibleEvent renamed(cell, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
    m_announcedCell = at;
    m_announcedCellName = cellName;
}

void BoardView::TellChangedCells(Cell focused) {
    const int side = m_dlg.GridSize();
    const int shown = m_board == Board::Own ? m_dlg.OwnPosition() : m_dlg.Players().Selection();
    // The names change only with the cells' codes, the board shown or a
    // reveal: the names are made again only then, not at every repaint.
    std::vector<uint8_t> codes;
    codes.reserve(static_cast<size_t>(side * side) + 1);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            codes.push_back(BoardStore::Contains(shown, row, column)
                                ? m_dlg.Boards().Cell(shown, row, column)
                                : uint8_t{0xFF});
        }
    }
    codes.push_back(m_dlg.RevealedFleetAt(shown) != nullptr ? 1 : 0);
    if (codes == m_cellCodes && shown == m_cellNamesOf) {
        return;
    }
    m_cellCodes = std::move(codes);
    std::vector<QString> names;
    names.reserve(static_cast<size_t>(side * side));
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            names.push_back(CellName(column, row));
        }
    }
    // Another player's board chosen is told by the table's new name; the
    // focused cell by the focus's own events.
    if (shown == m_cellNamesOf && names.size() == m_cellNames.size()) {
        QAccessibleInterface* self = QAccessible::queryAccessibleInterface(this);
        for (size_t i = 0; self != nullptr && i < names.size(); ++i) {
            const int column = static_cast<int>(i) % side;
            const int row = static_cast<int>(i) / side;
            const bool cursor = hasFocus() && focused == Cell{row, column};
            if (names[i] == m_cellNames[i] || cursor) {
                continue;
            }
            if (QAccessibleInterface* cell = self->child(static_cast<int>(i))) {
                QAccessibleEvent renamed(cell, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&renamed);
            }
        }
    }
    m_cellNames = std::move(names);
    m_cellNamesOf = shown;
}

}  // namespace ironwake
