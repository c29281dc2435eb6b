/*
 * Lists the open rooms of a chat service and lets the player pick one. Refresh asks settingsOf for
 * the login, runs the listing on a thread of its own and comes back through the application's
 * event loop to Show, which fills the list and ends the busy state. A pick leaves as the
 * roomChosen signal. The worker has its own copy of the settings and touches neither m_busy nor
 * the widgets.
 */
#include "room_window/room_finder.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace ironwake::zorvex::window {

RoomFinder::RoomFinder(QWidget* parent) : QWidget(parent) {
    setObjectName("roomFinder");
    m_list = new QListWidget;
    m_list->setObjectName("openRooms");
    m_list->setMaximumHeight(110);
    m_list->setAccessibleName("Open rooms");
    m_status = new QLabel("Refresh to see the open rooms of the service in the room address.");
    m_status->setObjectName("openRoomsStatus");
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);  // it may quote the server
    m_refresh = new QPushButton("&Refresh the open rooms");
    m_refresh->setObjectName("refreshRooms");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    auto* row = new QHBoxLayout;
    row->addWidget(m_status, 1);
    row->addWidget(m_refresh);
    layout->addLayout(row);
    connect(m_refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    // A click (or Enter) on a room joins it.
    auto choose = [this](QListWidgetItem* item) {
        // The address travels in the item's user data, so the visible line can be worded freely.
        // An item without an address is ignored.
        if (item != nullptr && !item->data(Qt::UserRole).toString().isEmpty()) {
            emit roomChosen(item->data(Qt::UserRole).toString());
        }
    };
    connect(m_list, &QListWidget::itemClicked, this, choose);
    connect(m_list, &QListWidget::itemActivated, this, choose);
}

void RoomFinder::Refresh() {
    RoomListerSettings settings;
    std::string why;
    if (m_busy) {
        return;
    }
    // Without a settingsOf, `why` is empty and the status line is cleared. Nothing is marked busy
    // yet, so the button still works after this return.
    if (!settingsOf || !settingsOf(settings, why)) {
        m_status->setText(QString::fromStdString(why));
        return;
    }
    m_busy = true;
    m_refresh->setEnabled(false);
    m_status->setText(QString::fromStdString("Asking " + settings.service + " for its rooms..."));
    // The finder may be destroyed while the listing runs. The worker only carries this pointer
    // along; it is tested and followed in the application's thread.
    QPointer<RoomFinder> self(this);
    QThread* thread = QThread::create([self, settings] {
        RoomListing listing = RoomLister(settings).Run();
        // The application object receives the call, since the finder may be gone by now. Queued,
        // it runs in the application's thread, where widgets may be touched.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, listing, service = settings.service] {
                if (self) {
                    self->Show(listing, service);
                }
            },
            Qt::QueuedConnection);
    });
    // The thread has no parent, so destroying the finder does not destroy it while it runs, which
    // Qt does not allow. It is deleted once it has finished.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

std::string RoomFinder::Summary(const RoomListing& listing, const std::string& service) {
    if (!listing.ok) {
        return "The rooms of " + service + " cannot be listed: " + listing.error + ".";
    }
    if (listing.rooms.empty()) {
        // roomsSeen tells a service with no rooms at all from one that has rooms, but none to
        // offer here.
        return listing.roomsSeen == 0
                   ? service +
                         " lists no rooms at all. Open one: type a new room's address "
                         "and Play online, as its owner."
                   : service +
                         " has no Ironwake room open to everyone now. Open one: type a "
                         "new room's address and Play online, as its owner.";
    }
    return std::to_string(listing.rooms.size()) + " open room" +
           (listing.rooms.size() == 1 ? "" : "s") + ": click one to join it.";
}

void RoomFinder::Show(const RoomListing& listing, const std::string& service) {
    // Undoes what Refresh set, after a failed listing too, or the button would stay disabled.
    m_busy = false;
    m_refresh->setEnabled(true);
    m_list->clear();
    for (const ListedRoom& room : listing.rooms) {
        std::string players;
        for (const std::string& player : room.beacon.players) {
            players += (players.empty() ? "" : ", ") + player;
        }
        auto* item = new QListWidgetItem(QString::fromStdString(
            room.address + "  (" + (room.beacon.battleOn ? "battle on" : "waiting") +
            (TurnTimeWords(room.beacon).empty() ? std::string()
                                                : ", " + TurnTimeWords(room.beacon)) +
            (players.empty() ? std::string() : ": " + players) + ")"));
        item->setData(Qt::UserRole, QString::fromStdString(room.address));
        m_list->addItem(item);
    }
    m_status->setText(QString::fromStdString(Summary(listing, service)));
}

}  // namespace ironwake::zorvex::window
