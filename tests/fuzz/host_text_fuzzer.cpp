// Feeds arbitrary host texts and user actions, in any order, to a room of
// three instances and checks the invariants after every text.
//
// An input is a list of records separated by '\n'. The first byte of a record
// says what happens; k is the next byte taken as an instance (its value mod
// 3), numbers are signed decimal separated by spaces:
//   '0' '1' '2' text   the host delivers the raw text to instance 0, 1 or 2
//   '3' '4' '5' cmd    instance 0, 1 or 2 sent the command: every instance
//                      receives its name, 0xFF and cmd
//   '6' n cmd          the hostile member Eve, in the room without a game,
//                      sends cmd n times over (n from 1 to 5000)
//   'T' ms             every instance's clock moves on (0 to 60000 ms)
//   'P' k x y          left press      'R' k x y   left release
//   'M' k x y          pointer move    'Q' k x y   right press
//   'X' k seed         "Random Placement" (when the button is enabled)
//   'Y' k              "Ready!"        'S' k       "Start the Battle"
//   'E' k              "Reset Game"    'V' k       "Sound On"
//   'L' k n            the user selects list entry n (-1: none)
//   'C' k text         the user sends the text as chat
//   'H'                the host delivers until every queue is empty
//   'h' k              the host delivers one text to instance k
//   'Z' k              instance k leaves the room
// Menu items and buttons act only while enabled, as the user sees them.
// Whatever is still queued is delivered at the end. IRONWAKE_FUZZ_TRACE set
// in the environment prints every instance's status line and log after it.
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "protocol/host_text.h"
#include "res/resource_ids.h"
#include "tests/fuzz/fuzz_room.h"

namespace ironwake::fuzz {
namespace {

// Records beyond this are not read: the work of one input stays bounded.
constexpr int kRecordLimit = 2000;
// The most copies one flood record sends.
constexpr int kFloodLimit = 5000;

class NullCanvas final : public ICanvas {
public:
    void FillButtonFace(const Rect&) override {}
    void FillSolid(const Rect&, ColorRef) override {}
    void Draw3dRect(const Rect&, ColorRef, ColorRef) override {}
    void CopyPicture(int, int, int, int, int, CopyMode) override {}
    void DrawCentredText(const Rect&, const std::string&, ColorRef) override {}
    void DrawIcon(int, int) override {}
    int IconWidth() const override { return 32; }
    int IconHeight() const override { return 32; }
};

// Reads the signed decimal number after any spaces; no digits read as 0.
int32_t NextNumber(std::string_view& args) {
    size_t start = 0;
    while (start < args.size() && args[start] == ' ') {
        ++start;
    }
    args.remove_prefix(start);
    const int32_t value = AtoI(args);
    size_t end = 0;
    if (end < args.size() && (args[end] == '-' || args[end] == '+')) {
        ++end;
    }
    while (end < args.size() && args[end] >= '0' && args[end] <= '9') {
        ++end;
    }
    args.remove_prefix(end);
    return value;
}

bool Enabled(const std::map<int, bool>& states, int id) {
    const auto it = states.find(id);
    return it != states.end() && it->second;
}

void UserActs(FuzzRoom& room, char op, int k, std::string_view args) {
    CGameDlg& dlg = room.Dlg(k);
    testing::FakePlatform& platform = room.Platform(k);
    switch (op) {
        case 'P':
        case 'R':
        case 'M':
        case 'Q': {
            const int32_t x = NextNumber(args);
            const int32_t y = NextNumber(args);
            if (op == 'P') {
                dlg.OnLButtonDown(0, x, y);
            } else if (op == 'R') {
                dlg.OnLButtonUp(0, x, y);
            } else if (op == 'M') {
                dlg.OnMouseMove(0, x, y);
            } else {
                dlg.OnRButtonDown(0, x, y);
            }
            break;
        }
        case 'X':
            if (Enabled(platform.controlEnabled, IDC_RANDOM)) {
                room.Random(k).SetSeed(NextNumber(args));
                dlg.PlaceRandomly();
            }
            break;
        case 'Y':
            if (Enabled(platform.controlEnabled, IDC_READY)) {
                dlg.DeclareReady();
            }
            break;
        case 'S':
            if (Enabled(platform.menuEnabled, ID_GAME_START)) {
                dlg.StartBattle();
            }
            break;
        case 'E':
            if (Enabled(platform.menuEnabled, ID_GAME_RESET)) {
                dlg.OnResetGame();
            }
            break;
        case 'V':
            dlg.OnSoundOn();
            break;
        case 'L':
            dlg.SelectPlayer(NextNumber(args));
            break;
        case 'C':
            if (!args.empty() && args.front() == ' ') {
                args.remove_prefix(1);
            }
            platform.SetChatInputText(std::string(args));
            dlg.SendChat();
            break;
        default:
            break;
    }
}

// Paint changes nothing; it runs so that the sanitizers watch what it reads,
// after each act of a user (a drag can leave a ship anywhere) and at the end.
void Paint(CGameDlg& dlg) {
    NullCanvas canvas;
    dlg.OnPaint(canvas, 640, 480, false);
}

void PaintAll(FuzzRoom& room) {
    for (int k = 0; k < FuzzRoom::kMembers; ++k) {
        Paint(room.Dlg(k));
    }
}

void Run(FuzzRoom& room, char op, std::string_view args) {
    if (op >= '0' && op <= '2') {
        room.Deliver(op - '0', std::string(args));
        return;
    }
    if (op >= '3' && op <= '5') {
        room.Relay(op - '3', args);
        return;
    }
    if (op == 'H') {
        room.PumpAll();
        return;
    }
    if (op == '6') {
        const int32_t times = NextNumber(args);
        if (!args.empty() && args.front() == ' ') {
            args.remove_prefix(1);
        }
        room.Hostile(args, std::clamp(times, 1, kFloodLimit));
        return;
    }
    if (op == 'T') {
        room.AdvanceClocks(std::clamp(NextNumber(args), 0, 60000));
        return;
    }
    if (args.empty()) {
        return;
    }
    const int k = static_cast<unsigned char>(args.front()) % FuzzRoom::kMembers;
    args.remove_prefix(1);
    if (op == 'h') {
        room.PumpOne(k);
    } else if (op == 'Z') {
        room.Leave(k);
    } else {
        UserActs(room, op, k, args);
        room.Check(k, "a user's act");
    }
    Paint(room.Dlg(k));
}

}  // namespace
}  // namespace ironwake::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using ironwake::fuzz::FuzzRoom;
    // The fake host reports a malformed envelope as a test failure; here it
    // is a finding like any other.
    ::testing::TestPartResultArray failures;
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    const auto checkHost = [&failures] {
        if (failures.size() > 0) {
            std::fprintf(stderr, "the fake host objects: %s\n",
                         failures.GetTestPartResult(0).message());
            __builtin_trap();
        }
    };

    FuzzRoom room;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (int records = 0; !input.empty() && records < ironwake::fuzz::kRecordLimit; ++records) {
        const size_t end = input.find('\n');
        std::string_view record = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        if (record.empty()) {
            continue;
        }
        ironwake::fuzz::Run(room, record.front(), record.substr(1));
        checkHost();
    }
    room.PumpAll();
    room.CheckAll("the last delivery");
    checkHost();
    ironwake::fuzz::PaintAll(room);
    if (std::getenv("IRONWAKE_FUZZ_TRACE") != nullptr) {
        room.Trace();
    }
    return 0;
}
