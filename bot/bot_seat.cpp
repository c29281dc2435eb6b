/*
 * Ties one match to the platform by handing itself to the match as both port and listener.
 * Commands and timers the match asks for go out through the platform, while the moments it reports
 * arrive in Reached, which answers by changing the ships or the target of that same match. Open
 * comes before any command, because PostCommand takes the envelope and the receiving window from
 * the launch values set there.
 */
#include "bot/bot_seat.h"

#include "match/targeting.h"
#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "protocol/launch_params.h"

namespace ironwake::bot {
namespace {

// The chat input refuses a longer text.
constexpr size_t kMaxChatChars = 200;

}  // namespace

// The match receives the seat while it is still being built; m_platform is declared before
// m_match, so it is already bound by then.
BotSeat::BotSeat(IBotPlatform& platform) : m_platform(platform), m_match(*this, *this) {}

void BotSeat::Open(const std::string& commandLine) {
    m_match.OpenToHost(ParseLaunchParams(commandLine), m_platform.OwnWindowHandle());
    m_match.SetWindowDefaults();
    ResetFleet();
    m_match.Reset();
}

void BotSeat::Aim(int position) {
    m_match.SelectPlayer(position);
    m_match.SetTargetBlocked(TargetBlocked(m_match, position));
}

// A line of 200 bytes passes; an empty one or one of 201 returns false before a command is built.
bool BotSeat::SendChat(const std::string& line) {
    return !line.empty() && line.size() <= kMaxChatChars &&
           PostCommand(BuildCommand(CommandChat(line)));
}

bool BotSeat::PostCommand(const std::string& body) {
    const std::string envelope = HostEnvelope(m_match.Launch(), body);
    return !envelope.empty() && m_platform.PostToHost(m_match.Launch().m_hHostWnd, envelope);
}

void BotSeat::StartTimer(int milliseconds, std::function<void()> onDue) {
    m_platform.StartTimer(milliseconds, std::move(onDue));
}

void BotSeat::StartPauseTimer(int milliseconds, std::function<void()> onEnd) {
    m_platform.StartPauseTimer(milliseconds, std::move(onEnd));
}

void BotSeat::LogLine(Line /*kind*/, const std::string& text) {
    m_platform.LogText(text);
}

void BotSeat::ChatReceived(const std::string& sender, const std::string& payload) {
    m_platform.LogText(FormatChatLine(sender, payload).line);
}

void BotSeat::Reached(Moment moment, int position) {
    switch (moment) {
        case Moment::OwnBoardLost:
            DockFleet();
            break;
        // Only the loss of the player now aimed at blocks the target here; anyone else's leaves
        // the flag as it was.
        case Moment::PlayerOut:
            if (m_match.Players().Selection() == position) {
                m_match.SetTargetBlocked(true);
            }
            TargetWhatIsShown(m_match);
            break;
        case Moment::BattleBegins:
        case Moment::BattleClosedUp:
            TargetWhatIsShown(m_match);
            break;
        case Moment::ResetByOwner:
            ResetFleet();
            break;
        case Moment::OwnFleetBack:
            m_match.LayKeptFleet();
            break;
        default:
            // The rest is the window's: menus, hints, the list's redraw.
            break;
    }
}

void BotSeat::ResetFleet() {
    m_match.SetHoverTarget(false);
    for (int i = 0; i < kShipCount; ++i) {
        m_match.SetShipDragging(i, false);
        m_match.TurnShip(i, true);
        m_match.SetShipRect(i, kShipTable[static_cast<size_t>(i)].dock);
    }
}

// Unlike ResetFleet, this turns no ship itself and leaves the hover target alone.
void BotSeat::DockFleet() {
    m_match.DockFleet();
    for (int i = 0; i < kShipCount; ++i) {
        m_match.SetShipDragging(i, false);
        m_match.SetShipRect(i, kShipTable[static_cast<size_t>(i)].dock);
    }
}

}  // namespace ironwake::bot
