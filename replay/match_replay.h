#pragma once
// A match record played back through the game itself: a game that watches,
// on no roster, is handed the record's events as the host handed them to
// the games, so every rule it applies (who may send what, the judgements,
// the fair play checks) is the game's own.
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
    // it, when the record ends before that: a host that stopped mid-match.
    void Finish();

    const CGameDlg& Game() const { return *m_game; }
    const std::vector<LoggedLine>& Log() const { return m_platform->Log(); }
    // The match's roster, once its "start" was taken.
    const std::vector<std::string>& Roster() const { return m_roster; }

private:
    void Restart();

    MatchRecord m_record;
    IFairPlayCrypto* m_crypto;
    std::unique_ptr<RecordPlatform> m_platform;
    std::unique_ptr<CGameDlg> m_game;
    size_t m_next = 0;
    std::string m_owner;
    std::vector<std::string> m_roster;
    bool m_closed = false;  // the owner started or reset again after the roster
};

}  // namespace ironwake
