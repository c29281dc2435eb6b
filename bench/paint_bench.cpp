// One whole frame as the window composes it, against a plain copy of a frame
// of the same size: every pointer move repaints, so the frame must stay cheap.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <cstdio>
#include <map>

#include "platform/window/qt_board_surface.h"
#include "platform/window/qt_game_session.h"
#include "tests/support/engine_probe.h"
#include "tests/support/synthetic_media.h"

namespace ironwake {
namespace {

// A battle on the own turn: every ship on the board, shots on both boards.
void SetUpBattle(CGameDlg& dlg) {
    GameState& state = StateOf(dlg);
    dlg.OnInitDialog("0 5 tag Bob");
    PlayersOf(dlg).Append("Ann", 0);
    PlayersOf(dlg).Append("Bob", 0);
    PlayersOf(dlg).Select(0);
    state.m_nPlayers = 2;
    state.m_nOwnIndex = 1;
    state.m_bRosterSet = state.m_bBattleOn = true;
    state.m_bTargetBlocked = false;
    for (int i = 0; i < kShipCount; ++i) {
        ShipSlot& ship = state.m_ships[static_cast<size_t>(i)];
        ship.rcShip = {16, 16 * (2 * i + 1), 16 + 16 * ShipLength(i), 16 * (2 * i + 2)};
    }
    state.m_ships[2].bDragging = true;
    for (int k = 0; k < 10; ++k) {
        state.m_boards.SetCell(0, k, k, CELL_MISS);
        state.m_boards.SetCell(0, k, 9 - k, CELL_HIT);
        state.m_boards.SetCell(1, k, 5, k % 2 == 0 ? CELL_WRECK : CELL_HIT);
    }
    state.m_strStatus = "It is Bob's turn.";
}

QtGameSession& Session() {
    static QtGameSession* session = [] {
        auto* made = new QtGameSession(testing::SyntheticMedia());
        SetUpBattle(made->dialog);
        return made;
    }();
    return *session;
}

void BM_PaintFrame(benchmark::State& state) {
    BoardSurface* surface = Session().window.Surface();
    for (auto _ : state) {
        const QImage& frame = surface->ComposeFrame();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_PaintFrame);

// The same frame zoomed (percent as the argument): four times the pixels at
// 200 %, pictures from their larger drawings.
void BM_PaintFrameZoomed(benchmark::State& state) {
    QtGameWindow& window = Session().window;
    const double zoom = static_cast<double>(state.range(0)) / 100.0;
    window.SetZoomLevel(zoom);
    // The window is never shown here: the surface takes the size at once.
    window.Surface()->resize(QtGameWindow::BaseSurfaceSize() * zoom);
    for (auto _ : state) {
        const QImage& frame = window.Surface()->ComposeFrame();
        benchmark::DoNotOptimize(frame.constBits());
    }
    window.SetZoomLevel(1.0);
    window.Surface()->resize(QtGameWindow::BaseSurfaceSize());
}
BENCHMARK(BM_PaintFrameZoomed)->Arg(150)->Arg(200);

void BM_CopyFrame(benchmark::State& state) {
    BoardSurface* surface = Session().window.Surface();
    QImage source = surface->ComposeFrame();
    QImage target(source.size(), source.format());
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(0, 0, source);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_CopyFrame);

// Prints the usual table, then the paint's cost in copies.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            m_time[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto paint = m_time.find("BM_PaintFrame");
        auto copy = m_time.find("BM_CopyFrame");
        if (paint != m_time.end() && copy != m_time.end() && copy->second > 0) {
            std::printf("paint/copy ratio: %.2f (goal: under 10)\n", paint->second / copy->second);
        }
    }

private:
    std::map<std::string, double> m_time;
};

}  // namespace
}  // namespace ironwake

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    ironwake::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
