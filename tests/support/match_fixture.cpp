#include "tests/support/match_fixture.h"

#include <gtest/gtest.h>

#include "host/catalogue.h"

namespace ironwake::testing {

std::string StartPayload(const std::vector<std::string>& names) {
    return CommandStart(names);
}

Solo::Solo(const std::string& name, bool owner) {
    dlg.OnInitDialog(std::string(owner ? "1" : "0") + " 77 t " + name);
    platform.posts.clear();
}

void Solo::Roster(const std::vector<std::string>& names) {
    Receive(names.empty() ? "x" : names[0], StartPayload(names));
}

void Solo::Battle(const std::vector<std::string>& names) {
    Roster(names);
    for (const auto& name : names) {
        Receive(name, "ready");
    }
}

std::vector<std::string> Solo::TakeCommands() {
    const std::string prefix = "G" + FF + "t" + FF + "C" + FF;
    std::vector<std::string> commands;
    for (const auto& post : platform.posts) {
        if (post.text.rfind(prefix, 0) == 0) {
            commands.push_back(post.text.substr(prefix.size()));
        }
    }
    platform.posts.clear();
    return commands;
}

BoardCells KnownBoard(const CGameDlg& dlg, int p) {
    BoardCells cells{};
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            uint8_t code = dlg.m_boards.Cell(p, r, c);
            cells[static_cast<size_t>(r * 10 + c)] = IsShipCode(code) ? CELL_WATER : code;
        }
    }
    return cells;
}

std::vector<uint8_t> WholeStore(const CGameDlg& dlg) {
    std::vector<uint8_t> cells;
    for (int p = 0; p < BoardStore::kBoards; ++p) {
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) {
                cells.push_back(dlg.m_boards.Cell(p, r, c));
            }
        }
    }
    return cells;
}

Room::Room(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        host.Join(names[i], i == 0);
    }
    host.Pump();
}

void Room::Begin(const std::vector<Fleet>& fleets) {
    host.Dlg(0).StartBattle();
    host.Pump();
    for (int m : Present()) {
        PlaceFleet(host.Dlg(m), fleets[static_cast<size_t>(m) % fleets.size()]);
        host.Dlg(m).DeclareReady();
    }
    host.Pump();
}

std::vector<int> Room::Present() {
    std::vector<int> present;
    for (int m = 0; m < host.Size(); ++m) {
        if (host.At(m).present) {
            present.push_back(m);
        }
    }
    return present;
}

int Room::OnTurn() {
    for (int m : Present()) {
        const CGameDlg& dlg = host.Dlg(m);
        if (dlg.m_nOwnIndex == dlg.m_nTurn && dlg.m_nOwnIndex < dlg.m_nPlayers) {
            return m;
        }
    }
    return -1;
}

void Room::Shoot(int member, int target, int row, int column) {
    Aim(host.Dlg(member), target);
    ClickTargetCell(host.Dlg(member), row, column);
    host.Pump();
}

std::vector<int> Room::PlayOut(const TargetChooser& target, const CellChooser& cell, int maxShots) {
    std::vector<int> turns;
    const int first = Present().front();
    while (!host.Dlg(first).m_bGameOver && static_cast<int>(turns.size()) < maxShots) {
        const int shooter = OnTurn();
        if (shooter < 0) {
            ADD_FAILURE() << "nobody is on turn";
            break;
        }
        CGameDlg& dlg = host.Dlg(shooter);
        turns.push_back(dlg.m_nTurn);
        const int t = target(dlg);
        auto [row, column] = cell(dlg, t);
        Shoot(shooter, t, row, column);
        if (dlg.m_bShotPending) {
            ADD_FAILURE() << "a shot of " << host.At(shooter).name << " stayed pending";
            break;
        }
    }
    return turns;
}

int NextOpponent(CGameDlg& shooter) {
    for (int step = 1; step < shooter.m_nPlayers; ++step) {
        int p = (shooter.m_nOwnIndex + step) % shooter.m_nPlayers;
        if (shooter.m_listPlayers.Mark(p) == 0) {
            return p;
        }
    }
    return -1;
}

std::pair<int, int> FirstUnshotCell(CGameDlg& shooter, int target) {
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            uint8_t code = shooter.m_boards.Cell(target, r, c);
            if (code != CELL_MISS && code != CELL_HIT && code != CELL_WRECK) {
                return {r, c};
            }
        }
    }
    return {-1, -1};
}

namespace {

// A chat line is blue only on its sender's instance.
std::vector<LogInsertion> SharedLog(const FakePlatform& platform) {
    std::vector<LogInsertion> lines = platform.LogLines();
    for (auto& line : lines) {
        if (line.colour == LOG_CHAT_OWN) {
            line.colour = LOG_CHAT_OTHER;
        }
    }
    return lines;
}

}  // namespace

void ExpectSameView(Room& room) {
    const std::vector<int> present = room.Present();
    const CGameDlg& first = room.host.Dlg(present.front());
    const auto firstLog = SharedLog(room.host.Platform(present.front()));
    for (int m : present) {
        SCOPED_TRACE("member " + room.host.At(m).name);
        const CGameDlg& dlg = room.host.Dlg(m);
        EXPECT_EQ(dlg.m_nTurn, first.m_nTurn);
        EXPECT_EQ(dlg.m_nPlayers, first.m_nPlayers);
        EXPECT_EQ(dlg.m_nOutCount, first.m_nOutCount);
        EXPECT_EQ(dlg.m_bGameOver, first.m_bGameOver);
        EXPECT_EQ(dlg.m_strStatus, first.m_strStatus);
        ASSERT_EQ(dlg.m_listPlayers.Count(), first.m_listPlayers.Count());
        for (int p = 0; p < first.m_listPlayers.Count(); ++p) {
            EXPECT_EQ(dlg.m_listPlayers.Text(p), first.m_listPlayers.Text(p));
            EXPECT_EQ(dlg.m_listPlayers.Mark(p), first.m_listPlayers.Mark(p));
        }
        for (int p = 0; p < first.m_nPlayers; ++p) {
            EXPECT_EQ(KnownBoard(dlg, p), KnownBoard(first, p)) << "board " << p;
        }
        EXPECT_EQ(SharedLog(room.host.Platform(m)), firstLog);
    }
}

uint64_t Fnv1a(const std::string& bytes, uint64_t hash) {
    for (char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace ironwake::testing
