#pragma once
// The room window: the friendly face of zorvex-host. It asks how to play
// (against the computer, or in a room of a chat server), checks what was
// typed, remembers it, and then shows the room's state and members while
// the game runs. Starting and running the room is the session's job.
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "room_window/recent_matches.h"
#include "room_window/room_choices.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSettings;
class QSpinBox;
class QTabWidget;

namespace ironwake::zorvex::window {

class PasswordStore;

class RoomWindow : public QWidget {
    Q_OBJECT
public:
    RoomWindow(QSettings& settings, PasswordStore& passwords, QWidget* parent = nullptr);

    // What the fields hold now.
    RoomChoices Choices() const;
    std::string Password() const;

    // The server took the account's password: keep it in the keyring.
    void LoggedIn();
    // While a game runs: the fields stay as they are, and Leave ends it.
    void SetRunning(bool running);
    void SetState(ShownState state);
    // UTF-8 names.
    void SetMembers(const std::vector<std::string>& names);
    // A failure, in words for the player (UTF-8); empty clears it.
    void ShowFailure(const std::string& text);
    // Puts a room to play in instead into the room's field, for the player
    // to take or change.
    void OfferRoom(const std::string& room);
    // Why the choices are not remembered (UTF-8); it stays.
    void ShowMemoryProblem(const std::string& text);
    // A field's message (UTF-8), or empty when it has none.
    std::string FieldMessage(Field field) const;
    // An xmpp: link (as the desktop hands it over) fills the room's address.
    void FillFromLink(const std::string& link);
    // While in a room: how to invite a friend there now; none after.
    void SetInviter(std::function<void(const std::string& jid)> invite);
    // Someone invited this player to `room` (UTF-8): offer to go there.
    void OfferInvitation(const std::string& room, const std::string& from,
                         const std::string& reason);
    // The matches offered to replay, newest first.
    void SetRecentMatches(const std::vector<RecentMatch>& matches);

signals:
    void computerGameRequested();
    void onlineGameRequested();
    void leaveRequested();
    void closeRequested();
    // The player chose a recent match to watch again.
    void replayRequested(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Fill(const RoomChoices& choices);
    void ClearMessages();
    // Puts each problem beside its field; true when there was none.
    bool Show(const std::vector<FieldProblem>& problems);
    void Grow();
    // The keyring's word on the password, on its one line.
    void SetPasswordNote(const std::string& text);
    void OnAccountKind();
    void LookUpPassword();
    void OnPlayComputer();
    void OnPlayOnline();
    void Save(const RoomChoices& choices);
    // The hints choice, and messages that go once their field is right.
    void AddNewcomerItems(QFormLayout& top);
    void ClearMessagesNowValid();
    // Finding rooms, the room's link and invitations.
    void AddSharingItems(QFormLayout& online);
    void OnRoomTyped();

    QSettings& m_settings;
    PasswordStore& m_passwords;
    QLineEdit* m_nick = nullptr;
    QTabWidget* m_tabs = nullptr;
    QSpinBox* m_botCount = nullptr;
    QComboBox* m_botLevel = nullptr;
    QPushButton* m_playComputer = nullptr;
    QLineEdit* m_room = nullptr;
    QLineEdit* m_server = nullptr;
    QCheckBox* m_plain = nullptr;
    QRadioButton* m_anonymous = nullptr;
    QRadioButton* m_account = nullptr;
    QLineEdit* m_jid = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_passwordNote = nullptr;
    QCheckBox* m_owner = nullptr;
    QPushButton* m_playOnline = nullptr;
    QCheckBox* m_hints = nullptr;
    QSpinBox* m_onlineBots = nullptr;
    QComboBox* m_onlineBotLevel = nullptr;
    QLabel* m_state = nullptr;
    QLabel* m_failure = nullptr;
    QLabel* m_memory = nullptr;
    QListWidget* m_members = nullptr;
    QPushButton* m_leave = nullptr;
    QListWidget* m_recent = nullptr;
    std::map<Field, QLabel*> m_messages;
    std::string m_lookedUp;  // the JID whose password was last asked for
    std::string m_keptFor;   // the JID whose password this game has kept
    bool m_running = false;
    QLineEdit* m_invite = nullptr;
    QPushButton* m_inviteNow = nullptr;
    QLabel* m_invited = nullptr;
    std::function<void(const std::string&)> m_inviter;
    QLineEdit* m_link = nullptr;
    QLabel* m_invitation = nullptr;
    QPushButton* m_joinInvited = nullptr;
    std::string m_invitedRoom;
};

}  // namespace ironwake::zorvex::window
