// The room window refusing what cannot work, saved as the README's picture;
// with "friend", the window of a player bringing a friend: the open rooms,
// the room's link, a friend to invite and an invitation received.
//   room_window_picture FILE.png [friend]
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <cstdio>
#include <string>

#include "room_window/password_store.h"
#include "room_window/room_finder.h"
#include "room_window/room_window.h"
#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
    using ironwake::zorvex::window::KeyringStore;
    using ironwake::zorvex::window::RoomWindow;
    if (argc != 2 && !(argc == 3 && std::string(argv[2]) == "friend")) {
        std::fprintf(stderr, "usage: room_window_picture FILE.png [friend]\n");
        return 2;
    }
    QApplication application(argc, argv);
    ironwake::testing::TempDir tmp;
    QSettings settings(QString::fromStdString(tmp / "room.conf"), QSettings::IniFormat);
    KeyringStore keyring;
    RoomWindow window(settings, keyring);
    window.show();
    const auto type = [&](const char* field, const char* text) {
        window.findChild<QLineEdit*>(field)->setText(QString::fromUtf8(text));
    };
    window.findChild<QTabWidget*>("tabs")->setCurrentIndex(1);
    if (argc == 3) {
        type("nick", "captain");
        type("room", "ironwake-bay@conference.example.org");
        type("invite", "mate@example.org");
        window.findChild<QAbstractButton*>("anonymous")->click();
        window.findChild<QAbstractButton*>("owner")->setChecked(true);
        ironwake::zorvex::RoomListing listing;
        listing.ok = true;
        listing.rooms = {
            {"fleet@conference.example.org", {false, {"admiral", "bosun"}}},
            {"harbour@conference.example.org", {true, {"skipper", "mate", "cook"}, 60}}};
        listing.roomsSeen = 5;
        window.findChild<ironwake::zorvex::window::RoomFinder*>("roomFinder")
            ->Show(listing, "conference.example.org");
        window.OfferInvitation("fleet@conference.example.org", "admiral@example.org",
                               "Join my Ironwake battle in fleet@conference.example.org");
    } else {
        type("nick", "old salt");
        type("room", "ironwake-bay.example.org");
        window.findChild<QAbstractButton*>("account")->click();
        type("jid", "captain@example.org");
        window.findChild<QAbstractButton*>("owner")->setChecked(true);
        window.findChild<QAbstractButton*>("playOnline")->click();
    }
    // The keyring answers on the event loop; the messages lay the window out.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
    }
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "room_window_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
