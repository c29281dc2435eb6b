#pragma once
// A computer player's seat at a match: the match itself, with the port and
// listener a player without a window needs. It frames and posts the match's
// commands, writes its log lines, lays a kept fleet back, docks the fleet
// when the own board goes, and keeps the target where the window's player
// list would.
#include <string>

#include "bot/bot_platform.h"
#include "match/match.h"

namespace ironwake::bot {

class BotSeat final : public MatchPort, public MatchListener {
public:
    // The platform must outlive the seat.
    explicit BotSeat(IBotPlatform& platform);
    BotSeat(const BotSeat&) = delete;
    BotSeat& operator=(const BotSeat&) = delete;

    Match& Table() { return m_match; }
    const Match& View() const { return m_match; }

    // The start-up of a game launched with these four tokens: the host is told
    // of it, the grid takes its size and the match starts from nothing.
    void Open(const std::string& commandLine);
    // A player chosen in the list: the target, blocked where no shot may go.
    void Aim(int position);
    // One chat line to the room; false when it did not go.
    bool SendChat(const std::string& line);

    bool PostCommand(const std::string& body) override;
    int64_t NowMs() const override { return m_platform.MonotonicMs(); }
    void StartTimer(int milliseconds, std::function<void()> onDue) override;
    void StartPauseTimer(int milliseconds, std::function<void()> onEnd) override;

    void LogLine(Line kind, const std::string& text) override;
    void PlaySound(int /*resourceId*/) override {}
    void Repaint() override {}
    void Reached(Moment moment, int position) override;
    void ChatReceived(const std::string& sender, const std::string& payload) override;

private:
    // Every ship back in the dock, lying along its row.
    void ResetFleet();
    void DockFleet();

    IBotPlatform& m_platform;
    Match m_match;
};

}  // namespace ironwake::bot
