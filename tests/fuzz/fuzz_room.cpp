#include "tests/fuzz/fuzz_room.h"

#include <cstdio>

#include "protocol/dispatch_route.h"
#include "protocol/host_text.h"
#include "tests/fuzz/room_invariants.h"

namespace ironwake::fuzz {
namespace {

// Far more than any whole match needs; beyond it texts are dropped, so an
// input that feeds itself ends instead of running on.
constexpr int kDeliveryLimit = 20000;
// Each "fire" at oneself nests a pause; deeper pauses deliver nothing.
constexpr int kPauseDepthLimit = 32;
// What one flood may add to a log: a refusal, and what the first copy did
// when it was a command the room could take (a win and its reveals).
constexpr size_t kFloodLogLines = 16;

}  // namespace

FuzzRoom::FuzzRoom() {
    for (int k = 0; k < kMembers; ++k) {
        m_host.Join(kNames[static_cast<size_t>(k)], k == 0);
        Dlg(k).SetRandomSource(&Random(k));
        Dlg(k).SetFairPlayCrypto(&m_crypto);
    }
    m_host.Bound(kDeliveryLimit, kPauseDepthLimit);
    m_host.afterDelivery = [this](int member) { Check(member, "a host text"); };
    m_host.keepRelayed = false;
    // The hostile member is in the room from the start, so the owner's
    // roster takes it in.
    for (int k = 0; k < kMembers; ++k) {
        Deliver(k, "[ENTER]" + std::string(1, ENVELOPE_SEP) + kHostileName);
    }
    PumpAll();
}

void FuzzRoom::Hostile(std::string_view command, int times) {
    std::array<size_t, kMembers> before{};
    for (int k = 0; k < kMembers; ++k) {
        before[static_cast<size_t>(k)] = Platform(k).log.size();
    }
    for (int copy = 0; copy < times; ++copy) {
        m_host.SayAs(kHostileName, std::string(command));
        PumpAll();
    }
    // Every chat line is shown, as the player wrote it: only the host can
    // pace a member who chats without end.
    const bool chat = RouteHostMessage(kHostileName, command) == HostRoute::Chat;
    for (int k = 0; k < kMembers && !chat; ++k) {
        // A line is made of one or two insertions.
        if (Platform(k).log.size() - before[static_cast<size_t>(k)] > 2 * kFloodLogLines) {
            std::fprintf(stderr, "instance %d (%s): a flood of %d grew the log by %zu insertions\n",
                         k, kNames[static_cast<size_t>(k)], times,
                         Platform(k).log.size() - before[static_cast<size_t>(k)]);
            __builtin_trap();
        }
    }
}

void FuzzRoom::AdvanceClocks(int milliseconds) {
    for (int k = 0; k < kMembers; ++k) {
        Platform(k).AdvanceClock(milliseconds);
        Check(k, "the clock moved");
    }
}

void FuzzRoom::Deliver(int member, std::string text) {
    m_host.Deliver(member, std::move(text));
}

void FuzzRoom::Relay(int member, std::string_view command) {
    m_host.Say(member, std::string(command));
}

void FuzzRoom::PumpAll() {
    m_host.Pump();
}

void FuzzRoom::PumpOne(int member) {
    m_host.DeliverNext(member);
}

void FuzzRoom::Leave(int member) {
    if (m_host.At(member).present) {
        m_host.Leave(member);
    }
}

void FuzzRoom::Check(int member, const char* after, bool wholeStore) {
    if (const char* broken = BrokenInvariant(Dlg(member), wholeStore)) {
        std::fprintf(stderr, "instance %d (%s), after %s: %s\n", member,
                     kNames[static_cast<size_t>(member)], after, broken);
        __builtin_trap();
    }
}

void FuzzRoom::CheckAll(const char* after) {
    for (int k = 0; k < kMembers; ++k) {
        Check(k, after, true);
    }
}

void FuzzRoom::Trace() {
    for (int k = 0; k < kMembers; ++k) {
        const CGameDlg& dlg = Dlg(k);
        std::fprintf(stderr, "== %s: own %d, turn %d, players %d, status \"%s\"\n",
                     kNames[static_cast<size_t>(k)], dlg.OwnPosition(), dlg.Turn(),
                     dlg.RosterSize(), VisibleText(dlg.Status()).c_str());
        for (int r = 0; r < BoardStore::kSide; ++r) {
            std::string row = "   ";
            for (int c = 0; c < BoardStore::kSide; ++c) {
                row += static_cast<char>('0' + dlg.Boards().Cell(dlg.OwnPosition(), r, c));
            }
            std::fprintf(stderr, "%s\n", row.c_str());
        }
        for (const auto& line : Platform(k).LogLines()) {
            std::fprintf(stderr, "   %s\n", VisibleText(line.text).c_str());
        }
    }
    std::fprintf(stderr, "== %d texts delivered\n", m_host.Delivered());
}

}  // namespace ironwake::fuzz
