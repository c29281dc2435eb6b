#pragma once
// "Open rooms" in the room window: the Ironwake rooms of the chosen
// server's chat service, listed on demand, each joined with a click. The
// listing logs in and out on a thread of its own, so the window stays live.
#include <QWidget>
#include <functional>
#include <string>

#include "xmpp/room_lister.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace ironwake::zorvex::window {

class RoomFinder : public QWidget {
    Q_OBJECT
public:
    explicit RoomFinder(QWidget* parent = nullptr);

    // How to list: false, and why (UTF-8), when the choices do not allow it yet.
    std::function<bool(RoomListerSettings& settings, std::string& why)> settingsOf;

    void Refresh();
    // Words for what came back, as the window shows them (UTF-8).
    static std::string Summary(const RoomListing& listing, const std::string& service);
    // Shows what a listing of `service` found.
    void Show(const RoomListing& listing, const std::string& service);

signals:
    // The player chose this room (its address).
    void roomChosen(const QString& room);

private:
    QListWidget* m_list = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_refresh = nullptr;
    bool m_busy = false;
};

}  // namespace ironwake::zorvex::window
