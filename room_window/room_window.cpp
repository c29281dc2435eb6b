#include "room_window/room_window.h"

#include <pwd.h>
#include <unistd.h>

#include <QButtonGroup>
#include <QCheckBox>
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

namespace ironwake::zorvex::window {

namespace {

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

std::string S(const QString& text) {
    return text.trimmed().toStdString();
}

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
    for (auto [field, name] : {std::pair{Field::Nick, "nickMessage"},
                               {Field::BotCount, "botCountMessage"},
                               {Field::BotLevel, "botLevelMessage"},
                               {Field::Room, "roomMessage"},
                               {Field::Server, "serverMessage"},
                               {Field::Jid, "jidMessage"},
                               {Field::Password, "passwordMessage"}}) {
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

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs);
    layout->addWidget(m_memory);
    layout->addWidget(roomBox);

    connect(m_anonymous, &QRadioButton::toggled, this, [this] { OnAccountKind(); });
    connect(m_jid, &QLineEdit::editingFinished, this, [this] { LookUpPassword(); });
    connect(m_playComputer, &QPushButton::clicked, this, [this] { OnPlayComputer(); });
    connect(m_playOnline, &QPushButton::clicked, this, [this] { OnPlayOnline(); });
    connect(m_leave, &QPushButton::clicked, this, [this] { emit leaveRequested(); });
    AddNewcomerItems(*top);

    RoomChoices choices = LoadChoices(m_settings);
    if (choices.nick.empty()) {
        // A first run: the login name, which the check may still refuse.
        const passwd* user = getpwuid(getuid());
        choices.nick =
            qEnvironmentVariable("USER", user != nullptr ? user->pw_name : "").toStdString();
    }
    Fill(choices);
    SetRunning(false);
    SetState(ShownState::Idle);
}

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
    m_tabs->setCurrentIndex(choices.room.empty() ? 0 : 1);
    OnAccountKind();
}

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
    const std::vector<FieldProblem> problems = m_tabs->currentIndex() == 1
                                                   ? CheckOnlineGame(choices, Password())
                                                   : CheckComputerGame(choices);
    for (auto& [field, label] : m_messages) {
        const bool stillWrong = std::any_of(
            problems.begin(), problems.end(),
            [field = field](const FieldProblem& problem) { return problem.field == field; });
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
    m_jid->setEnabled(account && !m_running);
    m_password->setEnabled(account && !m_running);
    m_passwordNote->setVisible(account);
    if (account) {
        LookUpPassword();
    }
}

void RoomWindow::LookUpPassword() {
    const std::string jid = S(m_jid->text());
    if (!m_account->isChecked() || jid.empty() || jid == m_lookedUp) {
        return;
    }
    m_lookedUp = jid;
    m_passwords.Read(jid, [this, jid](std::optional<std::string> password, std::string why) {
        if (S(m_jid->text()) != jid) {
            return;  // typed another since
        }
        if (password) {
            if (m_password->text().isEmpty()) {
                m_password->setText(Q(*password));
            }
            SetPasswordNote("Kept in the desktop's keyring.");
        } else if (!why.empty()) {
            SetPasswordNote("The password cannot be kept: " + why + ". Type it each time.");
        } else {
            SetPasswordNote("The password will be kept in the desktop's keyring.");
        }
    });
}

void RoomWindow::ClearMessages() {
    for (auto& [field, label] : m_messages) {
        label->clear();
        label->hide();
    }
    ShowFailure({});
}

bool RoomWindow::Show(const std::vector<FieldProblem>& problems) {
    ClearMessages();
    for (const FieldProblem& problem : problems) {
        QLabel* label = m_messages[problem.field];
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
    m_keptFor.clear();
    emit onlineGameRequested();
}

void RoomWindow::Save(const RoomChoices& choices) {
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
    const RoomChoices choices = Choices();
    const std::string password = Password();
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
    OnAccountKind();
    m_leave->setEnabled(running);
    if (!running) {
        m_members->clear();
    }
}

void RoomWindow::SetState(ShownState state) {
    m_state->setText(Q(StateText(state)));
}

void RoomWindow::SetMembers(const std::vector<std::string>& names) {
    m_members->clear();
    for (const std::string& name : names) {
        m_members->addItem(Q(name));
    }
}

void RoomWindow::ShowFailure(const std::string& text) {
    m_failure->setText(Q(text));
    m_failure->setVisible(!text.empty());
    Grow();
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
        label->setMinimumHeight(label->isVisible() ? label->heightForWidth(label->width()) : 0);
    }
    layout()->activate();
    const QSize wanted = sizeHint().expandedTo(size());
    if (wanted != size()) {
        resize(wanted);
    }
}

void RoomWindow::closeEvent(QCloseEvent* event) {
    emit closeRequested();
    event->accept();
}

}  // namespace ironwake::zorvex::window
