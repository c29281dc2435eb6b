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
#include "tests/support/engine_probe.h"
#include "tests/support/synthetic_media.h"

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

    // The battle on the own turn, aiming at Ann's board. The turn is handed
    // on by hand: Ann's shot at the own board would pause for seconds.
    void BattleOnOwnTurn() {
        Roster({"Ann", "Bob"});
        dlg().DispatchHostMessage("Ann", "ready");
        dlg().DispatchHostMessage("Bob", "ready");
        StateOf(dlg()).m_nTurn = 1;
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
    std::vector<std::string> posts;
    std::vector<int> sounds;
    int endStatus = -1;
};

}  // namespace ironwake::testing
