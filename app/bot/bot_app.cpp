/*
 * Runs one computer player from its launch tokens to an exit status. Run() takes its settings from
 * the environment, builds a match on a headless platform and ties it to the host through
 * callbacks: the platform's posts go out over the link, the link's texts go to the player, and a
 * vanished host ends the platform. These are wired before the seat opens; after that the Qt event
 * loop carries the game until the platform ends. The callbacks hold references to Run()'s locals,
 * so they rely on those living until it returns.
 */
#include "app/bot/bot_app.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "bot/bot_player.h"
#include "bot/bot_seat.h"
#include "bot/final_boards.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/qt_bot_timer.h"
#include "platform/run/quit_signals.h"
#include "platform/sodium/secret_files.h"
#include "platform/sodium/sodium_fair_play.h"
#include "platform/transport/host_link.h"
#include "platform/transport/runtime_dir.h"
#include "protocol/cp1252.h"
#include "protocol/launch_params.h"

namespace ironwake {
namespace {

// Mixes three sources so that bots started together still differ: the process id sits in the upper
// 32 bits, so two processes with equal clock readings get different seeds.
uint64_t FreshSeed() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<uint64_t>(now) ^ (static_cast<uint64_t>(getpid()) << 32) ^
           static_cast<uint64_t>(std::time(nullptr));
}

void Say(const std::string& line) {
    std::fprintf(stderr, "ironwake-bot: %s\n", line.c_str());
}

}  // namespace

const char* BotUsageText() {
    return R"(Usage: ironwake-bot OWNER HOST TAG NAME

A computer player of Ironwake: one more member of a Zorvex Chat room, started
by the host with the same four arguments as the game (1 when this player owns
the game and 0 otherwise, the host's window handle, a tag from the host and
the player's name). It places its fleet at random, declares ready and fires
at the other players when its turn comes.

Environment:
  IRONWAKE_BOT_LEVEL           easy, normal or hard (default hard)
  IRONWAKE_BOT_DELAY_MS        the pause before each shot (default 800)
  IRONWAKE_BOT_ROOM_SIZE       for the owner: start the battle once this many
                               members are in the room, or once nobody has
                               come in for 30 seconds (default: once nobody
                               has come in for 3 seconds)
  IRONWAKE_BOT_LEAVE_AFTER_MS  leave the room this long after the game
                               (default: once everyone else has left)
  IRONWAKE_BOT_PAUSE_MS        the pause before judging a shot at this player
                               (default the game's own 2000; shorter only
                               for rooms that nobody watches, such as tests)
  IRONWAKE_BOT_SEED            a fixed seed, for a repeatable player
  IRONWAKE_BOT_SILENT_NAME     tests only: the player of this name sends
                               nothing once the battle begins
  IRONWAKE_CLOCK_DIVISOR       tests only: the turn clock runs this many
                               times faster
  IRONWAKE_TRACE=1             the game's log, the host texts and the final
                               boards on standard error
  ZORVEX_RUNTIME_DIR           the folder of the room's endpoints
)";
}

CBotApp::CBotApp(int argc, char** argv)
    : m_commandLine(JoinCommandLine(argc, argv)),
      m_programName(argc > 0 && argv[0] != nullptr ? argv[0] : "ironwake-bot") {
    // The pointer leads into m_programName's own buffer, so that string must not change or move
    // while Qt uses the array. The null ends the list as in an ordinary argv.
    m_qtArgv = {m_programName.data(), nullptr};
}

int CBotApp::Run() {
    // Registering is the window's business; a bot without its four tokens
    // has no room to go to.
    if (m_commandLine.empty()) {
        std::fputs(BotUsageText(), stderr);
        return 2;
    }
    bot::BotSettings settings;
    // Set before the environment is read, so that a fixed seed given there can replace it.
    settings.seed = FreshSeed();
    std::vector<std::string> problems;
    bot::ReadBotEnvironment([](const char* name) { return std::getenv(name); }, settings, problems);
    // A bad setting is reported but does not stop the bot; it plays on with what the reader left
    // in the settings.
    for (const std::string& problem : problems) {
        Say(problem);
    }

    QCoreApplication application(m_qtArgc, m_qtArgv.data());
    HeadlessPlatform platform;
    platform.SetPauseOverride(settings.judgementPauseMs);
    std::optional<SecretFiles> secrets;  // outlives the game that keeps in it
    bot::BotSeat seat(platform);
    Match& match = seat.Table();
    match.SetFairPlayCrypto(SodiumFairPlay());
    // Without a runtime folder the match simply gets no secret store and the start goes on.
    if (const RuntimeDir dir = OpenRuntimeDir(); dir.ok) {
        secrets.emplace(SecretFolder(dir.path));
        match.SetMatchSecretStore(&*secrets);
    }
    // Test runs only: a faster turn clock, and a player that goes silent
    // once the battle begins, as a lost link or a staller would.
    match.SetClockTimes(TurnClock::Shortened(std::getenv("IRONWAKE_CLOCK_DIVISOR")));
    const char* silentName = std::getenv("IRONWAKE_BOT_SILENT_NAME");
    const std::string silent = silentName == nullptr ? "" : silentName;
    QtBotTimer timer;
    bot::BotPlayer player(seat, timer, settings);

    QuitSignals quitSignals;
    quitSignals.Install([&platform](int) { platform.End(0); });

    // An empty text means the launch tokens are usable. Status 2 stands for unusable launch
    // arguments, 1 further down for a channel that does not open.
    if (std::string problem =
            LaunchProblem(ParseLaunchParams(m_commandLine), platform.OwnWindowHandle());
        !problem.empty()) {
        Say(problem);
        return 2;
    }

    // Opened before the start-up so the identification carries its handle.
    HostLink link;
    std::string error;
    if (!link.Open(platform.OwnWindowHandle(), error)) {
        Say("no host channel: " + error);
        return 1;
    }
    // A silenced player's text is dropped but reported as sent, so the match carries on as if it
    // had gone out. Before the battle everything is still posted, which lets the player join and
    // get ready. Case does not matter: a setting of "bob" silences "Bob".
    platform.post = [&link, &match, silent](int64_t to, const std::string& text) {
        if (!silent.empty() && match.BattleOn() && EqualsNoCase(match.OwnName(), silent)) {
            return true;
        }
        return link.Post(to, text);
    };
    // Texts still arriving after the end are dropped. The trace comes first, so the log shows a
    // text ahead of whatever it sets off.
    link.onText = [&platform, &player](const std::string& text) {
        if (platform.Ended()) {
            return;
        }
        platform.Trace().Received(text);
        player.HandleHostText(text);
    };
    // Other destinations may vanish without ending the bot; only the host's own handle counts.
    link.onDestinationGone = [&platform, &match](int64_t handle) {
        if (handle == match.Launch().m_hHostWnd && !platform.Ended()) {
            Say("the host is gone");
            platform.End(0);
        }
    };
    player.onLeave = [&platform] { platform.End(0); };
    player.onGameOver = [&platform, &match] {
        if (platform.Trace().Enabled()) {
            for (const std::string& line : bot::FinalBoardLines(match)) {
                std::fprintf(stderr, "%s\n", line.c_str());
            }
            std::fflush(stderr);
        }
    };

    seat.Open(m_commandLine);
    // The launch values are read from the match, so this check has to follow Open().
    if (match.Launch().m_hHostWnd <= 0) {
        Say("no host window in the command line");
        return 2;
    }
    if (platform.Ended()) {
        return platform.ExitStatus();
    }

    // lookForHost keeps a reference to this path, so it must stay in scope until the event loop is
    // done.
    const std::string hostEndpoint = EndpointPath(link.Endpoint().Dir(), match.Launch().m_hHostWnd);
    // A host that ends without a word must not leave its computer players
    // running. Its endpoint's folder is watched rather than polled, so a
    // player waiting in a room never wakes for it.
    const auto lookForHost = [&platform, &hostEndpoint] {
        // The check for an ended platform keeps later folder changes from reporting the loss again
        // or ending twice.
        if (access(hostEndpoint.c_str(), F_OK) != 0 && !platform.Ended()) {
            Say("the host is gone");
            platform.End(0);
        }
    };
    QFileSystemWatcher hostWatch({QString::fromStdString(link.Endpoint().Dir())});
    QObject::connect(&hostWatch, &QFileSystemWatcher::directoryChanged, lookForHost);
    // The watcher tells of changes from now on only; a host that left before it was set up is
    // found by this one direct look.
    lookForHost();

    player.React();
    // The platform may have ended already, in lookForHost() or React(). A quit asked for before
    // exec() has no effect on a Qt loop, so entering it then could wait forever.
    const int status = platform.Ended() ? 0 : application.exec();
    return platform.Ended() ? platform.ExitStatus() : status;
}

}  // namespace ironwake
