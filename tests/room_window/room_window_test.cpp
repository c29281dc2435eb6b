// The room window on the offscreen platform, typed into as a person would.
#include "room_window/room_window.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "room_window/password_store.h"
#include "room_window/window_app.h"
#include "tests/support/qt_environment.h"
#include "tests/support/temp_dir.h"

namespace ironwake::zorvex::window {
namespace {

// Registered while statics are initialised, as gtest needs its environments before the tests run.
// gtest owns and deletes the object; the pointer exists just so that its initialiser runs.
[[maybe_unused]] ::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new ::ironwake::testing::QtEnvironment);

// A keyring that answers at once: locked, or holding what was written.
class FakeKeyring : public PasswordStore {
public:
    // Gives three distinct answers: a refusal is no password with a reason, a kept password comes
    // with an empty reason, and an unknown account is no password with an empty reason. The
    // callback runs before Read returns, so tests on this keyring need not wait for the event
    // loop.
    void Read(const std::string& jid,
              std::function<void(std::optional<std::string>, std::string)> done) override {
        if (!refusal.empty()) {
            done(std::nullopt, refusal);
        } else if (kept.count(jid) != 0) {
            done(kept[jid], {});
        } else {
            done(std::nullopt, {});
        }
    }
    // An empty string handed to the callback means the password was kept. A refused write leaves
    // the map as it was.
    void Write(const std::string& jid, const std::string& password,
               std::function<void(std::string)> done) override {
        if (refusal.empty()) {
            kept[jid] = password;
        }
        done(refusal);
    }
    // Both the switch and the text: empty lets reads and writes through, anything else refuses
    // them and is handed back as the reason.
    std::string refusal;
    // Belongs to the fixture and not to a window, so it outlives Open() and a second window finds
    // what the first one stored.
    std::map<std::string, std::string> kept;
};

// Gives each test its own folder, keyring, settings and window, and reaches the widgets by object
// name. The order of the members matters: they are destroyed from the last up, so the window goes
// before the settings and keyring it was built on, and the folder goes last.
class RoomWindowTest : public ::testing::Test {
protected:
    void SetUp() override { Open(); }

    // Called again within a test, this plays the part of a new run of the program: a fresh window
    // on the same settings file and the same keyring. The old window is dropped first because it
    // was built on the old settings object. The new QSettings exists before the old one is
    // destroyed, but Qt shares changes between objects on one file in a process, so nothing is
    // missed.
    void Open() {
        window.reset();
        settings = std::make_unique<QSettings>(QString::fromStdString(tmp / "room.conf"),
                                               QSettings::IniFormat);
        window = std::make_unique<RoomWindow>(*settings, keyring);
        window->show();
    }

    // Widgets on a tab page that is not in front count as invisible, so tests that check
    // isVisible() on the online page must call this first.
    void OnlineTab() { Find<QTabWidget>("tabs")->setCurrentIndex(1); }

    // Uses EXPECT because gtest's ASSERT macros work only in functions returning void. A wrong
    // name is reported together with that name, and the caller still receives the null pointer.
    template <typename T>
    T* Find(const char* name) {
        T* widget = window->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Replaces whatever the field held and ends with Return, so the window hears that editing is
    // finished as well as each change. Empty text counts as ASCII and types nothing, which leaves
    // the field cleared; the EmptyPassword row relies on that.
    void Type(const char* field, const QString& text) {
        QLineEdit* edit = Find<QLineEdit>(field);
        edit->clear();
        // QTest types only ASCII; the rest arrives as if pasted.
        bool ascii =
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
        if (ascii) {
            QTest::keyClicks(edit, text);
        } else {
            // The boat in kBadFields takes this way: its three UTF-8 bytes are the one QChar
            // 0x26F5, which is not below 128.
            edit->insert(text);
        }
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Looks for QAbstractButton so that push buttons, radio buttons and check boxes all work. The
    // click lands in the middle of the widget, and on a check box it toggles, so a second click
    // would undo the first.
    void Click(const char* button) {
        QTest::mouseClick(Find<QAbstractButton>(button), Qt::LeftButton);
    }

    QString Note(const char* label) { return Find<QLabel>(label)->text(); }

    ::ironwake::testing::TempDir tmp;
    FakeKeyring keyring;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<RoomWindow> window;
};

// One wrong entry and what must follow from it. The field is named twice, as the widget to type
// into and as the Field whose message is asked for, and label is the widget that shows the
// message.
struct BadField {
    // Becomes the end of the test's name, where gtest takes only letters, digits and underscores.
    const char* name;
    const char* field;
    const char* typed;
    Field shown;
    const char* label;
    // A part of the expected message, so the rest of the wording can change without touching the
    // table.
    const char* says;
    const char* fixed;  // a right value: the message goes as it is typed
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in ::testing::Test a
// second time, beside the one that RoomWindowTest already has.
class RoomWindowBadInput : public RoomWindowTest, public ::testing::WithParamInterface<BadField> {};

// Every field is first filled in rightly and then one is overwritten, so that the entry under test
// is what holds the game back.
TEST_P(RoomWindowBadInput, ShowsAMessageBesideTheFieldUntilItIsRight) {
    Type("nick", "captain");
    OnlineTab();
    Type("room", "bay@conference.example.org");
    Click("account");
    Type("jid", "captain@example.org");
    Type("password", "secret");
    Type(GetParam().field, QString::fromUtf8(GetParam().typed));
    QSignalSpy online(window.get(), &RoomWindow::onlineGameRequested);
    Click("playOnline");
    EXPECT_EQ(online.count(), 0);
    EXPECT_NE(window->FieldMessage(GetParam().shown).find(GetParam().says), std::string::npos)
        << window->FieldMessage(GetParam().shown);
    // A start that was refused must not have stored the password typed above.
    EXPECT_TRUE(keyring.kept.empty());
    EXPECT_TRUE(Find<QLabel>(GetParam().label)->isVisible());

    // For the server the right value is the empty string: that field may be left blank.
    Type(GetParam().field, QString::fromUtf8(GetParam().fixed));
    EXPECT_EQ(window->FieldMessage(GetParam().shown), "");
    EXPECT_FALSE(Find<QLabel>(GetParam().label)->isVisible());
    // Type ended with Return, so this also shows that Return in a field does not start a game,
    // even once everything is right.
    EXPECT_EQ(online.count(), 0);
}

// The click brings the message up; after that, each change of the text is judged anew without
// another click. "a c" still has its space and keeps the message, "ac" has none and clears it.
TEST_F(RoomWindowTest, AMessageStaysWhileItsFieldIsStillWrong) {
    Type("nick", "a b");
    Click("playComputer");
    Find<QLineEdit>("nick")->setText("a c");
    EXPECT_NE(window->FieldMessage(Field::Nick), "");
    Find<QLineEdit>("nick")->setText("ac");
    EXPECT_EQ(window->FieldMessage(Field::Nick), "");
}

TEST_F(RoomWindowTest, HintsAreOnAtFirstAndRemembered) {
    EXPECT_TRUE(Find<QCheckBox>("hints")->isChecked());
    EXPECT_EQ(window->Choices().botLevel, "normal");
    Type("nick", "captain");
    // On its box: the row is wider than its words.
    QCheckBox* hints = Find<QCheckBox>("hints");
    QTest::mouseClick(hints, Qt::LeftButton, {}, QPoint(5, hints->height() / 2));
    ASSERT_FALSE(Find<QCheckBox>("hints")->isChecked());
    QSignalSpy computer(window.get(), &RoomWindow::computerGameRequested);
    // The game is started before reopening because starting is when the choices are written.
    Click("playComputer");
    ASSERT_EQ(computer.count(), 1);
    Open();
    EXPECT_FALSE(Find<QCheckBox>("hints")->isChecked());
}

TEST_F(RoomWindowTest, TheOnlinePageBringsComputerPlayersAtALevel) {
    OnlineTab();
    auto* count = Find<QSpinBox>("onlineBots");
    EXPECT_EQ(count->value(), 0);
    EXPECT_EQ(count->maximum(), kMaxComputerPlayers);
    QTest::keyClick(count, Qt::Key_Up);
    Find<QComboBox>("onlineBotLevel")->setCurrentText("easy");
    EXPECT_EQ(window->Choices().onlineBotCount, 1);
    EXPECT_EQ(window->Choices().onlineBotLevel, "easy");
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of BadField.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const BadField& field, std::ostream* out) {
    *out << field.name;
}

// The invite field takes several addresses parted by spaces. In the last row the first address is
// right and "friend" is not, which is enough for the message; the right value there holds two full
// addresses.
const BadField kBadFields[] = {
    {"RoomWithoutAt", "room", "bay.example.org", Field::Room, "roomMessage", "\"@\"",
     "bay@conference.example.org"},
    {"NickWithSpace", "nick", "old salt", Field::Nick, "nickMessage", "space", "old_salt"},
    {"NickTheGameCannotCarry", "nick", "\xE2\x9B\xB5", Field::Nick, "nickMessage", "cannot carry",
     "captain"},
    {"JidWithoutAt", "jid", "captain", Field::Jid, "jidMessage", "name@server",
     "captain@example.org"},
    {"EmptyPassword", "password", "", Field::Password, "passwordMessage", "password", "secret"},
    {"ServerNotAHost", "server", "a b", Field::Server, "serverMessage", "host name", ""},
    {"InviteNotAnAddress", "invite", "mate@example.org friend", Field::Invite, "inviteMessage",
     "name@server", "mate@example.org friend@example.org"},
};

INSTANTIATE_TEST_SUITE_P(Fields, RoomWindowBadInput, ::testing::ValuesIn(kBadFields),
                         [](const auto& info) { return std::string(info.param.name); });

// A link, as the desktop hands it over or as pasted, fills the room, which
// shows its own link to copy; an invitation offers to go there.
TEST_F(RoomWindowTest, LinksFillTheRoomAndAnInvitationOffersToJoin) {
    // The link carries the é as %C3%A9. The room field shows it decoded, while the link offered
    // for copying has it encoded again.
    window->FillFromLink("xmpp:caf%C3%A9@conference.example.org?join");
    EXPECT_EQ(Find<QTabWidget>("tabs")->currentIndex(), 1);
    EXPECT_EQ(Find<QLineEdit>("room")->text(),
              QString::fromUtf8("caf\xC3\xA9@conference.example.org"));
    EXPECT_EQ(Find<QLineEdit>("roomLink")->text(), "xmpp:caf%C3%A9@conference.example.org?join");
    // A whole link typed into the room field is cut down to the address in it.
    Type("room", "xmpp:bay@conference.example.org?join");
    EXPECT_EQ(Find<QLineEdit>("room")->text(), "bay@conference.example.org");
    Click("copyLink");
    EXPECT_EQ(QApplication::clipboard()->text(), "xmpp:bay@conference.example.org?join");
    // Same form of link but another query: only ?join is taken as opening a room, and the refusal
    // goes to the general failure text.
    window->FillFromLink("xmpp:bay@conference.example.org?message");
    EXPECT_TRUE(Note("failure").contains("does not open a room")) << Note("failure").toStdString();

    // A nick and the anonymous login are all that joining needs here, so joinInvited can start at
    // once. The owner box is ticked so that the last check can see it come off.
    Type("nick", "captain");
    Click("anonymous");
    Click("owner");
    // The markup in the invitation must stay plain characters. As rich text, the label would try
    // to load the image named in it.
    window->OfferInvitation("fleet@conference.example.org", "mate@example.org",
                            "<img src='/etc/x.png'>Join my Ironwake battle");
    EXPECT_TRUE(Note("invitation").contains("mate@example.org invites you to fleet@"));
    EXPECT_EQ(Find<QLabel>("invitation")->textFormat(), Qt::PlainText);
    QSignalSpy online(window.get(), &RoomWindow::onlineGameRequested);
    Click("joinInvited");
    ASSERT_EQ(online.count(), 1);
    // Joining replaced bay with the inviter's room, and dropped the owner choice with it.
    EXPECT_EQ(window->Choices().room, "fleet@conference.example.org");
    EXPECT_FALSE(window->Choices().owner);
}

TEST_F(RoomWindowTest, AGoodChoiceStartsAndIsRememberedWithoutThePassword) {
    Type("nick", "captain");
    OnlineTab();
    Type("room", "bay@conference.example.org");
    Click("account");
    Type("jid", "captain@example.org");
    Type("password", "secret");
    Click("owner");
    QSignalSpy online(window.get(), &RoomWindow::onlineGameRequested);
    Click("playOnline");
    ASSERT_EQ(online.count(), 1);
    EXPECT_TRUE(keyring.kept.empty());  // not before the server took it
    // Stands for the server accepting the login, which is the moment the password goes to the
    // keyring. The fake answers within the call, so the note can be read right after.
    window->LoggedIn();
    EXPECT_EQ(keyring.kept["captain@example.org"], "secret");
    EXPECT_EQ(Note("passwordNote"), "Kept in the desktop's keyring.");

    // The next run fills everything in again, the password from the keyring.
    Open();
    EXPECT_EQ(Find<QLineEdit>("nick")->text(), "captain");
    EXPECT_EQ(Find<QLineEdit>("room")->text(), "bay@conference.example.org");
    EXPECT_TRUE(Find<QRadioButton>("account")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("owner")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("password")->text(), "secret");
    EXPECT_EQ(settings->value("online/jid").toString(), "captain@example.org");
    // QSettings may hold changes back in memory; sync() writes them out so that the file read next
    // is complete. The raw bytes are searched, which finds the password under whatever key it
    // might have been put.
    settings->sync();
    QFile file(QString::fromStdString(tmp / "room.conf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("secret"));
}

TEST_F(RoomWindowTest, ALockedKeyringIsSaidAndThePasswordAskedEachTime) {
    // Set before the account is typed, since entering the address already makes the window ask the
    // keyring: the note is checked before there is a password.
    keyring.refusal = "the desktop's keyring is locked or refused access";
    Type("nick", "captain");
    OnlineTab();
    Type("room", "bay@conference.example.org");
    Click("account");
    Type("jid", "captain@example.org");
    EXPECT_TRUE(Note("passwordNote").contains("cannot be kept: the desktop's keyring is locked"))
        << Note("passwordNote").toStdString();
    Type("password", "secret");
    QSignalSpy online(window.get(), &RoomWindow::onlineGameRequested);
    Click("playOnline");
    EXPECT_EQ(online.count(), 1);  // playing goes on; only keeping fails
    window->LoggedIn();
    EXPECT_TRUE(Note("passwordNote").contains("not kept")) << Note("passwordNote").toStdString();
    EXPECT_TRUE(Note("passwordNote").contains("each time"));

    // The refusal is still in force, so an empty field here means that no other place kept the
    // password in the keyring's stead.
    Open();
    EXPECT_TRUE(Find<QLineEdit>("password")->text().isEmpty());
}

// The keyring's word takes one line, there while an account is chosen, so
// that its coming moves nothing; with Anonymous it takes no room.
TEST_F(RoomWindowTest, TheKeyringsWordMovesNothingAndGoesWithAnonymous) {
    keyring.refusal = "the desktop's keyring is locked or refused access";
    Type("nick", "captain");
    OnlineTab();
    Click("account");
    // Measured while the note is still empty and compared once it has text. The box sits below the
    // note, so a note that grew would push it down. Window coordinates make the two readings
    // comparable whatever the layouts between.
    const int ownerTop = Find<QCheckBox>("owner")->mapTo(window.get(), QPoint()).y();
    Type("jid", "captain@example.org");
    ASSERT_FALSE(Note("passwordNote").isEmpty());
    EXPECT_EQ(Find<QCheckBox>("owner")->mapTo(window.get(), QPoint()).y(), ownerTop);
    // One line can be too short for the reason, so the tooltip carries the full text.
    EXPECT_EQ(Find<QLabel>("passwordNote")->toolTip(), Note("passwordNote"));
    Click("anonymous");
    EXPECT_FALSE(Find<QLabel>("passwordNote")->isVisible());
}

TEST_F(RoomWindowTest, ComputerGameIsCheckedRememberedAndLocksTheFieldsWhileItRuns) {
    // The suggestion is the typed nick with its space replaced: "a b" becomes a_b.
    Type("nick", "a b");
    QSignalSpy computer(window.get(), &RoomWindow::computerGameRequested);
    Click("playComputer");
    EXPECT_EQ(computer.count(), 0);
    EXPECT_NE(window->FieldMessage(Field::Nick).find("try a_b"), std::string::npos);

    Type("nick", "you");
    Find<QSpinBox>("botCount")->setValue(2);
    Click("playComputer");
    ASSERT_EQ(computer.count(), 1);
    EXPECT_TRUE(window->FieldMessage(Field::Nick).empty());
    EXPECT_EQ(settings->value("computer/players").toInt(), 2);

    // Only a spy listens to the signal, so no game runs here and the test itself tells the window
    // that one does.
    window->SetRunning(true);
    EXPECT_FALSE(Find<QPushButton>("playOnline")->isEnabled());
    for (const char* field : {"hints", "onlineBots", "onlineBotLevel"}) {
        EXPECT_FALSE(Find<QWidget>(field)->isEnabled()) << field;
    }
    EXPECT_TRUE(Find<QPushButton>("leave")->isEnabled());
    window->SetRunning(false);
    EXPECT_TRUE(Find<QPushButton>("playComputer")->isEnabled());
}

// A first run offers the account first, and says beside the anonymous
// login what a cut costs.
TEST_F(RoomWindowTest, TheAccountComesFirstAndTheAnonymousLoginSaysWhatACutCosts) {
    OnlineTab();
    // Lets the pending layout run; until then the positions compared below need not be the final
    // ones.
    QCoreApplication::processEvents();
    auto* account = Find<QRadioButton>("account");
    auto* anonymous = Find<QRadioButton>("anonymous");
    EXPECT_TRUE(account->isChecked());
    EXPECT_LT(account->mapTo(window.get(), QPoint()).x(),
              anonymous->mapTo(window.get(), QPoint()).x());
    EXPECT_TRUE(Find<QLabel>("anonymousNote")->isVisible());
    EXPECT_TRUE(Note("anonymousNote").contains("after any cut of the connection"));
    EXPECT_TRUE(Note("anonymousNote").contains("kept out of the room"));
}

// Messages of several lines are shown whole at once, not clipped to one
// line until something else lays the window out again.
TEST_F(RoomWindowTest, MessagesOfSeveralLinesAreShownWhole) {
    // Returns nothing because ASSERT_TRUE needs that; a failed assertion ends this lambda and not
    // the test around it.
    const auto shownWhole = [&](const char* label) {
        // One pass over the pending events is all the label gets to reach its full height.
        QCoreApplication::processEvents();
        QLabel* shown = Find<QLabel>(label);
        ASSERT_TRUE(shown->isVisible()) << label;
        const int needed = shown->heightForWidth(shown->width());
        // Guards the check after it, which one line of text would pass without proving anything.
        // With a font 16 pixels high the bound is 24: one line of 16 fails, two lines of 32 pass.
        EXPECT_GT(needed, shown->fontMetrics().height() * 3 / 2) << label << " fits one line";
        EXPECT_GE(shown->height(), needed) << label;
    };
    window->ShowFailure(
        "The room bay@conference.example.org is not open: it does not exist, or whoever created "
        "it has not finished setting it up; check the room address, or ask them. And then some "
        "more words, so that it takes a third line in a window of this width.");
    shownWhole("failure");
    // Several entries are wrong at once and one click has to bring up all their messages, so the
    // labels grow in the same layout pass.
    OnlineTab();
    Type("room", "no-at-sign");
    Type("server", "a b");
    Type("nick", "a b");
    Click("account");
    Type("jid", "x");
    Click("playOnline");
    shownWhole("roomMessage");
    shownWhole("serverMessage");
}

TEST_F(RoomWindowTest, ChoicesThatCannotBeWrittenAreSaid) {
    { std::ofstream(tmp / "file") << "a file where a folder should be\n"; }
    // The path runs through a plain file as if it were a folder, so room.conf cannot be created
    // there. Unlike taking away permissions, this also holds when the tests run as root.
    settings = std::make_unique<QSettings>(QString::fromStdString(tmp / "file/room.conf"),
                                           QSettings::IniFormat);
    window = std::make_unique<RoomWindow>(*settings, keyring);
    window->show();
    // Opening the window does not complain yet; the problem is told once a start tries to write
    // the choices.
    EXPECT_FALSE(Find<QLabel>("memoryProblem")->isVisible());
    Type("nick", "you");
    QSignalSpy computer(window.get(), &RoomWindow::computerGameRequested);
    Click("playComputer");
    EXPECT_EQ(computer.count(), 1);  // playing goes on; only remembering fails
    EXPECT_TRUE(Find<QLabel>("memoryProblem")->isVisible());
    EXPECT_TRUE(Note("memoryProblem").startsWith("Your choices are not remembered: "))
        << Note("memoryProblem").toStdString();
    EXPECT_TRUE(Note("memoryProblem").contains("room.conf cannot be written"));
}

// Without a session bus, none is started for the keyring's sake (it would
// outlive the window); one the desktop runs is used.
TEST(SessionBus, NoneIsStartedForTheWindowAlone) {
    ::ironwake::testing::TempDir runtime;
    // No value means that the environment can stay as it is; a value is the address to use
    // instead. An address already set is left alone.
    EXPECT_EQ(BusAddressWithoutAutolaunch("unix:path=/run/user/1/bus", nullptr), std::nullopt);
    const std::optional<std::string> none = BusAddressWithoutAutolaunch(nullptr, nullptr);
    ASSERT_TRUE(none.has_value());
    // The address leads to a path that does not exist, so connecting fails at once and no bus is
    // launched.
    EXPECT_EQ(none->rfind("unix:path=/nonexistent/", 0), 0u) << *none;
    // An empty address counts as none, and the runtime folder has no bus in it yet. A relative
    // folder gives the same answer.
    EXPECT_EQ(BusAddressWithoutAutolaunch("", runtime.Path().c_str()), none);
    EXPECT_EQ(BusAddressWithoutAutolaunch("", "relative"), none);

    const std::string bus = runtime / "bus";
    // bind() alone creates the socket file that the lookup finds; nothing has to listen on it for
    // this check.
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a small fixed array. Strictly less leaves one byte for the closing zero, which
    // the zeroed address already holds.
    ASSERT_LT(bus.size(), sizeof address.sun_path);
    std::copy(bus.begin(), bus.end(), address.sun_path);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(BusAddressWithoutAutolaunch(nullptr, runtime.Path().c_str()), std::nullopt);
    close(listener);
}

// The real keyring with no desktop session around it: the reason comes back,
// and no file takes the password in its place.
TEST(Keyring, WithoutOneNothingIsKeptAndTheReasonIsGiven) {
    ::ironwake::testing::TempDir home;
    ::ironwake::testing::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    ::ironwake::testing::ScopedEnv config("XDG_CONFIG_HOME", home.Path().c_str());
    ::ironwake::testing::ScopedEnv data("XDG_DATA_HOME", home.Path().c_str());
    // Created after the three environment variables are set, so that they hold for all it does.
    KeyringStore store;
    std::optional<std::string> why;
    store.Write("captain@example.org", "secret", [&](std::string reason) { why = reason; });
    // The real store answers through the event loop, which qWaitFor keeps running for up to ten
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return why.has_value(); }, 10000));
    EXPECT_NE(*why, "");
    std::optional<std::string> read;
    std::string readWhy;
    // A flag of its own, because the expected answer is no password and read would look the same
    // before and after it.
    bool answered = false;
    store.Read("captain@example.org", [&](std::optional<std::string> password, std::string reason) {
        read = password;
        readWhy = reason;
        answered = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    EXPECT_FALSE(read.has_value());
    EXPECT_NE(readWhy, "");
    // The config and data folders both point here, so a password file written to either would be
    // found.
    EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
}

TEST_F(RoomWindowTest, ARecentMatchIsReplayedByEnter) {
    QListWidget* recent = Find<QListWidget>("recentMatches");
    window->SetRecentMatches({});
    // isVisibleTo leaves out whether the window itself is on screen: with no matches the list is
    // hidden in its own right.
    EXPECT_FALSE(recent->isVisibleTo(window.get()));
    window->SetRecentMatches({{"/m/new.record", "2027-01-03 02:35 UTC: Ann, Cat, Bob"},
                              {"/m/old.record", "2027-01-02 20:10 UTC: Ann, Bob"}});
    EXPECT_TRUE(recent->isVisibleTo(window.get()));
    ASSERT_EQ(recent->count(), 2);
    EXPECT_EQ(recent->item(0)->text(), "2027-01-03 02:35 UTC: Ann, Cat, Bob");
    QSignalSpy replay(window.get(), &RoomWindow::replayRequested);
    recent->setFocus();
    // The second row, so that a replay of whatever comes first would be noticed. The signal
    // carries the record's path, not the label shown.
    recent->setCurrentRow(1);
    QTest::keyClick(recent, Qt::Key_Return);
    ASSERT_EQ(replay.count(), 1);
    EXPECT_EQ(replay.at(0).at(0).toString(), "/m/old.record");
}

}  // namespace
}  // namespace ironwake::zorvex::window
