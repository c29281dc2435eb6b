#pragma once
// A room of three instances behind the fake host, driven by a fuzz input.
// Every delivered text, nested ones included, is followed by the invariant
// checks, and the work one input may cause is bounded: the host's own
// delivery with a budget and a check after each text.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/fake_host.h"
#include "tests/support/fixed_salt_crypto.h"
#include "tests/support/seeded_random.h"

namespace ironwake::fuzz {

class FuzzRoom {
public:
    static constexpr int kMembers = 3;
    static constexpr std::array<const char*, kMembers> kNames = {"Ann", "Bob", "Cy"};
    static constexpr const char* kHostileName = "Eve";

    FuzzRoom();

    // Queues a text for member k as if the host had sent it.
    void Deliver(int member, std::string text);
    // A command from member j reaches every instance, as the host relays it.
    void Relay(int member, std::string_view command);
    // The hostile member, in the room with no game of its own, says a
    // command `times` times over; delivered at once, the log of each
    // instance may grow by a few lines only.
    void Hostile(std::string_view command, int times);
    // Moves every instance's clock on: refusals may be told again, and an
    // answer owed for long is waited for aloud.
    void AdvanceClocks(int milliseconds);
    // Delivers until every queue is empty; one text for one member.
    void PumpAll();
    void PumpOne(int member);
    void Leave(int member);

    CGameDlg& Dlg(int member) { return m_host.Dlg(member); }
    testing::FakePlatform& Platform(int member) { return m_host.Platform(member); }
    testing::SeededRandom& Random(int member) { return m_random[static_cast<size_t>(member)]; }

    // Aborts with the rule and the instance when member k breaks one. A text
    // or a user's act changes only the instance it reaches (what it sends is
    // only queued), so that instance is the one to check.
    void Check(int member, const char* after, bool wholeStore = false);
    void CheckAll(const char* after);
    // Every instance's status line and log, for reading what an input did.
    void Trace();

private:
    testing::FakeHost m_host;
    std::array<testing::SeededRandom, kMembers> m_random;
    // Every instance takes part in fair play, so its texts reach the checks.
    ::ironwake::testing::FixedSaltCrypto m_crypto;
};

}  // namespace ironwake::fuzz
