#pragma once
// The real window as the host starts it, on the offscreen platform, and the
// gestures the window's tests share.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <memory>

#include "platform/window/qt_board_surface.h"
#include "platform/window/qt_game_session.h"
#include "platform/window/qt_player_list_view.h"
#include "protocol/catalogue.h"
#include "tests/support/synthetic_media.h"
#include "tests/support/window_load_target.h"

namespace ironwake::testing {

class Window : public ::testing::Test {
protected:
    // A test that stops half-way must not leave a button held for the next.
    void TearDown() override {
        if (session) {
            for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
                if (QGuiApplication::mouseButtons() & button) {
                    QTest::mouseRelease(surface(), button, {}, QPoint(1, 1));
                }
            }
        }
    }

    // An instance as the host starts it, shown and exposed.
    void Launch(const char* commandLine) {
        session = std::make_unique<QtGameSession>(SyntheticMedia());
        session->platform.post = [this](int64_t, const std::string& text) {
            posts.push_back(text);
            return true;
        };
        session->platform.onEnd = [this](int status) { endStatus = status; };
        session->media.playSound = [this](int id) { sounds.push_back(id); };
        dlg().OnInitDialog(commandLine);
        session->window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&session->window));
        posts.clear();
    }

    // The roster as the owner's start gives it (its first entry selected
    // by the program, the target still blocked), placement open.
    void Roster(std::initializer_list<const char*> names) {
        const std::vector<std::string> roster(names.begin(), names.end());
        dlg().DispatchHostMessage("[OWNER]", roster.front());
        dlg().DispatchHostMessage(roster.front(), CommandStart(roster));
    }

    // Plays the window to a match written as text (docs/match-text.md); the
    // other members' games stay in `loader`.
    void Load(const std::string& text) {
        loader = std::make_unique<MatchLoader>(WindowTarget(*session, posts));
        ASSERT_EQ(loader->Load(text), "");
        posts.clear();
    }

    // The battle on the own turn (Ann's shot at Bob's row 9 missed),
    // aiming at Ann's board; both fleets ship i along row 2i.
    void BattleOnOwnTurn() {
        Load("members Ann Bob; own Bob; roster Ann Bob; ready Ann Bob; shot Ann Bob 91");
        dlg().SelectPlayer(0);
    }

    CGameDlg& dlg() { return session->dialog; }
    BoardSurface* surface() { return session->window.Surface(); }
    QImage Frame() { return surface()->grab().toImage(); }
    QListWidget* players() { return session->window.Players(); }
    void ClickEntry(int position) {
        QRect item = players()->visualItemRect(players()->item(position));
        QTest::mouseClick(players()->viewport(), Qt::LeftButton, {}, item.center());
    }

    std::unique_ptr<QtGameSession> session;
    std::unique_ptr<MatchLoader> loader;  // after the session, which it plays
    std::vector<std::string> posts;
    std::vector<int> sounds;
    int endStatus = -1;
};

}  // namespace ironwake::testing
