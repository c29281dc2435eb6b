#include "platform/window/qt_player_list_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

#include "engine/game_dlg.h"
#include "protocol/cp1252.h"

namespace ironwake {

PlayerListView::PlayerListView(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void PlayerListView::Mirror(const PlayerList& model) {
    const QSignalBlocker blocker(this);
    const std::vector<PlayerList::Entry>& entries = model.Entries();
    const auto textOf = [&entries](int position) {
        return QString::fromStdString(Cp1252ToUtf8(entries[static_cast<size_t>(position)].text));
    };
    // Only the entries that changed are touched: refilling the widget would
    // lose its scroll position and the player's place in a long list. The
    // model changes one entry at a time, or wholesale at a start, so what
    // differs lies between the entries both keep at the head and the tail.
    const int shown = count();
    const int wanted = static_cast<int>(entries.size());
    int head = 0;
    while (head < shown && head < wanted && item(head)->text() == textOf(head)) {
        ++head;
    }
    int tail = 0;
    while (tail < shown - head && tail < wanted - head &&
           item(shown - 1 - tail)->text() == textOf(wanted - 1 - tail)) {
        ++tail;
    }
    for (int position = shown - tail - 1; position >= head; --position) {
        delete takeItem(position);
    }
    for (int position = head; position < wanted - tail; ++position) {
        insertItem(position, textOf(position));
    }

    m_modelSelection = model.Selection();
    // Setting the current entry scrolls to it: only a changed one is set.
    if (m_modelSelection >= 0) {
        if (currentRow() != m_modelSelection || !item(m_modelSelection)->isSelected()) {
            setCurrentRow(m_modelSelection);
        }
    } else {
        setCurrentRow(-1);
        clearSelection();
    }
}

void PlayerListView::mousePressEvent(QMouseEvent* event) {
    m_pressedOnEntry = indexAt(event->position().toPoint()).isValid();
    QListWidget::mousePressEvent(event);
}

// A click on an entry reports on release, even when the entry was already
// selected: that is how the player confirms the program's own selection.
void PlayerListView::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    if (m_pressedOnEntry) {
        m_pressedOnEntry = false;
        ReportSelection();
    }
}

bool PlayerListView::event(QEvent* event) {
    const bool handled = QListWidget::event(event);
    // The focus from the keys shows as a black frame over the list's own,
    // plain against the list and the window around it.
    if (event->type() == QEvent::Paint && hasFocus() &&
        window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    return handled;
}

void PlayerListView::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    update();
}

void PlayerListView::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    update();
}

// Up and Down move the highlight only; Space or Enter confirms it, as a
// click on the entry does.
void PlayerListView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        if (!event->isAutoRepeat() && currentItem() != nullptr) {
            currentItem()->setSelected(true);
            ReportSelection();
        }
        return;
    }
    QListWidget::keyPressEvent(event);
}

void PlayerListView::DescribeEntries(const CGameDlg& dlg) {
    const PlayerList& model = dlg.Players();
    for (int position = 0; position < count() && position < model.Count(); ++position) {
        QString name = item(position)->text();
        const bool onRoster = position < dlg.RosterSize() && dlg.RosterSet();
        if (position == dlg.OwnPosition() && onRoster) {
            name += dlg.OwnReady() ? QStringLiteral(", you, ready") : QStringLiteral(", you");
        } else if (onRoster && !dlg.BattleOn() && dlg.IsReady(model.Text(position))) {
            name += QStringLiteral(", ready");
        }
        if (onRoster && model.Mark(position) == 1) {
            name += QStringLiteral(", out");
        } else if (dlg.BattleOn() && !dlg.GameOver() && position == dlg.Turn()) {
            name += QStringLiteral(", turn");
        }
        if (item(position)->data(Qt::AccessibleTextRole).toString() != name) {
            item(position)->setData(Qt::AccessibleTextRole, name);
        }
    }
}

void PlayerListView::ReportSelection() {
    QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) {
        // The list cannot be emptied of its selection by the user (a
        // control-click would): put the model's back.
        const QSignalBlocker blocker(this);
        if (m_modelSelection >= 0) {
            setCurrentRow(m_modelSelection);
        }
        return;
    }
    m_modelSelection = row(selected.front());
    emit userSelected(m_modelSelection);
}

}  // namespace ironwake
