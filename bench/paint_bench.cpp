// One whole frame as the window composes it, against a plain copy of a frame
// of the same size: every pointer move repaints, so the frame must stay cheap.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/window/qt_board_surface.h"
#include "platform/window/qt_game_session.h"
#include "tests/support/synthetic_media.h"
#include "tests/support/window_load_target.h"

namespace ironwake {
namespace {

// A battle on the own turn, every ship on the board: on Ann's board ten
// hits and ten misses, on the own a wreck or two, hits and misses.
std::string BattleText() {
    std::string text = "members Ann Bob; own Bob; roster Ann Bob; ready Ann Bob\n";
    std::vector<std::string> atAnn;
    for (int ship = 1; ship <= 4; ++ship) {
        for (int k = 0; k < ship; ++k) {
            atAnn.push_back(CellText({2 * (ship - 1), k}));  // one short of sinking
        }
    }
    std::vector<std::string> atBob = {"00", "01", "20", "21", "22", "40", "41", "42", "60", "61"};
    for (int k = 0; k < 10; ++k) {
        atAnn.push_back(CellText({1, k}));
        atBob.push_back(CellText({9, k}));
    }
    atBob.push_back("79");
    for (size_t i = 0; i < atBob.size(); ++i) {
        text += "shot Ann Bob " + atBob[i] + "\n";
        if (i < atAnn.size()) {
            text += "shot Bob Ann " + atAnn[i] + "\n";
        }
    }
    return text;
}

QtGameSession& Session() {
    static QtGameSession* session = [] {
        auto* made = new QtGameSession(testing::SyntheticMedia());
        static std::vector<std::string> posts;
        static testing::MatchLoader loader(testing::WindowTarget(*made, posts));
        made->dialog.OnInitDialog("0 5 tag Bob");
        const std::string why = loader.Load(BattleText());
        if (!why.empty()) {
            std::fprintf(stderr, "the battle cannot be played: %s\n", why.c_str());
            std::exit(1);
        }
        made->dialog.SelectPlayer(0);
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
