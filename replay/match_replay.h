#pragma once
// A match record played back through the game itself: a game that watches,
// on no roster, is handed the record's events as the host handed them to
// the games, so every rule it applies (who may send what, the judgements,
// the fair play checks) is the game's own.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_dlg.h"
#include "protocol/match_record.h"
#include "replay/record_platform.h"

namespace ironwake {

class MatchReplay {
public:
    // Without `crypto` the fair play checks are left out.
    explicit MatchReplay(MatchRecord record, IFairPlayCrypto* crypto = nullptr);
    ~MatchReplay();
    MatchReplay(const MatchReplay&) = delete;
    MatchReplay& operator=(const MatchReplay&) = delete;

    const MatchRecord& Record() const { return m_record; }
    // How many events have been handed on.
    size_t Position() const { return m_next; }
    size_t Size() const { return m_record.events.size(); }
    // Hands on the next event; false at the end.
    bool Step();
    // Plays the record from its beginning to `position` events.
    void Seek(size_t position);
    // Every event handed on, then the match closed as the owner would close
    // it at the last event, when the record ends before that: a host that
    // stopped mid-match.
    void Finish();

    const CGameDlg& Game() const { return *m_game; }
    const std::vector<LoggedLine>& Log() const { return m_platform->Log(); }
    // The match's roster, as its "start" set it; empty when none did.
    const std::vector<std::string>& Roster() const { return m_matchRoster; }
    // How many events the match itself has: the owner's next "start" or
    // "reset", which clears every board, is left out, and so are the
    // members coming and going after the last command.
    size_t MatchSize() const { return m_matchSize; }
    // The fleets revealed so far, by player; the game forgets them when the
    // match is closed, a viewer still shows them.
    const std::map<std::string, RevealedFleet>& Revealed() const { return m_revealed; }
    // A line for the event at `index`, UTF-8.
    std::string Describe(size_t index) const;

private:
    void Restart();

    MatchRecord m_record;
    IFairPlayCrypto* m_crypto;
    std::unique_ptr<RecordPlatform> m_platform;
    std::unique_ptr<CGameDlg> m_game;
    size_t m_next = 0;
    std::string m_owner;
    std::vector<std::string> m_roster;  // once the replay took the "start"
    std::vector<std::string> m_matchRoster;
    bool m_closed = false;  // the owner started or reset again after the roster
    size_t m_matchSize = 0;
    std::map<std::string, RevealedFleet> m_revealed;
};

}  // namespace ironwake
