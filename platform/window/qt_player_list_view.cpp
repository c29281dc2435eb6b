#include "platform/window/qt_player_list_view.h"

#include <QMouseEvent>
#include <QSignalBlocker>

#include "host/cp1252.h"

namespace ironwake {

PlayerListView::PlayerListView(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void PlayerListView::Mirror(const PlayerList& model) {
    const QSignalBlocker blocker(this);
    clear();
    for (const PlayerList::Entry& entry : model.Entries()) {
        addItem(QString::fromStdString(Cp1252ToUtf8(entry.text)));
    }
    m_modelSelection = model.Selection();
    if (m_modelSelection >= 0) {
        setCurrentRow(m_modelSelection);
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

void PlayerListView::keyPressEvent(QKeyEvent* event) {
    int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before) {
        ReportSelection();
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
