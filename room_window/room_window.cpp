/*
 * Builds the room window's form, checks what the player typed and asks for games through signals;
 * it starts none itself. Choices() reads the fields into one RoomChoices, and the Play buttons
 * check it, save it and then emit. SetRunning, SetState, SetMembers and ShowFailure bring a game's
 * progress back onto the screen, with m_running deciding which fields can be edited. The
 * constructor makes the widgets in an order that AddNewcomerItems, AddSharingItems and Fill depend
 * on. Problems of one field go to its label in m_messages, the others to the failure and memory
 * labels.
 */
#include "room_window/room_window.h"

#include <pwd.h>
#include <unistd.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "room_window/password_store.h"
#include "room_window/room_finder.h"
#include "xmpp/room_directory.h"
#include "xmpp/xmpp_room.h"

namespace ironwake::zorvex::window {

namespace {

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Drops the blanks a pasted name or address often brings. Password() does without it, since a
// blank can be part of a password.
std::string S(const QString& text) {
    return text.trimmed().toStdString();
}

// Starts hidden, so that an unused message takes no room in the form.
QLabel* MessageLabel(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setStyleSheet("color: #b00020;");
    label->hide();
    return label;
}

// A field with its message under it.
QWidget* WithMessage(QWidget* field, QLabel* message) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(field);
    layout->addWidget(message);
    return box;
}

}  // namespace

RoomWindow::RoomWindow(QSettings& settings, PasswordStore& passwords, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_passwords(passwords) {
    setWindowTitle("Ironwake");
    setObjectName("roomWindow");
    setMinimumWidth(560);
    // The labels must exist before the form below takes them out of the map, where a missing one
    // would come back null. FieldMessage uses at(), which throws for a field that is not there, so
    // a new Field needs an entry in this list.
    for (auto [field, name] : {std::pair{Field::Nick, "nickMessage"},
                               {Field::BotCount, "botCountMessage"},
                               {Field::BotLevel, "botLevelMessage"},
                               {Field::Room, "roomMessage"},
                               {Field::Server, "serverMessage"},
                               {Field::Jid, "jidMessage"},
                               {Field::Password, "passwordMessage"},
                               {Field::Invite, "inviteMessage"}}) {
        m_messages[field] = MessageLabel(name);
    }

    m_nick = new QLineEdit;
    m_nick->setObjectName("nick");
    m_nick->setPlaceholderText("the name the others see");
    auto* top = new QFormLayout;
    top->addRow("Your nick:", WithMessage(m_nick, m_messages[Field::Nick]));

    // Against the computer.
    m_botCount = new QSpinBox;
    m_botCount->setObjectName("botCount");
    m_botCount->setRange(1, kMaxComputerPlayers);
    m_botLevel = new QComboBox;
    m_botLevel->setObjectName("botLevel");
    m_botLevel->addItems({"easy", "normal", "hard"});
    m_playComputer = new QPushButton("&Play against the computer");
    m_playComputer->setObjectName("playComputer");
    auto* computer = new QWidget;
    auto* computerForm = new QFormLayout(computer);
    computerForm->addRow("Computer players:", WithMessage(m_botCount, m_messages[Field::BotCount]));
    computerForm->addRow("Their level:", WithMessage(m_botLevel, m_messages[Field::BotLevel]));
    computerForm->addRow(m_playComputer);

    // In a room of a chat server.
    m_room = new QLineEdit;
    m_room->setObjectName("room");
    m_room->setPlaceholderText("ironwake@conference.example.org");
    m_server = new QLineEdit;
    m_server->setObjectName("server");
    m_server->setPlaceholderText("optional: host[:port], else found from the address");
    m_plain = new QCheckBox("No TLS (only for a server on this machine)");
    m_plain->setObjectName("plain");
    m_account = new QRadioButton("My account");
    m_account->setObjectName("account");
    m_anonymous = new QRadioButton("Anonymous");
    m_anonymous->setObjectName("anonymous");
    // The group makes the two buttons exclusive. Going from one to the other toggles m_anonymous
    // either way, so the connections to that button alone are enough.
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(m_account);
    kinds->addButton(m_anonymous);
    auto* kindRow = new QWidget;
    auto* kindLayout = new QHBoxLayout(kindRow);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    kindLayout->addWidget(m_account);
    kindLayout->addWidget(m_anonymous);
    kindLayout->addStretch();
    // What an anonymous login costs, said where it is chosen.
    auto* anonymousNote = new QLabel(kAnonymousCost);
    anonymousNote->setObjectName("anonymousNote");
    anonymousNote->setWordWrap(true);
    m_jid = new QLineEdit;
    m_jid->setObjectName("jid");
    m_jid->setPlaceholderText("you@example.org");
    m_password = new QLineEdit;
    m_password->setObjectName("password");
    m_password->setEchoMode(QLineEdit::Password);
    // One line, there for as long as an account is chosen: the keyring's
    // answer comes after the account is typed and must not move the fields
    // below it under the pointer. Too long for the width, it is cut, and
    // whole in its tooltip.
    m_passwordNote = new QLabel;
    m_passwordNote->setObjectName("passwordNote");
    m_passwordNote->setWordWrap(false);
    // Ignored lets the line be narrower than its text, so a long note does not widen the window.
    // The minimum height holds its place while it is empty.
    m_passwordNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_passwordNote->setMinimumHeight(m_passwordNote->fontMetrics().lineSpacing());
    m_passwordNote->hide();
    auto* passwordBox = WithMessage(m_password, m_messages[Field::Password]);
    passwordBox->layout()->addWidget(m_passwordNote);
    m_owner = new QCheckBox("Owner of the battle (you start it when everyone is there)");
    m_owner->setObjectName("owner");
    m_playOnline = new QPushButton("&Play online");
    m_playOnline->setObjectName("playOnline");
    auto* online = new QWidget;
    auto* onlineForm = new QFormLayout(online);
    onlineForm->addRow("Room address:", WithMessage(m_room, m_messages[Field::Room]));
    onlineForm->addRow("Server:", WithMessage(m_server, m_messages[Field::Server]));
    onlineForm->addRow("", m_plain);
    onlineForm->addRow("Log in:", kindRow);
    onlineForm->addRow("", anonymousNote);
    onlineForm->addRow("Account:", WithMessage(m_jid, m_messages[Field::Jid]));
    onlineForm->addRow("Password:", passwordBox);
    onlineForm->addRow("", m_owner);
    // Play has to be the last row at this point: AddNewcomerItems and AddSharingItems insert
    // theirs just above the last one.
    onlineForm->addRow(m_playOnline);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName("tabs");
    m_tabs->addTab(computer, "Play against the &computer");
    m_tabs->addTab(online, "Play &online");

    // The room while a game runs.
    m_state = new QLabel;
    m_state->setObjectName("state");
    m_failure = MessageLabel("failure");
    m_members = new QListWidget;
    m_members->setObjectName("members");
    m_members->setMaximumHeight(110);
    m_leave = new QPushButton("Leave the room");
    m_leave->setObjectName("leave");
    auto* roomBox = new QGroupBox("The room");
    auto* roomLayout = new QVBoxLayout(roomBox);
    roomLayout->addWidget(m_state);
    roomLayout->addWidget(m_failure);
    roomLayout->addWidget(new QLabel("Members present:"));
    roomLayout->addWidget(m_members);
    roomLayout->addWidget(m_leave);

    m_memory = MessageLabel("memoryProblem");

    // Matches kept by the host, to watch again in the viewer.
    m_recent = new QListWidget;
    m_recent->setObjectName("recentMatches");
    m_recent->setAccessibleName("Recent matches");
    m_recent->setMaximumHeight(110);
    auto* recentBox = new QGroupBox("&Recent matches (Enter or a double click replays one)");
    auto* recentLayout = new QVBoxLayout(recentBox);
    recentLayout->addWidget(m_recent);
    // What is sent is the record's path, which SetRecentMatches put into the item, not the label.
    connect(m_recent, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        emit replayRequested(item->data(Qt::UserRole).toString());
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs);
    layout->addWidget(m_memory);
    layout->addWidget(roomBox);
    layout->addWidget(recentBox);

    connect(m_anonymous, &QRadioButton::toggled, this, [this] { OnAccountKind(); });
    // editingFinished comes on Enter or when the field loses the focus, so the keyring is not
    // asked at each letter.
    connect(m_jid, &QLineEdit::editingFinished, this, [this] { LookUpPassword(); });
    connect(m_playComputer, &QPushButton::clicked, this, [this] { OnPlayComputer(); });
    connect(m_playOnline, &QPushButton::clicked, this, [this] { OnPlayOnline(); });
    connect(m_leave, &QPushButton::clicked, this, [this] { emit leaveRequested(); });
    // The order matters. Both calls put a row just above the last one, which must still be Play,
    // and AddSharingItems then adds more rows below it. Fill has to wait for both, because it sets
    // widgets they create.
    AddNewcomerItems(*top);
    AddSharingItems(*onlineForm);

    RoomChoices choices = LoadChoices(m_settings);
    if (choices.nick.empty()) {
        // A first run: the login name, which the check may still refuse.
        const passwd* user = getpwuid(getuid());
        // USER is taken when it is set, otherwise the passwd name of the user id; with neither the
        // nick stays empty.
        choices.nick =
            qEnvironmentVariable("USER", user != nullptr ? user->pw_name : "").toStdString();
    }
    Fill(choices);
    SetRunning(false);
    SetState(ShownState::Idle);
}

void RoomWindow::SetRecentMatches(const std::vector<RecentMatch>& matches) {
    m_recent->clear();
    for (const RecentMatch& match : matches) {
        // Given the list as its parent, the item appends itself, so the order of `matches` is
        // kept.
        auto* item = new QListWidgetItem(QString::fromStdString(match.label), m_recent);
        item->setData(Qt::UserRole, QString::fromStdString(match.path));
    }
    // The parent is the group box, so its title disappears too when there is nothing to replay.
    m_recent->parentWidget()->setVisible(!matches.empty());
}

// Setting a field fires the same signals as typing in it: the room text fills the link through
// OnRoomTyped, and messages that no longer apply are cleared. The invite is left as it is, since
// it is not among the stored choices.
void RoomWindow::Fill(const RoomChoices& choices) {
    m_nick->setText(Q(choices.nick));
    m_botCount->setValue(choices.botCount);
    m_botLevel->setCurrentText(Q(choices.botLevel));
    m_room->setText(Q(choices.room));
    m_server->setText(Q(choices.server));
    m_plain->setChecked(choices.plain);
    m_jid->setText(Q(choices.jid));
    m_owner->setChecked(choices.owner);
    m_hints->setChecked(choices.hints);
    m_onlineBots->setValue(choices.onlineBotCount);
    m_onlineBotLevel->setCurrentText(Q(choices.onlineBotLevel));
    (choices.anonymous ? m_anonymous : m_account)->setChecked(true);
    // A remembered room address opens the online tab; without one the window starts at the game
    // against the computer.
    m_tabs->setCurrentIndex(choices.room.empty() ? 0 : 1);
    // Called directly because checking m_account while neither button was checked does not toggle
    // m_anonymous, and the account fields would not be set up.
    OnAccountKind();
}

void RoomWindow::AddSharingItems(QFormLayout& online) {
    // Friends to invite, above Play.
    m_invite = new QLineEdit;
    m_invite->setObjectName("invite");
    m_invite->setPlaceholderText("optional: friend@example.org, a space between two");
    // While in the room, friends are invited at once.
    m_inviteNow = new QPushButton("&Invite now");
    m_inviteNow->setObjectName("inviteNow");
    m_inviteNow->setEnabled(false);
    m_invited = new QLabel;
    m_invited->setObjectName("invited");
    m_invited->setWordWrap(true);
    m_invited->hide();
    auto* inviteRow = new QWidget;
    auto* inviteLayout = new QHBoxLayout(inviteRow);
    inviteLayout->setContentsMargins(0, 0, 0, 0);
    inviteLayout->addWidget(WithMessage(m_invite, m_messages[Field::Invite]), 1);
    inviteLayout->addWidget(m_inviteNow, 0, Qt::AlignTop);
    // rowCount() - 1 is Play's row, so the invite lands above it and below the computer players,
    // which were put in the same way before.
    online.insertRow(online.rowCount() - 1, "Invite:", WithMessage(inviteRow, m_invited));
    connect(m_inviteNow, &QPushButton::clicked, this, [this] {
        const std::vector<std::string> friends = SplitAddresses(S(m_invite->text()));
        // All or nothing: one address that does not pass leaves the whole line in the field and
        // nobody is invited.
        const bool good = !friends.empty() &&
                          std::all_of(friends.begin(), friends.end(),
                                      [](const std::string& jid) { return IsChatAddress(jid); });
        // Only this field's message: the room's own stay as they are.
        QLabel* message = m_messages[Field::Invite];
        message->setText(good ? QString()
                              : "Type a friend's chat address, such as friend@example.org; put a "
                                "space between two.");
        message->setVisible(!good);
        if (!good || !m_inviter) {
            return;
        }
        std::string names;
        for (const std::string& jid : friends) {
            m_inviter(jid);
            names += (names.empty() ? "" : ", ") + jid;
        }
        m_invited->setText(Q("Invited " + names + "."));
        m_invited->show();
        // Emptied so that a second press does not invite the same friends again.
        m_invite->clear();
        Grow();
    });
    // The room's link, for a friend's chat client.
    m_link = new QLineEdit;
    m_link->setObjectName("roomLink");
    m_link->setReadOnly(true);
    m_link->setAccessibleName("The room's link");
    auto* copy = new QPushButton("Cop&y");
    copy->setObjectName("copyLink");
    auto* linkRow = new QWidget;
    auto* linkLayout = new QHBoxLayout(linkRow);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    linkLayout->addWidget(m_link, 1);
    linkLayout->addWidget(copy);
    online.addRow("Room's link:", linkRow);
    connect(copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(m_link->text()); });
    connect(m_room, &QLineEdit::textChanged, this, [this] { OnRoomTyped(); });
    connect(m_invite, &QLineEdit::textChanged, this, [this] { ClearMessagesNowValid(); });

    auto* finder = new RoomFinder;
    finder->settingsOf = [this](RoomListerSettings& settings, std::string& why) {
        RoomChoices choices = Choices();
        const std::string& typed = choices.room;
        const std::string service = typed.substr(typed.find('@') + 1);
        if (service.empty()) {
            why =
                "Type the room address, or only its chat service (conference.example.org), to "
                "see its open rooms.";
            return false;
        }
        // A listing needs a service and a login, but it is set up through the same OnlineGame as a
        // match, which also carries a room and a nick. Putting both in here keeps an empty nick or
        // a half-typed address from stopping the listing.
        choices.room = "rooms@" + service;
        choices.nick = "lister";
        XmppRoomSettings room;
        if (!OnlineGameOf(choices, Password()).Settings(room, why)) {
            return false;
        }
        settings.service = service;
        settings.server = room.server;
        settings.port = room.port;
        settings.insecure = room.insecure;
        settings.account = room.account;
        return true;
    };
    connect(finder, &RoomFinder::roomChosen, this, [this](const QString& room) {
        // The fields are set first because OnPlayOnline reads them anew instead of taking the room
        // as an argument.
        m_room->setText(room);
        m_owner->setChecked(false);  // someone else's battle
        OnPlayOnline();
    });
    online.addRow("Open rooms:", finder);

    m_invitation = new QLabel;
    m_invitation->setObjectName("invitation");
    m_invitation->setWordWrap(true);
    m_invitation->setTextFormat(Qt::PlainText);  // the inviter's words, never markup
    m_invitation->hide();
    m_joinInvited = new QPushButton("&Join that room");
    m_joinInvited->setObjectName("joinInvited");
    m_joinInvited->hide();
    online.addRow(m_invitation);
    online.addRow(m_joinInvited);
    connect(m_joinInvited, &QPushButton::clicked, this, [this] {
        m_invitation->hide();
        m_joinInvited->hide();
        // The address goes into the field in both cases, so once this room is left, Play online
        // already points at the invited one.
        m_room->setText(Q(m_invitedRoom));
        m_owner->setChecked(false);
        if (m_running) {
            // Out of this room first; Play online then goes there.
            m_invitation->setText("Leaving this room; then press Play online.");
            m_invitation->show();
            emit leaveRequested();
        } else {
            OnPlayOnline();
        }
    });
}

void RoomWindow::OnRoomTyped() {
    const std::string typed = S(m_room->text());
    if (IsXmppLink(typed)) {
        std::string why;
        if (std::optional<std::string> room = RoomOfLink(typed, why)) {
            m_room->setText(Q(*room));  // comes back here with the address
            // setText has run this method again by now, and that nested call wrote the link.
            // `typed` is out of date here, so going on would work with the old text.
            return;
        }
        // A link that names no room gives nothing to share. No failure is shown, since the player
        // may still be typing.
        m_link->clear();
        return;
    }
    const size_t at = typed.find('@');
    // There must be text on both sides of the "@". "a@b" passes with 1 > 0 and 2 < 3; "@b" fails
    // the first test, and "a@" the second, as 2 < 2 is false.
    m_link->setText(at != std::string::npos && at > 0 && at + 1 < typed.size() ? Q(RoomLink(typed))
                                                                               : QString());
    m_link->setCursorPosition(0);  // its start shows what it is
}

void RoomWindow::FillFromLink(const std::string& link) {
    std::string why;
    std::optional<std::string> room = RoomOfLink(link, why);
    // The tab is chosen before the result is looked at, so the online form is in front either way.
    // A bad link leaves the room already typed alone.
    m_tabs->setCurrentIndex(1);
    if (!room) {
        ShowFailure("That link does not open a room: " + why + ".");
        return;
    }
    m_room->setText(Q(*room));
    m_owner->setChecked(false);
}

void RoomWindow::SetInviter(std::function<void(const std::string& jid)> invite) {
    m_inviter = std::move(invite);
    m_inviteNow->setEnabled(static_cast<bool>(m_inviter));
    // The same rule stands in SetRunning, so the two can be called in either order. Between games
    // the field is open for friends to invite later; during one it is open only while there is an
    // inviter to hand them to.
    m_invite->setEnabled(!m_running || static_cast<bool>(m_inviter));
}

void RoomWindow::OfferInvitation(const std::string& room, const std::string& from,
                                 const std::string& reason) {
    // Only the latest invitation is kept: a new one replaces both the room and the text. The Join
    // button goes by this member, not by the label.
    m_invitedRoom = room;
    m_invitation->setText(Q(from + " invites you to " + room +
                            (reason.empty() ? std::string() : ": \"" + reason + "\"")));
    m_invitation->show();
    m_joinInvited->show();
    m_joinInvited->setEnabled(true);
    Grow();
}

// The password is not part of the result and has to be fetched with Password(), so what is
// returned can be handed to SaveChoices without it.
RoomChoices RoomWindow::Choices() const {
    RoomChoices choices;
    choices.nick = S(m_nick->text());
    choices.botCount = m_botCount->value();
    choices.botLevel = S(m_botLevel->currentText());
    choices.room = S(m_room->text());
    choices.server = S(m_server->text());
    choices.plain = m_plain->isChecked();
    choices.anonymous = m_anonymous->isChecked();
    choices.jid = S(m_jid->text());
    choices.owner = m_owner->isChecked();
    choices.hints = m_hints->isChecked();
    choices.onlineBotCount = m_onlineBots->value();
    choices.onlineBotLevel = S(m_onlineBotLevel->currentText());
    choices.invite = S(m_invite->text());
    return choices;
}

void RoomWindow::AddNewcomerItems(QFormLayout& top) {
    m_hints = new QCheckBox("Hints in the game: what to do next");
    m_hints->setObjectName("hints");
    top.addRow("", m_hints);

    // Computer players from this machine in the online room, above its Play.
    m_onlineBots = new QSpinBox;
    m_onlineBots->setObjectName("onlineBots");
    m_onlineBots->setRange(0, kMaxComputerPlayers);
    m_onlineBotLevel = new QComboBox;
    m_onlineBotLevel->setObjectName("onlineBotLevel");
    m_onlineBotLevel->addItems({"easy", "normal", "hard"});
    auto* bots = new QHBoxLayout;
    bots->addWidget(m_onlineBots);
    bots->addWidget(new QLabel("at level"));
    bots->addWidget(m_onlineBotLevel);
    bots->addStretch();
    // Only `top` is passed in, so the online form is reached through its Play button, which must
    // already sit in that form as its last row.
    if (auto* online = qobject_cast<QFormLayout*>(m_playOnline->parentWidget()->layout())) {
        online->insertRow(online->rowCount() - 1, "Computer players too:", bots);
    }
    // A message goes as soon as its field is right; new ones wait for Play.
    for (QLineEdit* edit : {m_nick, m_room, m_server, m_jid, m_password}) {
        connect(edit, &QLineEdit::textChanged, this, [this] { ClearMessagesNowValid(); });
    }
    connect(m_botCount, &QSpinBox::valueChanged, this, [this] { ClearMessagesNowValid(); });
    connect(m_botLevel, &QComboBox::currentTextChanged, this, [this] { ClearMessagesNowValid(); });
    connect(m_anonymous, &QRadioButton::toggled, this, [this] { ClearMessagesNowValid(); });
}

void RoomWindow::ClearMessagesNowValid() {
    const RoomChoices choices = Choices();
    // Only the tab in front is checked. A message for a field that just the other tab has finds no
    // problem to match it, and so goes at the next edit too.
    const std::vector<FieldProblem> problems = m_tabs->currentIndex() == 1
                                                   ? CheckOnlineGame(choices, Password())
                                                   : CheckComputerGame(choices);
    for (auto& [field, label] : m_messages) {
        // `field` is captured by a copy of its own because, before C++20, a structured binding
        // cannot be captured directly.
        const bool stillWrong = std::any_of(
            problems.begin(), problems.end(),
            [field = field](const FieldProblem& problem) { return problem.field == field; });
        // isHidden is asked rather than isVisible: a label on the tab behind is not visible, yet
        // it was shown and still has to be cleared.
        if (!label->isHidden() && !stillWrong) {
            label->clear();
            label->hide();
        }
    }
}

std::string RoomWindow::Password() const {
    return m_password->text().toStdString();
}

void RoomWindow::OnAccountKind() {
    const bool account = m_account->isChecked();
    // These two fields depend on the account kind and on m_running alike, so SetRunning comes
    // through here instead of setting them itself.
    m_jid->setEnabled(account && !m_running);
    m_password->setEnabled(account && !m_running);
    m_passwordNote->setVisible(account);
    if (account) {
        LookUpPassword();
    }
}

void RoomWindow::LookUpPassword() {
    const std::string jid = S(m_jid->text());
    // This is reached from the account field, the choice of login and SetRunning, and m_lookedUp
    // lets only a changed account through. It remembers just the last one, so typing ann, then
    // bob, then ann again asks three times.
    if (!m_account->isChecked() || jid.empty() || jid == m_lookedUp) {
        return;
    }
    m_lookedUp = jid;
    m_passwords.Read(jid, [this, jid](std::optional<std::string> password, std::string why) {
        // The answer may come late, so the account is compared again: one account's password must
        // not land beside another's address.
        if (S(m_jid->text()) != jid) {
            return;  // typed another since
        }
        if (password) {
            // A password already in the field wins over the kept one.
            if (m_password->text().isEmpty()) {
                m_password->setText(Q(*password));
            }
            SetPasswordNote("Kept in the desktop's keyring.");
        } else if (!why.empty()) {
            SetPasswordNote("The password cannot be kept: " + why + ". Type it each time.");
        } else {
            // No password and no reason is taken as a keyring that works but holds nothing for
            // this account yet.
            SetPasswordNote("The password will be kept in the desktop's keyring.");
        }
    });
}

void RoomWindow::ClearMessages() {
    for (auto& [field, label] : m_messages) {
        label->clear();
        label->hide();
    }
    // The last game's failure goes too. The memory message stays, since it belongs to no field and
    // no single game.
    ShowFailure({});
}

bool RoomWindow::Show(const std::vector<FieldProblem>& problems) {
    ClearMessages();
    for (const FieldProblem& problem : problems) {
        QLabel* label = m_messages[problem.field];
        // The first problem of a field wins. An empty account, for one, may be reported by the
        // game's rules and again by CheckOnlineGame, and just one text fits. The test works
        // because ClearMessages has emptied the labels.
        if (label->text().isEmpty()) {
            label->setText(Q(problem.text));
            label->show();
        }
    }
    Grow();
    return problems.empty();
}

std::string RoomWindow::FieldMessage(Field field) const {
    return m_messages.at(field)->text().toStdString();
}

void RoomWindow::OnPlayComputer() {
    const RoomChoices choices = Choices();
    if (!Show(CheckComputerGame(choices))) {
        return;
    }
    // Saved before the signal, so the choices are kept however the game turns out.
    Save(choices);
    emit computerGameRequested();
}

void RoomWindow::OnPlayOnline() {
    const RoomChoices choices = Choices();
    const std::string password = Password();
    if (!Show(CheckOnlineGame(choices, password))) {
        return;
    }
    Save(choices);
    // The next game may use a new password for the same account, so LoggedIn must be free to write
    // it once more.
    m_keptFor.clear();
    emit onlineGameRequested();
}

void RoomWindow::Save(const RoomChoices& choices) {
    // A failed save is only reported; the callers go on and ask for the game all the same.
    if (!SaveChoices(m_settings, choices)) {
        ShowMemoryProblem(
            "Your choices are not remembered: " + m_settings.fileName().toStdString() +
            " cannot be written. Check that its folder exists and is yours.");
    }
}

void RoomWindow::SetPasswordNote(const std::string& text) {
    m_passwordNote->setText(Q(text));
    m_passwordNote->setToolTip(Q(text));
}

void RoomWindow::ShowMemoryProblem(const std::string& text) {
    m_memory->setText(Q(text));
    m_memory->setVisible(!text.empty());
    Grow();
}

void RoomWindow::LoggedIn() {
    // The fields are read now, not when Play was pressed. SetRunning(true) locks them, which keeps
    // them equal to what the game logged in with.
    const RoomChoices choices = Choices();
    const std::string password = Password();
    // A second login within one game finds m_keptFor set and writes nothing. It is set before the
    // keyring answers, so a login in the meantime does not write again either.
    if (choices.anonymous || password.empty() || m_keptFor == choices.jid) {
        return;
    }
    // Only a password the server took is worth keeping.
    m_keptFor = choices.jid;
    m_passwords.Write(choices.jid, password, [this](std::string why) {
        SetPasswordNote(why.empty() ? std::string("Kept in the desktop's keyring.")
                                    : "The password is not kept: " + why + ". Type it each time.");
    });
}

void RoomWindow::SetRunning(bool running) {
    // Set first, because OnAccountKind reads it below to settle the account and password fields.
    m_running = running;
    for (QWidget* field : std::initializer_list<QWidget*>{
             m_nick, m_botCount, m_botLevel, m_playComputer, m_room, m_server, m_plain, m_anonymous,
             m_account, m_owner, m_playOnline}) {
        field->setEnabled(!running);
    }
    for (QWidget* field :
         std::initializer_list<QWidget*>{m_hints, m_onlineBots, m_onlineBotLevel}) {
        field->setEnabled(!running);
    }
    m_invite->setEnabled(!running || static_cast<bool>(m_inviter));
    if (!running) {
        m_invited->hide();
    }
    OnAccountKind();
    m_leave->setEnabled(running);
    // The members go with the game, but the failure text is left standing, so the player can still
    // read why it ended.
    if (!running) {
        m_members->clear();
    }
}

void RoomWindow::SetState(ShownState state) {
    m_state->setText(Q(StateText(state)));
}

void RoomWindow::SetMembers(const std::vector<std::string>& names) {
    // The names must arrive as UTF-8. The nicks from LinkWatch are, while RoomTap's members are
    // Windows-1252 by its header and need converting first.
    m_members->clear();
    for (const std::string& name : names) {
        m_members->addItem(Q(name));
    }
}

void RoomWindow::ShowFailure(const std::string& text) {
    m_failure->setText(Q(text));
    // An empty text hides the label, which is how ClearMessages takes a failure away.
    m_failure->setVisible(!text.empty());
    Grow();
}

void RoomWindow::OfferRoom(const std::string& room) {
    // Only fills the field, and through OnRoomTyped the link; the player still has to press Play.
    m_room->setText(Q(room));
}

void RoomWindow::Grow() {
    // Room for messages that just appeared; never shrinks under the user.
    // A message of several lines needs the height its width gives it, which
    // the size hints inside the tabs do not know: each is told it once the
    // layout has given it its width.
    layout()->activate();
    std::vector<QLabel*> labels{m_failure, m_memory};
    for (const auto& [field, label] : m_messages) {
        labels.push_back(label);
    }
    for (QLabel* label : labels) {
        // A label that is not on screen gets 0, which also takes back the height an earlier,
        // longer message needed.
        label->setMinimumHeight(label->isVisible() ? label->heightForWidth(label->width()) : 0);
    }
    // Laid out a second time so that sizeHint below counts the new minimum heights.
    layout()->activate();
    // Takes the larger value for each side: a window of 560 by 700 with a hint of 540 by 760
    // becomes 560 by 760.
    const QSize wanted = sizeHint().expandedTo(size());
    if (wanted != size()) {
        resize(wanted);
    }
}

void RoomWindow::closeEvent(QCloseEvent* event) {
    // Slots connected directly run before the close is accepted, while the window is still there.
    // Nothing here refuses the close.
    emit closeRequested();
    event->accept();
}

}  // namespace ironwake::zorvex::window
