/*
 * Draws one player's board from the replay and describes the same squares to a screen reader. The
 * view keeps no copy of the board: painting and cell names both ask the replay for marks and the
 * revealed fleet, so a step needs only Refresh, which requests a repaint and announces changed
 * data. The factory gives Qt a table interface for a view; the table makes its cell interfaces on
 * first need and turns child indexes, screen points and row and column pairs into squares of the
 * view. The replay is held by reference and must outlive the view.
 */
#include "platform/replay/replay_board_view.h"

#include <QAccessibleWidget>
#include <QPainter>

#include "engine/ui/log_palette.h"
#include "model/ship_table.h"
#include "platform/media/resource_loader.h"
#include "protocol/cp1252.h"
#include "res/resource_ids.h"

namespace ironwake {
namespace {

// Red sits in the lowest byte and blue in the third, the reverse of the usual RGB hex order:
// 0x00FF8000 gives red 0, green 128, blue 255.
QColor ColourOf(ColorRef colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

constexpr int kGrid = 10;
// Pixels kept free on every side of the squares, so that the focus frame does not lie under them.
constexpr int kMargin = 3;

class ReplayBoardTable;

// One square as a table cell. It has no QObject behind it, so Qt knows it by the id under which
// the table registers it. Text and rectangle are asked of the view on each call, so a cell stays
// correct when the replay moves.
class ReplayCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    ReplayCell(QAccessibleInterface* table, ReplayBoardView* view, int column, int row)
        : m_table(table), m_view(view), m_column(column), m_row(row) {}
    // A cell is only as valid as its table, which in turn depends on the widget still existing.
    bool isValid() const override { return m_table->isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_table->window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return m_table; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? m_view->CellName(m_column, m_row) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Accessibility rectangles are in screen coordinates, whereas CellRect is relative to the
    // widget.
    QRect rect() const override {
        const QRect local = m_view->CellRect(m_column, m_row);
        return QRect(m_view->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !m_view->isVisible();
        return state;
    }
    // The cell interface is a second base class, so the cast must adjust the pointer before it
    // becomes a void pointer; returning plain `this` would give the wrong address.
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
    QAccessibleInterface* table() const override { return m_table; }

private:
    QAccessibleInterface* m_table;
    ReplayBoardView* m_view;
    int m_column;
    int m_row;
};

// The board as a table of 100 direct children numbered row by row: index 37 is column 7, row 3,
// which the view names H4.
class ReplayBoardTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ReplayBoardTable(ReplayBoardView* view)
        : QAccessibleWidget(view, QAccessible::Table) {}
    // The cells were registered with Qt under ids of their own and hold a plain pointer to this
    // table, so they have to go when it does.
    ~ReplayBoardTable() override {
        for (QAccessible::Id id : m_cells) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
    ReplayBoardView* View() const { return static_cast<ReplayBoardView*>(widget()); }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? View()->BoardName() : QAccessibleWidget::text(t);
    }
    int childCount() const override { return kGrid * kGrid; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // All the cells are made together at the first request, so a board that is never inspected
        // costs nothing. Later calls find them by id and return the same objects, which
        // indexOfChild relies on when it compares pointers.
        if (m_cells.empty()) {
            auto* self = const_cast<ReplayBoardTable*>(this);
            for (int i = 0; i < childCount(); ++i) {
                m_cells.push_back(QAccessible::registerAccessibleInterface(
                    new ReplayCell(self, View(), i % kGrid, i / kGrid)));
            }
        }
        return QAccessible::accessibleInterface(m_cells[static_cast<size_t>(index)]);
    }
    // Gives -1 for a foreign interface, and for any interface while no cells have been made yet.
    int indexOfChild(const QAccessibleInterface* cell) const override {
        for (size_t i = 0; i < m_cells.size(); ++i) {
            if (QAccessible::accessibleInterface(m_cells[i]) == cell) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // The point comes in screen coordinates. One in the margin lies in no square and gives null.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = View()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i) {
            if (View()->CellRect(i % kGrid, i / kGrid).contains(local)) {
                return child(i);
            }
        }
        return nullptr;
    }
    // The widget's own interfaces must stay reachable, so anything but the table request goes on
    // to the base class.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Takes the row first, unlike the view's methods, which take the column first. The range is
    // checked here because column 10 of row 0 would otherwise pass as index 10, the first square
    // of row 1.
    QAccessibleInterface* cellAt(int row, int column) const override {
        return row < 0 || row >= kGrid || column < 0 || column >= kGrid
                   ? nullptr
                   : child(row * kGrid + column);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    // Columns are lettered from A and rows numbered from 1, matching the coordinates in CellName.
    QString columnDescription(int column) const override {
        return QString(QChar(char16_t(u'A' + column)));
    }
    QString rowDescription(int row) const override { return QString::number(row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return kGrid; }
    int rowCount() const override { return kGrid; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    mutable std::vector<QAccessible::Id> m_cells;
};

}  // namespace

// BoardName reads m_name, not the parameter, which has been moved from by the time the body runs.
// Strong focus lets a board be reached by Tab as well as by a click.
ReplayBoardView::ReplayBoardView(const MatchReplay& replay, std::string name, QWidget* parent)
    : QWidget(parent), m_replay(replay), m_name(std::move(name)) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(BoardName());
}

// The name is kept in its Windows-1252 bytes, because it is also the key for finding the player
// and the fleet; only the text shown is converted.
QString ReplayBoardView::BoardName() const {
    return QStringLiteral("Board of ") + QString::fromStdString(Cp1252ToUtf8(m_name));
}

// With 16-pixel squares this is 10 * 16 + 2 * 3 = 166 pixels each way.
QSize ReplayBoardView::sizeHint() const {
    return QSize(kGrid * kCell + 2 * kMargin, kGrid * kCell + 2 * kMargin);
}

// Painting, hit testing and the accessible rectangles share this geometry. Column 2, row 1 starts
// at x = 3 + 32 = 35 and y = 3 + 16 = 19.
QRect ReplayBoardView::CellRect(int column, int row) const {
    return QRect(kMargin + column * kCell, kMargin + row * kCell, kCell, kCell);
}

// The player's position is looked up by name on each call, so none is kept that a seek could make
// stale. A name not found, or found beyond the roster, reads as water instead of indexing a board.
// Cell takes the row before the column.
uint8_t ReplayBoardView::Code(int column, int row) const {
    const CGameDlg& game = m_replay.Game();
    const int position = game.Players().Find(m_name);
    if (position < 0 || position >= game.RosterSize()) {
        return CELL_WATER;
    }
    return game.Boards().Cell(position, row, column);
}

// Returns the ship's index in kShipTable, or -1 while this player's fleet is not revealed or no
// ship covers the square. Orientation 1 runs down the rows, any other value along the columns: a
// ship of length 3 at row 2, column 4 with orientation 1 covers rows 2, 3 and 4 of column 4.
int ReplayBoardView::RevealedShip(int column, int row) const {
    auto it = m_replay.Revealed().find(m_name);
    if (it == m_replay.Revealed().end()) {
        return -1;
    }
    for (int i = 0; i < kShipCount; ++i) {
        const FleetShip& ship = it->second[static_cast<size_t>(i)];
        for (int k = 0; k < kShipTable[static_cast<size_t>(i)].length; ++k) {
            const int r = ship.orientation == 1 ? ship.row + k : ship.row;
            const int c = ship.orientation == 1 ? ship.column : ship.column + k;
            if (r == row && c == column) {
                return i;
            }
        }
    }
    return -1;
}

// A mark takes precedence over a ship, so a struck square reads "B3 hit" even after the reveal. An
// unmarked square without a ship is "water" only once the fleet is known; before that it is
// "unknown".
QString ReplayBoardView::CellName(int column, int row) const {
    QString name = QString(QChar(char16_t(u'A' + column))) + QString::number(row + 1) + ' ';
    switch (Code(column, row)) {
        case CELL_MISS:
            return name + "miss";
        case CELL_HIT:
            return name + "hit";
        case CELL_WRECK:
            return name + "sunk";
        default:
            break;
    }
    const int ship = RevealedShip(column, row);
    if (ship >= 0) {
        return name + QString::fromLatin1(kShipTable[static_cast<size_t>(ship)].name);
    }
    return name + (m_replay.Revealed().count(m_name) != 0 ? "water" : "unknown");
}

void ReplayBoardView::Refresh() {
    update();
    // The event covers the whole table, since a seek may change many squares at once. It is
    // skipped when no accessibility client is active.
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
        event.setFirstRow(0);
        event.setLastRow(kGrid - 1);
        event.setFirstColumn(0);
        event.setLastColumn(kGrid - 1);
        QAccessible::updateAccessibility(&event);
    }
}

void ReplayBoardView::paintEvent(QPaintEvent*) {
    // Loaded at the first paint and then shared by all boards.
    static const QImage hit = LoadPicture(IDB_HIT);
    static const QImage miss = LoadPicture(IDB_MISS);
    static const QImage wreck = LoadPicture(IDB_WRECK);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Drawn before the squares. The 2-pixel pen is centred on its line, so the rectangle is inset
    // by one to keep the frame within the widget.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    for (int row = 0; row < kGrid; ++row) {
        for (int column = 0; column < kGrid; ++column) {
            const QRect cell = CellRect(column, row);
            // A revealed ship lies pale under the marks, as on the game's target grid.
            const bool ship = RevealedShip(column, row) >= 0;
            painter.fillRect(cell, ship ? QColor(190, 190, 210) : ColourOf(CLR_SEA));
            painter.setPen(ColourOf(CLR_SEA_DARK));
            // A one-pixel outline reaches one pixel past the rectangle's width and height;
            // shrinking it keeps the line inside this square.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            const uint8_t code = Code(column, row);
            const QImage* mark = code == CELL_HIT     ? &hit
                                 : code == CELL_MISS  ? &miss
                                 : code == CELL_WRECK ? &wreck
                                                      : nullptr;
            // A picture that could not be loaded leaves the square without its mark. Otherwise it
            // is scaled to fill the square.
            if (mark != nullptr && !mark->isNull()) {
                painter.drawImage(cell, *mark);
            }
        }
    }
}

// Qt offers the factory objects of other classes too; null leaves those to the other factories.
QAccessibleInterface* AccessibleReplayBoardFactory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<ReplayBoardView*>(object)) {
        return new ReplayBoardTable(view);
    }
    return nullptr;
}

}  // namespace ironwake
