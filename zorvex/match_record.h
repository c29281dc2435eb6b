#pragma once
// The host's record of each match its games took part in or watched: from
// the owner's "start" to the next "start" or "reset" of the owner's (which
// closes it and is its last line), every relayed game command, member,
// owner report and announcement, one file a match. Chat is left out unless
// the player asks for it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "protocol/match_record.h"
#include "room/relay.h"

namespace ironwake::zorvex {

struct RecordSettings {
    bool on = true;
    std::string dir;  // empty: DefaultRecordDir()
    bool chat = false;
};

// $XDG_DATA_HOME/ironwake/matches, $XDG_DATA_HOME defaulting to
// ~/.local/share; empty when neither it nor $HOME is set.
std::string DefaultRecordDir();

class MatchRecorder final : public RelayWatcher {
public:
    // `room` is "local" or the chat server's room; `players` the members
    // whose games this host runs. `nowMs` is a clock that never goes back;
    // `complain` hears, once a match, why a record could not be written.
    MatchRecorder(RecordSettings settings, std::string room, std::vector<std::string> players,
                  std::function<int64_t()> nowMs, std::function<void(const std::string&)> complain);
    ~MatchRecorder();
    MatchRecorder(const MatchRecorder&) = delete;
    MatchRecorder& operator=(const MatchRecorder&) = delete;

    void Entered(const std::string& name) override;
    void Left(const std::string& name) override;
    void OwnerIs(const std::string& name) override;
    void Relayed(const std::string& sender, const std::string& command) override;
    void Announced(const std::string& sender, const std::string& text) override;

    // The file of the match being recorded, or empty.
    const std::string& CurrentPath() const { return m_path; }
    // Every file written so far, in order.
    const std::vector<std::string>& Written() const { return m_written; }

private:
    void Open();
    void Close();
    void Write(RecordEvent::Kind kind, const std::string& name, const std::string& text = {});
    void WriteText(const std::string& text);

    RecordSettings m_settings;
    std::string m_room;
    std::vector<std::string> m_players;
    std::function<int64_t()> m_nowMs;
    std::function<void(const std::string&)> m_complain;
    std::vector<std::string> m_members;  // in the order they entered
    std::string m_owner;
    int m_fd = -1;
    int64_t m_openedMs = 0;
    std::string m_path;
    std::vector<std::string> m_written;
};

}  // namespace ironwake::zorvex
