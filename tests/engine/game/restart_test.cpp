// A game that restarts mid-match takes its kept fleet and salts back from the
// match so far and plays on; a kept secret that does not re-derive the
// commitment the room saw is never taken.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

#include "fairplay/match_secret.h"
#include "platform/sodium/sodium_fair_play.h"
#include "tests/support/match_fixture.h"

namespace ironwake {
namespace {

using namespace testing;

class MemoryStore : public IMatchSecretStore {
public:
    bool Keep(const std::string& name, const std::string& text) override {
        return files.emplace(name, text).second;
    }
    std::optional<std::string> Find(const std::string& name) override {
        auto it = files.find(name);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void Drop(const std::string& name) override { files.erase(name); }
    std::map<std::string, std::string> files;
};

size_t CountLogLines(const FakePlatform& platform, const std::string& part) {
    size_t found = 0;
    for (const LogInsertion& line : platform.LogLines()) {
        found += line.text.find(part) != std::string::npos ? 1 : 0;
    }
    return found;
}

size_t CommandsLike(const FakeHost& host, const std::string& name, const std::string& keyword) {
    size_t count = 0;
    for (const std::string& command : host.CommandsOf(name)) {
        count += command.rfind(keyword, 0) == 0 ? 1 : 0;
    }
    return count;
}

class Restart : public ::testing::Test {
protected:
    Restart() : room({"Ann", "Bob"}) {
        for (int m = 0; m < 2; ++m) {
            room.host.Dlg(m).SetFairPlayCrypto(SodiumFairPlay());
            room.host.Dlg(m).SetMatchSecretStore(&stores[m]);
        }
        std::mt19937 rng(7);
        const std::vector<Fleet> fleets{RandomFleet(rng), RandomFleet(rng)};
        room.Begin(fleets);
        room.PlayOut(NextOpponent, FirstUnshotCell, 9);  // Bob ends on turn
    }

    // Bob's game ends and a new one starts under the same name: the room
    // hands it the match so far, as a host does a late game.
    void RestartBob() {
        FakeHost::Member& bob = room.host.At(1);
        auto platform = std::make_unique<FakePlatform>();
        platform->handle = bob.platform->handle;
        platform->onPost = bob.platform->onPost;
        platform->onPump = bob.platform->onPump;
        platform->holdPauses = true;
        auto dlg = std::make_unique<CGameDlg>(*platform);
        dlg->SetFairPlayCrypto(SodiumFairPlay());
        dlg->SetMatchSecretStore(&stores[1]);
        bob.dlg = std::move(dlg);
        bob.platform = std::move(platform);
        bob.inbox.clear();
        room.host.Deliver(1, "[ENTER]" + FF + "Ann");
        room.host.Deliver(1, "[OWNER]" + FF + "Ann");
        for (const std::string& text : room.host.Relayed()) {
            room.host.Deliver(1, text);
        }
        room.host.Deliver(1, "[ENTER]" + FF + "Bob");
        bob.dlg->OnInitDialog("0 " + std::to_string(FakeHost::kHostWnd) + " " + bob.tag + " Bob");
    }

    // Ann fires at Bob while Bob's game is down: its answer is owed.
    void AnnFiresAtBob() {
        room.host.Pump();
        if (room.OnTurn() != 0) {
            room.Shoot(1, 0, FirstUnshotCell(room.host.Dlg(1), 0).row,
                       FirstUnshotCell(room.host.Dlg(1), 0).column);
        }
        ASSERT_EQ(room.OnTurn(), 0);
        const Cell cell = FirstUnshotCell(room.host.Dlg(0), 1);
        Aim(room.host.Dlg(0), 1);
        ClickTargetCell(room.host.Dlg(0), cell.row, cell.column);
        room.host.PumpMember(0);
    }

    Room room;
    MemoryStore stores[2];
};

TEST_F(Restart, TheRestartedGameAnswersWhatItOwesAndPlaysToAFairEnd) {
    ASSERT_EQ(stores[1].files.size(), 1u);
    const size_t firesBefore = CommandsLike(room.host, "Ann", "fire");
    ASSERT_GT(firesBefore, 0u);
    AnnFiresAtBob();
    RestartBob();
    room.host.Pump();

    CGameDlg& bob = room.host.Dlg(1);
    EXPECT_EQ(CountLogLines(room.host.Platform(1), "Your fleet of this match is back"), 1u);
    EXPECT_EQ(bob.OwnPosition(), 1);
    // The owed shot was judged; none answered before was answered again.
    EXPECT_EQ(CommandsLike(room.host, "Bob", "status"), CommandsLike(room.host, "Ann", "fire"));
    EXPECT_EQ(room.OnTurn(), 1);
    // Its log is of the match so far, but the boards are as the room saw them.
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(KnownBoard(bob, p), KnownBoard(room.host.Dlg(0), p)) << "board " << p;
    }

    room.PlayOut(NextOpponent, FirstUnshotCell);
    room.host.Pump();
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(CountLogLines(room.host.Platform(m), "Ann played fair"), 1u) << "member " << m;
        EXPECT_EQ(CountLogLines(room.host.Platform(m), "Bob played fair"), 1u) << "member " << m;
        EXPECT_EQ(CountLogLines(room.host.Platform(m), "do not match"), 0u) << "member " << m;
        EXPECT_TRUE(stores[m].files.empty()) << "kept past the match's end: member " << m;
    }
    EXPECT_EQ(CommandsLike(room.host, "Bob", "commit"), 1u);
    EXPECT_EQ(CommandsLike(room.host, "Bob", "ready"), 1u);
}

TEST_F(Restart, AKeptSecretThatDoesNotReDeriveTheCommitmentIsNotTaken) {
    ASSERT_EQ(stores[1].files.size(), 1u);
    const std::string name = stores[1].files.begin()->first;
    const std::string good = stores[1].files.begin()->second;
    const std::string annText = stores[0].files.begin()->second;
    struct Case {
        const char* what;
        std::string text;
        const char* problem;
    };
    std::string moved = good;
    moved.replace(moved.find(' ', moved.find(' ') + 1) + 1, 1, "9");  // first ship's row
    const Case cases[] = {
        {"another player's", annText, "does not match the fleet"},
        {"one ship moved", moved, ""},
        {"cut short", good.substr(0, good.size() / 2), "cannot be read"},
        {"empty", "", "cannot be read"},
    };
    for (const Case& c : cases) {
        stores[1].files[name] = c.text;
        MatchSecretKeeper keeper;
        keeper.SetStore(&stores[1]);
        const MatchSecretKeeper::Restored restored = keeper.Restore(*SodiumFairPlay(), name, "Bob");
        EXPECT_FALSE(restored.secret) << c.what;
        EXPECT_NE(restored.problem.find(c.problem), std::string::npos) << c.what;
    }
    stores[1].files[name] = annText;
    AnnFiresAtBob();
    const size_t answers = CommandsLike(room.host, "Bob", "status");
    RestartBob();
    room.host.Pump();
    EXPECT_EQ(CountLogLines(room.host.Platform(1), "The fleet kept for this match is not taken"),
              1u);
    EXPECT_EQ(CountLogLines(room.host.Platform(1), "is back"), 0u);
    EXPECT_EQ(CommandsLike(room.host, "Bob", "commit"), 1u);
    // The shot owed is not answered for a fleet it no longer knows: no lie
    // is told in its name.
    EXPECT_EQ(CommandsLike(room.host, "Bob", "status"), answers);
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(CountLogLines(room.host.Platform(m), "do not match"), 0u) << "member " << m;
    }
}

// The fleet and its salt re-derive the commitment, but a cell's salt does
// not give the leaf the room saw: caught at the own "cells", not taken.
TEST_F(Restart, AKeptCellSaltThatDoesNotGiveTheLeafSeenIsNotTaken) {
    ASSERT_EQ(stores[1].files.size(), 1u);
    std::string& text = stores[1].files.begin()->second;
    text[text.size() - 2] = text[text.size() - 2] == '0' ? '1' : '0';  // the last cell's salt
    AnnFiresAtBob();
    const size_t answers = CommandsLike(room.host, "Bob", "status");
    RestartBob();
    room.host.Pump();
    EXPECT_EQ(CountLogLines(room.host.Platform(1), "its cells do not match"), 1u);
    EXPECT_EQ(CommandsLike(room.host, "Bob", "status"), answers);
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(CountLogLines(room.host.Platform(m), "do not match the fleet"), 0u)
            << "member " << m;
    }
}

}  // namespace
}  // namespace ironwake
