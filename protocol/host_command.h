#pragma once
// A received host text read once, at dispatch, into the command it carries.
// Every rule after that takes these values; none splits the text again.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "protocol/dispatch_route.h"

#include "model/cell.h"

namespace ironwake {

// The member that entered or left, or the owner the host names.
struct RoomEnterCommand {
    std::string name;
    friend bool operator==(const RoomEnterCommand&, const RoomEnterCommand&) = default;
};
struct RoomExitCommand {
    std::string name;
    friend bool operator==(const RoomExitCommand&, const RoomExitCommand&) = default;
};
struct OwnerCommand {
    std::string name;
    friend bool operator==(const OwnerCommand&, const OwnerCommand&) = default;
};
// The whole payload: the chat line reads its own text.
struct ChatCommand {
    std::string payload;
    friend bool operator==(const ChatCommand&, const ChatCommand&) = default;
};
// `size` as sent; `names` holds the first `size` names only when the size
// fits the boards, which is the only roster anyone plays.
struct StartCommand {
    int32_t size = 0;
    std::vector<std::string> names;
    friend bool operator==(const StartCommand&, const StartCommand&) = default;
};
struct FireCommand {
    std::string target;
    int32_t row = 0;
    int32_t column = 0;
    friend bool operator==(const FireCommand&, const FireCommand&) = default;
};
// `opening`: the fields after the result, the answer's opening for fair play.
struct StatusCommand {
    int32_t position = 0;
    int32_t row = 0;
    int32_t column = 0;
    int32_t result = 0;
    std::vector<std::string> opening;
    friend bool operator==(const StatusCommand&, const StatusCommand&) = default;
};
// The cells carried, as (row, column) pairs: at most one more than the
// longest ship holds, enough to tell a "sunk" that names too many. `unpaired`
// when a row comes without its column.
struct SunkCommand {
    uint8_t position = 0;
    int32_t length = 0;
    std::vector<Cell> cells;
    bool unpaired = false;
    friend bool operator==(const SunkCommand&, const SunkCommand&) = default;
};
// The number after the keyword's three letters.
struct OutCommand {
    int32_t position = 0;
    friend bool operator==(const OutCommand&, const OutCommand&) = default;
};
struct ReadyCommand {
    friend bool operator==(const ReadyCommand&, const ReadyCommand&) = default;
};
struct ResetCommand {
    friend bool operator==(const ResetCommand&, const ResetCommand&) = default;
};
struct CheckStatusErrorCommand {
    friend bool operator==(const CheckStatusErrorCommand&,
                           const CheckStatusErrorCommand&) = default;
};
// Fair play's digests, read by the ledger from the payload as sent.
struct CommitCommand {
    std::string payload;
    friend bool operator==(const CommitCommand&, const CommitCommand&) = default;
};
struct RevealCommand {
    std::string payload;
    friend bool operator==(const RevealCommand&, const RevealCommand&) = default;
};
struct CellsCommand {
    std::string payload;
    friend bool operator==(const CellsCommand&, const CellsCommand&) = default;
};
struct ClockCommand {
    int32_t seconds = 0;
    friend bool operator==(const ClockCommand&, const ClockCommand&) = default;
};
struct TimeoutCommand {
    std::string player;
    int32_t step = 0;
    friend bool operator==(const TimeoutCommand&, const TimeoutCommand&) = default;
};
struct UnknownCommand {
    friend bool operator==(const UnknownCommand&, const UnknownCommand&) = default;
};

using HostCommand =
    std::variant<UnknownCommand, RoomEnterCommand, RoomExitCommand, OwnerCommand, ChatCommand,
                 StartCommand, FireCommand, StatusCommand, SunkCommand, OutCommand, ReadyCommand,
                 ResetCommand, CheckStatusErrorCommand, CommitCommand, RevealCommand, CellsCommand,
                 ClockCommand, TimeoutCommand>;

// The payload as the command of `route`, which the caller has chosen (the
// host's owner report may stand for a member's command).
HostCommand ReadHostCommand(HostRoute route, std::string_view payload);

StatusCommand ReadStatus(std::string_view payload);
SunkCommand ReadSunk(std::string_view payload);

}  // namespace ironwake
