// Shows the window in one of a few set scenes, for screenshots of the real
// window (under Xvfb: start it, wait for its "ready" line, capture the
// screen). The scenes are set on the game's state directly. Lines on the
// standard input change the scene: "status TEXT" sets the status line, "log
// TEXT" adds a chat line to the log, "host TEXT" is a text from the host with
// its separators written <FF> and <FE> (for the screen reader's test).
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
#include <string>

#include "fairplay/fleet_commitment.h"
#include "platform/media/resource_loader.h"
#include "platform/window/qt_board_surface.h"
#include "platform/window/qt_game_session.h"
#include "protocol/catalogue.h"
#include "res/resource_ids.h"
#include "tests/support/engine_probe.h"

namespace ironwake {
namespace {

void Enter(CGameDlg& dlg, const char* name) {
    PlayersOf(dlg).Append(name, 1);
    dlg.AppendLog(LOG_ROOM, std::string(name) + " entered the room.\r\n");
}

void Chat(CGameDlg& dlg, const std::string& sender, const std::string& text) {
    ColorRef colour = sender == dlg.OwnName() ? LOG_CHAT_OWN : LOG_CHAT_OTHER;
    dlg.AppendLog(colour, sender + "    " + text + "\r\n");
}

void Lobby(CGameDlg& dlg) {
    for (const char* name : {"Ann", "Bob", "Cat"}) {
        Enter(dlg, name);
    }
    Chat(dlg, "Bob", "evening all");
    Chat(dlg, "Ann", "one more round? I'll start it");
    dlg.AppendLog(LOG_CHAT_BACKSLASH, "Cat waves\r\n");
}

// The roster a start gives, as every instance builds it.
void Start(CGameDlg& dlg, uint8_t own) {
    GameState& state = StateOf(dlg);
    PlayersOf(dlg).Clear();
    for (const char* name : {"Ann", "Bob", "Cat"}) {
        PlayersOf(dlg).Append(name, 0);
    }
    state.m_nPlayers = 3;
    state.m_nOwnIndex = own;
    PlayersOf(dlg).Select(0);
    state.m_bRosterSet = true;
    state.m_strStatus = "Waiting for all players ready.";
}

// Ship i on the own board from (row, column), its cells recorded.
void Place(CGameDlg& dlg, int i, int row, int column, bool horizontal) {
    GameState& state = StateOf(dlg);
    ShipSlot& ship = state.m_ships[static_cast<size_t>(i)];
    const int length = ShipLength(i);
    ship.bHorizontal = horizontal;
    ship.bmp = (horizontal ? IDB_SHIP_HORIZONTAL : IDB_SHIP_VERTICAL) + i;
    const int left = 16 * (column + 1);
    const int top = 16 * (row + 1);
    ship.rcShip = horizontal ? Rect{left, top, left + 16 * length, top + 16}
                             : Rect{left, top, left + 16, top + 16 * length};
    for (int k = 0; k < length; ++k) {
        const int r = horizontal ? row : row + k;
        const int c = horizontal ? column + k : column;
        ship.cells[static_cast<size_t>(k)] = Cell{r, c};
        state.m_boards.SetCell(dlg.OwnPosition(), r, c,
                               kShipTable[static_cast<size_t>(i)].cellCode);
    }
    state.m_nPlacedMask |= kShipTable[static_cast<size_t>(i)].placedBit;
}

void Placement(CGameDlg& dlg, IGamePlatform& platform) {
    Lobby(dlg);
    Start(dlg, 0);
    platform.EnableControl(IDC_RANDOM, true);
    Place(dlg, 0, 1, 1, true);
    Place(dlg, 1, 3, 6, false);
    Place(dlg, 3, 8, 2, true);
    // The Ironwake is being dragged across the board, the Command Ship waits
    // in the dock.
    ShipSlot& dragged = StateOf(dlg).m_ships[2];
    dragged.bDragging = true;
    dragged.rcShip = {60, 92, 124, 108};
}

void Battle(CGameDlg& dlg, IGamePlatform& platform, bool ownTurn) {
    GameState& state = StateOf(dlg);
    Lobby(dlg);
    Start(dlg, 1);
    Place(dlg, 0, 0, 1, true);
    Place(dlg, 1, 2, 7, false);
    Place(dlg, 2, 8, 0, true);
    Place(dlg, 3, 6, 4, true);
    Place(dlg, 4, 1, 2, false);
    for (const char* name : {"Cat", "Ann", "Bob"}) {
        dlg.AppendLog(LOG_EVENT, std::string(name) + " is ready.\r\n");
    }
    dlg.AppendLog(LOG_EVENT, "All players ready. Game starting.\r\n");
    state.m_bBattleOn = true;
    state.m_bReady = true;

    // Shots received: the Destroyer sunk, hits on the Carrier, some misses.
    for (const Cell& cell : {Cell{0, 1}, Cell{0, 2}}) {
        state.m_boards.SetCell(1, cell.row, cell.column, CELL_WRECK);
    }
    state.m_boards.SetCell(1, 6, 5, CELL_HIT);
    state.m_boards.SetCell(1, 6, 6, CELL_HIT);
    for (const Cell& cell : {Cell{8, 8}, Cell{5, 0}, Cell{3, 9}, Cell{3, 3}}) {
        state.m_boards.SetCell(1, cell.row, cell.column, CELL_MISS);
    }
    dlg.AppendLog(LOG_EVENT, *ShipDestroyedSentence("Bob", 2));
    dlg.AppendLog(LOG_EVENT, "\r\n");

    // Cat's board as this instance knows it: a wreck, two hits, misses.
    for (int row = 3; row <= 5; ++row) {
        state.m_boards.SetCell(2, row, 8, CELL_WRECK);
    }
    state.m_boards.SetCell(2, 7, 2, CELL_HIT);
    state.m_boards.SetCell(2, 7, 3, CELL_HIT);
    for (const Cell& cell :
         {Cell{1, 1}, Cell{5, 5}, Cell{9, 0}, Cell{2, 4}, Cell{6, 9}, Cell{7, 2}}) {
        state.m_boards.SetCell(2, cell.row, cell.column, CELL_MISS);
    }
    dlg.AppendLog(LOG_EVENT, *ShipDestroyedSentence("Cat", 3));
    dlg.AppendLog(LOG_EVENT, "\r\n");
    Chat(dlg, "Cat", "ouch");

    PlayersOf(dlg).Select(2);
    state.m_bTargetBlocked = false;
    state.m_nTurn = ownTurn ? 1 : 2;
    state.m_strStatus = ownTurn ? "Bob's Turn." : "Cat's Turn.";
    platform.EnableControl(IDC_READY, false);
}

struct Lay {
    int ship;
    int row;
    int column;
    bool horizontal;
};

// The two fleets of the finished match: the admiral's at roster position 0,
// the captain's at 1.
constexpr Lay kAdmiralFleet[] = {
    {0, 0, 0, true}, {1, 3, 6, false}, {2, 9, 3, true}, {3, 4, 0, true}, {4, 1, 9, false}};
constexpr Lay kCaptainFleet[] = {
    {0, 6, 0, true}, {1, 8, 5, true}, {2, 4, 9, false}, {3, 2, 4, true}, {4, 3, 2, false}};

// One match, two players, the captain the winner; the scene is the window of
// the winner or of the loser.
void FinishedMatch(CGameDlg& dlg, bool winner) {
    GameState& state = StateOf(dlg);
    for (const char* name : {"admiral", "captain"}) {
        PlayersOf(dlg).Append(name, 0);
        dlg.AppendLog(LOG_ROOM, std::string(name) + " entered the room.\r\n");
    }
    state.m_nPlayers = 2;
    state.m_nOwnIndex = winner ? 1 : 0;
    state.m_bRosterSet = true;
    for (const Lay& lay : winner ? kCaptainFleet : kAdmiralFleet) {
        Place(dlg, lay.ship, lay.row, lay.column, lay.horizontal);
    }
    for (const char* name : {"captain", "admiral"}) {
        dlg.AppendLog(LOG_EVENT, std::string(name) + " is ready.\r\n");
    }
    dlg.AppendLog(LOG_EVENT, "All players ready. Game starting.\r\n");

    // Every ship of the admiral's sank; the captain's Carrier took two hits.
    for (const Lay& lay : kAdmiralFleet) {
        for (int k = 0; k < ShipLength(lay.ship); ++k) {
            state.m_boards.SetCell(0, lay.horizontal ? lay.row : lay.row + k,
                                   lay.horizontal ? lay.column + k : lay.column, CELL_WRECK);
        }
        dlg.AppendLog(LOG_EVENT, *ShipDestroyedSentence("admiral", ShipLength(lay.ship)));
        dlg.AppendLog(LOG_EVENT, "\r\n");
    }
    for (const Cell& cell : {Cell{2, 2}, Cell{5, 5}, Cell{7, 7}, Cell{1, 8}}) {
        state.m_boards.SetCell(0, cell.row, cell.column, CELL_MISS);
    }
    state.m_boards.SetCell(1, 2, 5, CELL_HIT);
    state.m_boards.SetCell(1, 2, 6, CELL_HIT);
    for (const Cell& cell : {Cell{0, 0}, Cell{1, 0}, Cell{2, 0}, Cell{3, 1}, Cell{1, 3}, Cell{6, 5},
                             Cell{3, 7}, Cell{9, 9}}) {
        state.m_boards.SetCell(1, cell.row, cell.column, CELL_MISS);
    }
    dlg.AppendLog(LOG_OUT, "*** admiral is out of the game. ***\r\n");
    dlg.AppendLog(LOG_WIN, "*** captain wins the game!! ***\r\n");

    PlayersOf(dlg).SetMark(0, 1);
    PlayersOf(dlg).Select(winner ? 0 : 1);
    state.m_bTargetBlocked = winner;  // the admiral is out
    state.m_bBattleOn = true;
    state.m_bReady = true;
    state.m_bGameOver = true;
    state.m_nTurn = 1;
    state.m_strStatus = "*** captain wins the game!! ***";
}

// The match is over and Cat, the winner, has revealed its fleet: the ships
// that did not sink show on its board, pale over a lighter sea.
void Revealed(CGameDlg& dlg, IGamePlatform& platform) {
    GameState& state = StateOf(dlg);
    Battle(dlg, platform, true);
    for (const ShipSlot& ship : dlg.Ships()) {
        for (int k = 0; k < kMaxShipLength; ++k) {
            const Cell& cell = ship.cells[static_cast<size_t>(k)];
            if (dlg.Boards().Cell(1, cell.row, cell.column) >= CELL_DESTROYER) {
                state.m_boards.SetCell(1, cell.row, cell.column, CELL_WRECK);
            }
        }
    }
    dlg.AppendLog(LOG_OUT, "*** Ann is out of the game. ***\r\n");
    dlg.AppendLog(LOG_OUT, "*** Bob is out of the game. ***\r\n");
    dlg.AppendLog(LOG_WIN, "*** Cat wins the game!! ***\r\n");
    PlayersOf(dlg).SetMark(0, 1);
    PlayersOf(dlg).SetMark(1, 1);
    state.m_strStatus = "*** Cat wins the game!! ***";

    // Cat's fleet agrees with what its board shows: the Submarine sunk down
    // column 8, two hits on the Carrier, water wherever a shot missed.
    const FleetReveal cat{"5d2f8a41c09b7e3614f0aa28c3d9e751",
                          {{{0, 3, 0}, {3, 8, 1}, {9, 0, 0}, {7, 1, 0}, {1, 9, 1}}}};
    IFairPlayCrypto* crypto = SodiumFairPlay();
    if (crypto != nullptr) {
        dlg.DispatchHostMessage("Cat", CommandCommit(CommitmentDigest(*crypto, cat)));
    }
    state.m_bGameOver = true;
    dlg.DispatchHostMessage("Cat", CommandReveal(cat));
}

// A first match against the computer, as the room gives it, with the hints
// the game writes on the way: start, place, then the own turn.
void FirstMatch(CGameDlg& dlg, IGamePlatform& platform) {
    dlg.SetHintsOn(true);
    dlg.DispatchHostMessage("[ENTER]", "hal");
    dlg.DispatchHostMessage("[ENTER]", "you");
    dlg.DispatchHostMessage("[OWNER]", "you");
    dlg.DispatchHostMessage("you", CommandStart({"you", "hal"}));
    dlg.PlaceRandomly();
    for (const char* name : {"hal", "you"}) {
        dlg.DispatchHostMessage(name, "ready");
    }
    platform.EnableControl(IDC_READY, false);
    platform.EnableControl(IDC_RANDOM, false);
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
    const char* launch = scene == "hints"  ? "1 0 tag you"
                         : owner           ? "1 0 tag Ann"
                         : scene == "won"  ? "0 0 tag captain"
                         : scene == "lost" ? "0 0 tag admiral"
                                           : "0 0 tag Bob";
    dlg.OnInitDialog(launch);
    if (scene == "lobby") {
        Lobby(dlg);
    } else if (scene == "placement") {
        Placement(dlg, session.platform);
    } else if (scene == "battle" || scene == "waiting") {
        Battle(dlg, session.platform, scene == "battle");
    } else if (scene == "won" || scene == "lost") {
        FinishedMatch(dlg, scene == "won");
    } else if (scene == "revealed") {
        Revealed(dlg, session.platform);
    } else if (scene == "hints") {
        FirstMatch(dlg, session.platform);
    } else {
        std::fprintf(stderr, "unknown scene %s\n", scene.c_str());
        return 2;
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
            if (line.rfind("status ", 0) == 0) {
                StateOf(dlg).m_strStatus = line.substr(7);
                session.platform.Invalidate();
            } else if (line.rfind("log ", 0) == 0) {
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
