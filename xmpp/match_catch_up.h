#pragma once
// The battle going on in a chat server's room, read back from the room's
// archive (XEP-0313) a page at a time, newest page first: everything from
// the owner's last "start" on, unless the owner's "reset" came after it.
// An owner that left mid-match passed the battle to the next member of its
// roster, so the start may be a member's who is gone since.
// A game that enters late, or a host that restarts, is handed this as the
// games in the room heard it, then follows live.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ironwake::zorvex {

struct ArchivedCommand {
    std::string stanzaId;
    std::string nick;     // UTF-8, as the room knows the sender
    std::string sender;   // Windows-1252, as the game knows it
    std::string command;  // Windows-1252
    std::string session;  // the sending host's numbering, if any
    uint64_t number = 0;
};

class MatchCatchUp {
public:
    // `owner`: the battle's owner as the game knows it, empty when nobody
    // claims it; `present`: the members in the room now, its own player
    // among them (Windows-1252); `most`: the most commands of one match it
    // keeps.
    MatchCatchUp(std::string owner, std::vector<std::string> present, size_t most);

    // One page, oldest first, older than every page before it.
    void AddPage(std::vector<ArchivedCommand> page);
    // No older page can change the answer: the start or a reset is reached,
    // or the match is too long to hand over.
    bool Settled() const { return m_settled; }
    bool BattleOn() const { return m_battleOn; }
    bool TooLong() const { return m_tooLong; }
    size_t Read() const { return m_read; }

    struct Step {
        enum class Kind { Enter, Command, Exit } kind;
        std::string name;                          // Enter and Exit
        const ArchivedCommand* command = nullptr;  // Command
    };
    // What the game is told, given the members in the room now (Windows-1252,
    // its own player among them): the players of the start who are gone
    // enter before it and leave after the last command they sent or that
    // shot at them (the archive keeps no leaves), then every command.
    std::vector<Step> HandOver(const std::vector<std::string>& present) const;

private:
    bool Present(const std::string& name) const;
    // Whether the battle could have been `sender`'s when it sent a "start"
    // or a "reset": the owner's, or one gone since from whom it passed on.
    bool StartedBy(const std::string& sender, const std::string& start) const;
    bool ResetBy(const std::string& sender) const;

    std::string m_owner;
    std::vector<std::string> m_present;
    size_t m_most;
    std::vector<ArchivedCommand> m_match;               // from the start on, once settled
    std::vector<std::vector<ArchivedCommand>> m_pages;  // newest first, while reading
    size_t m_read = 0;
    bool m_settled = false;
    bool m_battleOn = false;
    bool m_tooLong = false;
};

// Whether `command` is a "start" or a "reset" (never a chat line).
bool IsStart(const std::string& command);
bool IsReset(const std::string& command);

}  // namespace ironwake::zorvex
