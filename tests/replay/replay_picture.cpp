// The match viewer near the end of the recorded three-player match, saved as
// a picture for the README (not a test):
//   replay_picture OUT.png
#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/replay/replay_window.h"
#include "platform/sodium/sodium_fair_play.h"

int main(int argc, char** argv) {
    using namespace ironwake;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    std::ifstream in(REPLAY_FIXTURES "/three-players.record", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    std::optional<MatchRecord> record = ParseMatchRecord(text.str(), error);
    if (!record) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    MatchReplay replay(std::move(*record), SodiumFairPlay());
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    ReplayWindow window(replay);
    window.ShowStep(replay.MatchSize());
    window.show();
    QTimer::singleShot(500, [&] {
        window.grab().save(argv[1]);
        app.quit();
    });
    return app.exec();
}
