/*
 * Presents a BoardView to assistive tools as a Qt accessible table whose cells are light
 * interfaces with no QObject of their own. Qt passes an object to the factory, which wraps a board
 * view in a table; the first valid child() call then builds the cells in one batch. Lookups by row
 * and column, by screen point and by focus all end in child(). Cells hold just their position and
 * the board, and read name, rectangle and focus from the view on each query, so no state here
 * needs refreshing after a shot.
 */
#include "platform/window/qt_accessible_board.h"

#include "platform/window/qt_board_view.h"

namespace ironwake {
namespace {

// Borrows the board through a raw pointer, which holds because the board's destructor deletes its
// cells. The constructor takes column before row, the reverse of cellAt().
class AccessibleCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    AccessibleCell(AccessibleBoard* board, int column, int row)
        : m_board(board), m_column(column), m_row(row) {}

    bool isValid() const override { return m_board->isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_board->window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return m_board; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? m_board->View()->CellName(m_column, m_row) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const BoardView* view = m_board->View();
        const QRect local = view->CellRect(m_column, m_row);
        // CellRect() is relative to the view, while accessibility expects screen coordinates.
        return QRect(view->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.focusable = true;
        const BoardView* view = m_board->View();
        const Cell at = view->Dialog().CellCursor(view->Side());
        // Both tests matter: each board keeps its own cursor, so without hasFocus() two cells
        // could claim the focus at once.
        state.focused = view->hasFocus() && at.column == m_column && at.row == m_row;
        state.invisible = !view->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return m_board; }

private:
    AccessibleBoard* m_board;
    int m_column;
    int m_row;
};

}  // namespace

AccessibleBoard::AccessibleBoard(BoardView* view) : QAccessibleWidget(view, QAccessible::Table) {}

AccessibleBoard::~AccessibleBoard() {
    // Deleting by id also frees the interface; a cell left registered would keep a dangling board
    // pointer.
    for (QAccessible::Id id : m_cells) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

BoardView* AccessibleBoard::View() const {
    // Holds because the constructor accepts nothing but a BoardView.
    return static_cast<BoardView*>(widget());
}

QString AccessibleBoard::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        return View()->BoardName();
    }
    return QAccessibleWidget::text(t);
}

int AccessibleBoard::columnCount() const {
    return View()->Dialog().GridSize();
}

int AccessibleBoard::rowCount() const {
    return View()->Dialog().GridSize();
}

int AccessibleBoard::childCount() const {
    return rowCount() * columnCount();
}

QAccessibleInterface* AccessibleBoard::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    // Filled once, row by row: with 10 columns, index 23 becomes column 3, row 2. Later calls rely
    // on the grid size staying the same.
    if (m_cells.empty()) {
        auto* self = const_cast<AccessibleBoard*>(this);
        for (int i = 0; i < childCount(); ++i) {
            m_cells.push_back(QAccessible::registerAccessibleInterface(
                new AccessibleCell(self, i % columnCount(), i / columnCount())));
        }
    }
    return QAccessible::accessibleInterface(m_cells[static_cast<size_t>(index)]);
}

// Gives -1 for every cell until child() has filled the list.
int AccessibleBoard::indexOfChild(const QAccessibleInterface* childCell) const {
    for (size_t i = 0; i < m_cells.size(); ++i) {
        if (QAccessible::accessibleInterface(m_cells[i]) == childCell) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QAccessibleInterface* AccessibleBoard::cellAt(int row, int column) const {
    // Checked per axis, since column 10 of row 0 would otherwise become index 10, a valid child
    // but the first cell of row 1.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return nullptr;
    }
    return child(row * columnCount() + column);
}

QAccessibleInterface* AccessibleBoard::childAt(int x, int y) const {
    const BoardView* view = View();
    const QPoint local = view->mapFromGlobal(QPoint(x, y));
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            // Asks the view for each rectangle instead of dividing, because zoom rounds every edge
            // and cells can differ in width by a pixel. A point on the frame margin matches none.
            if (view->CellRect(column, row).contains(local)) {
                return cellAt(row, column);
            }
        }
    }
    return nullptr;
}

QAccessibleInterface* AccessibleBoard::focusChild() const {
    const BoardView* view = View();
    if (!view->hasFocus()) {
        return nullptr;
    }
    const Cell at = view->Dialog().CellCursor(view->Side());
    return cellAt(at.row, at.column);
}

QString AccessibleBoard::columnDescription(int column) const {
    // Column 0 is "A" and 9 is "J"; with rowDescription() this matches the coordinate in the
    // cell's name.
    return QString(QChar(char16_t(u'A' + column)));
}

QString AccessibleBoard::rowDescription(int row) const {
    return QString::number(row + 1);
}

void* AccessibleBoard::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) {
        return static_cast<QAccessibleTableInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* AccessibleBoardFactory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<BoardView*>(object)) {
        return new AccessibleBoard(view);
    }
    // The game's window is a frame to a screen reader, not a plain panel.
    if (object != nullptr && object->inherits("ironwake::QtGameWindow")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    // Null tells Qt to try its other factories for this object.
    return nullptr;
}

}  // namespace ironwake
