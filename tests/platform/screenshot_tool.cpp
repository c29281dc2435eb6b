// Shows the window in one of a few set scenes, for screenshots of the real
// window (under Xvfb: start it, wait for its "ready" line, capture the
// screen). Each scene is a match played to its point (docs/match-text.md),
// with the other members as games of this program. Lines on the
// standard input change the scene: "log TEXT" adds a chat line to the log, "host TEXT" is a text
// from the host with its separators written <FF> and <FE> (for the screen reader's test).
//
//   ironwake_screenshot lobby|placement|battle|waiting|won|lost|revealed|hints
//                       [--zoom PERCENT] [--coordinates] [--grab FILE.png]
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/resource_loader.h"
#include "platform/window/qt_board_surface.h"
#include "platform/window/qt_game_session.h"
#include "protocol/catalogue.h"
#include "res/resource_ids.h"
#include "tests/support/window_load_target.h"

namespace ironwake {
namespace {

using testing::MatchLoader;

// Plays the scene's match into the window: the room's other members are
// games here that answer for their fleets, and the pauses end at once.
class Scene {
public:
    Scene(QtGameSession& session, bool fairPlay)
        : m_session(session),
          m_loader(std::make_unique<MatchLoader>(testing::WindowTarget(session, m_posts),
                                                 fairPlay ? SodiumFairPlay() : nullptr)) {}
    ~Scene() { m_session.platform.post = nullptr; }

    // The shots are left out of the log, which shows the match's events.
    bool Load(const std::string& text) {
        const bool shotLog = m_session.dialog.ShotLogOn();
        m_session.dialog.SetShotLogOn(false);
        const std::string why = m_loader->Load(text);
        m_session.dialog.SetShotLogOn(shotLog);
        if (!why.empty()) {
            std::fprintf(stderr, "the scene cannot be played: %s\n", why.c_str());
        }
        return why.empty();
    }

private:
    QtGameSession& m_session;
    std::vector<std::string> m_posts;
    std::unique_ptr<MatchLoader> m_loader;
};

void Chat(CGameDlg& dlg, const std::string& sender, const std::string& text) {
    ColorRef colour = sender == dlg.OwnName() ? LOG_CHAT_OWN : LOG_CHAT_OTHER;
    dlg.AppendLog(colour, sender + "    " + text + "\r\n");
}

void LobbyChat(CGameDlg& dlg) {
    Chat(dlg, "Bob", "evening all");
    Chat(dlg, "Ann", "one more round? I'll start it");
    dlg.AppendLog(LOG_CHAT_BACKSLASH, "Cat waves\r\n");
}

constexpr const char* kRoom = "members Ann Bob Cat\n";

// Bob's fleet and Cat's, and the shots of the battle: Bob's Destroyer sunk
// and two hits on its Carrier, Cat's Submarine sunk and a hit on its
// Carrier, misses on both; Ann's board, never shown, takes the rest. Bob's
// Destroyer goes down before Cat's Submarine, as the log tells it.
std::string BattleText(bool ownTurn) {
    std::string text = std::string(kRoom) +
                       "roster Ann Bob Cat\n"
                       "fleet Bob 01h 27v 80h 64h 12v\n"
                       "fleet Cat 03h 38v 91h 73h 16v\n"
                       "ready Cat Ann Bob\n";
    // In turns: Ann, Bob, Cat.
    const char* shots[] = {"Ann Bob 01", "Bob Cat 11", "Cat Bob 88", "Ann Bob 02", "Bob Cat 55",
                           "Cat Bob 50", "Ann Cat 38", "Bob Cat 90", "Cat Bob 65", "Ann Cat 48",
                           "Bob Cat 24", "Cat Bob 66", "Ann Cat 58", "Bob Cat 69", "Cat Bob 39",
                           "Ann Cat 73", "Bob Ann 99", "Cat Bob 33", "Ann Cat 72"};
    for (const char* shot : shots) {
        text += std::string("shot ") + shot + "\n";
    }
    if (!ownTurn) {
        text += "shot Bob Ann 98\n";
    }
    return text;
}

bool Placement(CGameDlg& dlg, Scene& scene) {
    if (!scene.Load(std::string(kRoom) +
                    "own Ann; roster Ann Bob Cat; fleet Ann 11h 36v - 82h -")) {
        return false;
    }
    LobbyChat(dlg);
    // The Ironwake is being dragged across the board, the Command Ship waits
    // in the dock.
    dlg.OnLButtonDown(0, 210, 68);
    dlg.OnMouseMove(0, 70, 100);
    return true;
}

bool Battle(CGameDlg& dlg, Scene& scene, bool ownTurn) {
    if (!scene.Load(BattleText(ownTurn) + "own Bob")) {
        return false;
    }
    Chat(dlg, "Cat", "ouch");
    dlg.SelectPlayer(2);
    return true;
}

// One match, two players, the captain the winner; the scene is the window of
// the winner or of the loser. Every ship of the admiral's sank; the
// captain's Carrier took two hits.
bool FinishedMatch(bool winner, Scene& scene, CGameDlg& dlg) {
    std::string text =
        "members admiral captain; roster admiral captain\n"
        "fleet admiral 00h 36v 93h 40h 19v\n"
        "fleet captain 60h 85h 49v 24h 32v\n"
        "ready captain admiral\n";
    const char* admiral[] = {"00", "10", "20", "31", "13", "65", "37", "99",
                             "25", "26", "01", "11", "21", "41", "51", "55",
                             "75", "95", "05", "15", "35", "45", "67", "77"};
    const char* captain[] = {"00", "01", "22", "36", "46", "56", "55", "93",
                             "94", "95", "96", "40", "41", "42", "43", "44",
                             "77", "18", "19", "29", "39", "49", "59", "69"};
    for (size_t i = 0; i < std::size(captain); ++i) {
        text += std::string("shot admiral captain ") + admiral[i] + "\n";
        text += std::string("shot captain admiral ") + captain[i] + "\n";
    }
    if (!scene.Load(text + (winner ? "own captain" : "own admiral"))) {
        return false;
    }
    dlg.SelectPlayer(winner ? 0 : 1);
    return true;
}

// The match is over and Cat, the winner, has revealed its fleet: the ships
// that did not sink show on its board, pale over a lighter sea. On from the
// battle, Ann and Bob sink each other's fleets, Bob's shots at Ann's water
// first, until Bob's last ship is Cat's and Cat is left.
bool Revealed(CGameDlg& dlg, Scene& scene) {
    std::string text = BattleText(true);
    const std::vector<std::string> annShips = {"00", "01", "20", "21", "22", "40", "41",
                                               "42", "43", "60", "61", "62", "63", "64",
                                               "80", "81", "82", "83", "84", "85"};
    const std::vector<std::string> bobShips = {"27", "37", "47", "80", "81", "82", "83", "64",
                                               "67", "68", "12", "22", "32", "42", "52", "62"};
    size_t ann = 0;
    size_t bob = 0;
    for (int round = 1; round <= 13; ++round) {
        text +=
            "shot Bob Ann " + (round <= 2 ? "9" + std::to_string(round) : annShips[ann++]) + "\n";
        text +=
            (round <= 9 ? "shot Cat Ann " + annShips[ann++] : "shot Cat Bob " + bobShips[bob++]) +
            "\n";
        if (round < 13) {
            text += "shot Ann Bob " + bobShips[bob++] + "\n";
        }
    }
    if (!scene.Load(text + "own Bob")) {
        return false;
    }
    Chat(dlg, "Cat", "ouch");
    dlg.SelectPlayer(2);
    return true;
}

// A first match against the computer, as the room gives it, with the hints
// the game writes on the way: start, place, then the own turn.
bool FirstMatch(CGameDlg& dlg, Scene& scene) {
    dlg.SetHintsOn(true);
    return scene.Load(
        "members you hal; own you; roster you hal; fleet you 11h 36v 82h 04h 39v; ready hal you");
}

QIcon StandInIcon() {
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(128, 128, 128));
    painter.drawPolygon(QPolygon({QPoint(1, 18), QPoint(30, 18), QPoint(27, 24), QPoint(4, 24)}));
    painter.drawRect(12, 11, 8, 7);
    painter.drawRect(15, 6, 2, 5);
    return QIcon(QPixmap::fromImage(icon));
}

}  // namespace
}  // namespace ironwake

int main(int argc, char** argv) {
    using namespace ironwake;
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: %s lobby|placement|battle|waiting|won|lost|revealed|hints [--zoom PERCENT] "
            "[--grab FILE.png]\n",
            argv[0]);
        return 2;
    }
    const std::string scene = argv[1];
    const char* grabFile = nullptr;
    double zoom = 1.0;
    bool coordinates = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--coordinates") == 0) {
            coordinates = true;
        } else if (i + 1 < argc && std::strcmp(argv[i], "--grab") == 0) {
            grabFile = argv[++i];
        } else if (i + 1 < argc && std::strcmp(argv[i], "--zoom") == 0) {
            zoom = std::atof(argv[++i]) / 100.0;
        }
    }

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    GameMedia media;
    media.picture = [](int id, int scale) { return LoadPicture(id, scale); };
    media.icon = LoadGameIcon();
    QtGameSession session(media);
    CGameDlg& dlg = session.dialog;
    const bool owner = scene == "lobby" || scene == "placement" || scene == "hints";
    const char* launch = scene == "hints"  ? "1 77 tag you"
                         : owner           ? "1 77 tag Ann"
                         : scene == "won"  ? "0 77 tag captain"
                         : scene == "lost" ? "0 77 tag admiral"
                                           : "0 77 tag Bob";
    dlg.OnInitDialog(launch);
    // The battle scene takes scripted answers on the standard input, which
    // carry no openings: there nobody takes part in fair play.
    const bool fairPlay = scene == "revealed" || scene == "won" || scene == "lost";
    if (!fairPlay) {
        dlg.SetFairPlayCrypto(nullptr);
    }
    Scene play(session, fairPlay);
    bool shown = true;
    if (scene == "lobby") {
        shown = play.Load(std::string(kRoom) + "own Ann");
        LobbyChat(dlg);
    } else if (scene == "placement") {
        shown = Placement(dlg, play);
    } else if (scene == "battle" || scene == "waiting") {
        shown = Battle(dlg, play, scene == "battle");
    } else if (scene == "won" || scene == "lost") {
        shown = FinishedMatch(scene == "won", play, dlg);
    } else if (scene == "revealed") {
        shown = Revealed(dlg, play);
    } else if (scene == "hints") {
        shown = FirstMatch(dlg, play);
    } else {
        std::fprintf(stderr, "unknown scene %s\n", scene.c_str());
        return 2;
    }
    if (!shown) {
        return 1;
    }
    session.platform.PlayerListChanged();
    dlg.SetCoordinatesOn(coordinates);
    if (zoom > 1.0) {
        session.window.SetZoomLevel(zoom);
    }
    session.window.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[512];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line.rfind("log ", 0) == 0) {
                dlg.AppendLog(LOG_CHAT_OTHER, line.substr(4) + "\r\n");
            } else if (line.rfind("host ", 0) == 0) {
                std::string text = line.substr(5);
                for (const auto& [mark, byte] : {std::pair{"<FF>", '\xFF'}, {"<FE>", '\xFE'}}) {
                    for (size_t at; (at = text.find(mark)) != std::string::npos;) {
                        text.replace(at, 4, 1, byte);
                    }
                }
                dlg.ReceiveHostText(text);
            }
        }
    });

    QTimer::singleShot(500, [&] {
        if (grabFile != nullptr) {
            session.window.grab().save(grabFile);
            app.quit();
            return;
        }
        QRect frame = session.window.frameGeometry();
        std::printf("ready %dx%d+%d+%d\n", frame.width(), frame.height(), frame.x(), frame.y());
        std::fflush(stdout);
    });
    return app.exec();
}
