/*
 * Turns a received sender and payload into a typed command in two steps. RouteHostMessage chooses
 * a route, and ReadHostCommand then reads the fields that route calls for into the matching
 * struct. Some routes, such as chat and the fair play ones, carry the whole payload on unsplit.
 * Rows, columns and results are passed on as read, with no check against the board here. The field
 * positions must agree with the Command functions of the catalogue.
 */
#include "protocol/host_command.h"

#include <algorithm>

#include "model/board_store.h"
#include "model/ship_table.h"
#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/host_text.h"

namespace ironwake {
namespace {

// Fields of a "status" before its opening: the keyword and four numbers.
constexpr int kStatusFields = 5;
// Fields of a "sunk" before its cells.
constexpr int kSunkFields = 3;

// Fields are one more than separators, so an empty payload counts as one field.
int FieldCount(std::string_view payload) {
    return static_cast<int>(std::count(payload.begin(), payload.end(), COMMAND_SEP)) + 1;
}

}  // namespace

HostRoute RouteHostMessage(std::string_view sender, std::string_view payload) {
    // The special senders are tested before any keyword, so their payload is not read as a
    // command: a payload beginning with "start" from [ENTER] is still a room entry.
    if (EqualsNoCase(sender, "[ENTER]")) {
        return HostRoute::RoomEnter;
    }
    if (EqualsNoCase(sender, "[EXIT]")) {
        return HostRoute::RoomExit;
    }
    if (EqualsNoCase(sender, kOwnerReport)) {
        return HostRoute::Owner;
    }
    struct Keyword {
        const char* text;
        HostRoute route;
    };
    // Only prefixes are compared, so the order matters: "status" must not be
    // taken for "start", and "sunk" comes after "status".
    static constexpr Keyword kKeywords[] = {
        {"chat", HostRoute::Chat},
        {"start", HostRoute::Start},
        {"fire", HostRoute::Fire},
        {"status", HostRoute::Status},
        {"sunk", HostRoute::Sunk},
        {"reset", HostRoute::Reset},
        {"ready", HostRoute::Ready},
        {"out", HostRoute::Out},
        // Fair play: unknown to an instance without it, which ignores them.
        {"commit", HostRoute::Commit},
        {"reveal", HostRoute::Reveal},
        {"cells", HostRoute::Cells},
        {"Error in CheckStatus", HostRoute::CheckStatusError},
        // The turn clock: an older instance matches neither and ignores them.
        {"clock", HostRoute::Clock},
        {"timeout", HostRoute::Timeout},
    };
    for (const Keyword& keyword : kKeywords) {
        if (MatchesKeyword(payload, keyword.text)) {
            return keyword.route;
        }
    }
    return HostRoute::None;
}

StatusCommand ReadStatus(std::string_view payload) {
    // The four numbers are the defender, row, column and result, in the order CommandStatus writes
    // them.
    StatusCommand status{
        FieldInt(payload, 1), FieldInt(payload, 2), FieldInt(payload, 3), FieldInt(payload, 4), {}};
    const int fields = FieldCount(payload);
    // Whatever follows the four numbers is kept as text: eight fields put fields 5 to 7 into the
    // opening, and a plain status of five leaves it empty.
    for (int k = kStatusFields; k < fields; ++k) {
        status.opening.push_back(Field(payload, k));
    }
    return status;
}

SunkCommand ReadSunk(std::string_view payload) {
    // Field 2 is the number of cells the sender states. It is stored as sent and does not steer
    // the loop below, which goes by the fields that are really there.
    SunkCommand sunk{FieldByte(payload, 1), FieldInt(payload, 2), {}, false};
    const int fields = FieldCount(payload);
    // Nine fields give (9 - 3) / 2 = 3 pairs. An odd field left over is dropped by the division
    // and noted in unpaired.
    const int pairs = fields > kSunkFields ? (fields - kSunkFields) / 2 : 0;
    // Pairs beyond the longest ship's and one more tell nothing new.
    for (int j = 0; j < std::min(pairs, kMaxShipLength + 1); ++j) {
        // Pair j lies in fields 3 + 2j and 4 + 2j, so pair 1 is read from fields 5 and 6.
        sunk.cells.push_back(Cell{FieldInt(payload, kSunkFields + 2 * j),
                                  FieldInt(payload, kSunkFields + 1 + 2 * j)});
    }
    // Judged on all the fields, including those past the limit on pairs: eight fields leave five
    // after the head, so two pairs and an unpaired number.
    sunk.unpaired = fields > kSunkFields && (fields - kSunkFields) % 2 != 0;
    return sunk;
}

// Expects the route that RouteHostMessage gave for the same payload, since the keyword is not
// tested again here.
HostCommand ReadHostCommand(HostRoute route, std::string_view payload) {
    switch (route) {
        case HostRoute::RoomEnter:
            return RoomEnterCommand{std::string(payload)};
        case HostRoute::RoomExit:
            return RoomExitCommand{std::string(payload)};
        case HostRoute::Owner:
            return OwnerCommand{std::string(payload)};
        case HostRoute::Chat:
            return ChatCommand{std::string(payload)};
        case HostRoute::Start: {
            StartCommand start{FieldInt(payload, 1), {}};
            // A size outside 0 to kBoards is kept in the command but no names are read for it, so
            // a huge number cannot drive the loop.
            if (start.size >= 0 && start.size <= BoardStore::kBoards) {
                for (int p = 0; p < start.size; ++p) {
                    start.names.push_back(Field(payload, p + 2));
                }
            }
            return start;
        }
        case HostRoute::Fire:
            return FireCommand{Field(payload, 1), FieldInt(payload, 2), FieldInt(payload, 3)};
        case HostRoute::Status:
            return ReadStatus(payload);
        case HostRoute::Sunk:
            return ReadSunk(payload);
        case HostRoute::Out:
            // The number starts right after the three letters of the keyword, so "out2" gives 2.
            // The min keeps substr from throwing on a payload shorter than that.
            return OutCommand{AtoI(payload.substr(std::min<size_t>(3, payload.size())))};
        case HostRoute::Ready:
            return ReadyCommand{};
        case HostRoute::Reset:
            return ResetCommand{};
        case HostRoute::CheckStatusError:
            return CheckStatusErrorCommand{};
        case HostRoute::Commit:
            return CommitCommand{std::string(payload)};
        case HostRoute::Reveal:
            return RevealCommand{std::string(payload)};
        case HostRoute::Cells:
            return CellsCommand{std::string(payload)};
        case HostRoute::Clock:
            return ClockCommand{FieldInt(payload, 1)};
        case HostRoute::Timeout:
            return TimeoutCommand{Field(payload, 1), FieldInt(payload, 2)};
        // There is no default case, so a compiler can warn when a new route is not handled here.
        case HostRoute::None:
            break;
    }
    return UnknownCommand{};
}

}  // namespace ironwake
