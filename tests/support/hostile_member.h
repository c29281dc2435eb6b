#pragma once
// A room member with no game behind it: whatever the test scripts, it says
// in the room as itself, and it answers shots at it from a fleet it was
// given, honestly unless told otherwise. The games around it cannot tell it
// from any other member: only what it sends differs.
#include <functional>
#include <string>
#include <vector>

#include "tests/support/fake_host.h"

namespace ironwake::testing {

class HostileMember {
public:
    // How it answers a shot at itself; each can be turned into a lie.
    struct Answers {
        bool hitsAsMisses = false;
        bool sunk = true;  // after the hit that completes a ship
        bool out = true;   // after the last "sunk"
        bool errorForEveryShot = false;
        bool silent = false;
    };

    // Enters the room of `host` as `name`.
    HostileMember(FakeHost& host, const std::string& name);

    // A command, relayed to every member as this member's.
    void Say(const std::string& command);
    void SayTimes(const std::string& command, int times);

    // Its own roster position, as the owner's game shows it.
    int Position() const;

    const std::string& Name() const { return m_name; }
    int Member() const { return m_member; }

    Fleet fleet = StandardFleet();
    Answers answers;
    // Every text the room delivered to it.
    std::vector<std::string> heard;

private:
    void Hear(const std::string& text);
    void Answer(int row, int column);

    FakeHost& m_host;
    std::string m_name;
    int m_member;
    std::vector<Cell> m_hits;
    int m_sunk = 0;
};

}  // namespace ironwake::testing
