/*
 * Hands ReadHostCommand one route and payload at a time and compares the typed command with one
 * written out by hand. Well-formed payloads come mostly from the Command builders, which holds
 * builder and reader to the same layout; odd ones are spelled out with FE between the fields. The
 * route decides the type: "alice" reads as a room entry under one route and as an owner under
 * another. Short or out-of-range text still gives a command, with empty names, zeros or the number
 * as sent.
 */
#include "protocol/host_command.h"

#include <gtest/gtest.h>

#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "tests/support/host_separators.h"

namespace ironwake {
namespace {

using ::ironwake::testing::FE;

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// just letters, digits and underscores.
struct CommandCase {
    const char* name;
    HostRoute route;
    std::string payload;
    // Each command struct converts to HostCommand, so a row can name the struct it expects.
    HostCommand command;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandCase. VisibleText is there for the separators in the payload.
void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.name << ": " << VisibleText(c.payload);
}

class ReadCommand : public ::testing::TestWithParam<CommandCase> {};

// A failure prints the row through PrintTo but not which field differs, as EXPECT_TRUE sees just
// the result of ==.
TEST_P(ReadCommand, GivesTheTypedCommand) {
    EXPECT_TRUE(ReadHostCommand(GetParam().route, GetParam().payload) == GetParam().command);
}

const std::string kSalt(64, 'a');

// Some rows worked out: 257 is 256 + 1, so the position wraps to 1. Nine sunk cells keep the count
// 9 while the list stops at 7 pairs. A lone 5 after two pairs sets the last flag and leaves the
// pairs as they were. A separator at the end of a status opens one empty field, so the list is
// {""} and not {}. "out" with a 3 in a field of its own reads as 0, so CommandOut must place its
// number differently.
INSTANTIATE_TEST_SUITE_P(
    Payloads, ReadCommand,
    ::testing::Values(
        CommandCase{"enter", HostRoute::RoomEnter, "alice", RoomEnterCommand{"alice"}},
        CommandCase{"owner", HostRoute::Owner, "alice", OwnerCommand{"alice"}},
        CommandCase{"start", HostRoute::Start, CommandStart({"ann", "bob"}),
                    StartCommand{2, {"ann", "bob"}}},
        // Names missing from the text are empty, as their fields read.
        CommandCase{"start_short", HostRoute::Start, "start" + FE + "2" + FE + "ann",
                    StartCommand{2, {"ann", ""}}},
        // A roster no boards can hold keeps its size and reads no names.
        CommandCase{"start_too_many", HostRoute::Start, "start" + FE + "51" + FE + "ann",
                    StartCommand{51, {}}},
        CommandCase{"start_negative", HostRoute::Start, "start" + FE + "-1", StartCommand{-1, {}}},
        CommandCase{"fire", HostRoute::Fire, CommandFire("bob", 3, 7), FireCommand{"bob", 3, 7}},
        // Off the board and missing fields read as numbers; authority refuses.
        CommandCase{"fire_off_board", HostRoute::Fire, "fire" + FE + "bob" + FE + "-4" + FE + "300",
                    FireCommand{"bob", -4, 300}},
        CommandCase{"fire_bare", HostRoute::Fire, "fire", FireCommand{"", 0, 0}},
        CommandCase{"status", HostRoute::Status, CommandStatus(1, 2, 3, 4),
                    StatusCommand{1, 2, 3, 4, {}}},
        CommandCase{"status_opened", HostRoute::Status,
                    CommandStatus(1, 2, 3, 4) + FE + kSalt + FE + "b" + FE + "c",
                    StatusCommand{1, 2, 3, 4, {kSalt, "b", "c"}}},
        CommandCase{"status_empty_opening", HostRoute::Status, CommandStatus(0, 0, 0, 3) + FE,
                    StatusCommand{0, 0, 0, 3, {""}}},
        CommandCase{"sunk", HostRoute::Sunk, CommandSunk(1, {{0, 0}, {0, 1}}),
                    SunkCommand{1, 2, {{0, 0}, {0, 1}}, false}},
        // The position is a byte, as the boards count them.
        CommandCase{"sunk_position_wraps", HostRoute::Sunk, "sunk" + FE + "257" + FE + "2",
                    SunkCommand{1, 2, {}, false}},
        CommandCase{"sunk_unpaired", HostRoute::Sunk, CommandSunk(1, {{0, 0}, {0, 1}}) + FE + "5",
                    SunkCommand{1, 2, {{0, 0}, {0, 1}}, true}},
        // One pair beyond the longest ship is enough to show too many.
        CommandCase{
            "sunk_too_long", HostRoute::Sunk,
            CommandSunk(1,
                        {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}}),
            SunkCommand{1, 9, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}}, false}},
        CommandCase{"out", HostRoute::Out, CommandOut(3), OutCommand{3}},
        CommandCase{"out_alone", HostRoute::Out, "out", OutCommand{0}},
        CommandCase{"out_field", HostRoute::Out, "out" + FE + "3", OutCommand{0}},
        CommandCase{"ready", HostRoute::Ready, "Ready", ReadyCommand{}},
        CommandCase{"cells", HostRoute::Cells, "cells" + FE + "0",
                    CellsCommand{"cells" + FE + "0"}},
        CommandCase{"clock", HostRoute::Clock, CommandClock(45), ClockCommand{45}},
        CommandCase{"timeout", HostRoute::Timeout, CommandTimeout("bob", 7),
                    TimeoutCommand{"bob", 7}},
        CommandCase{"none", HostRoute::None, "hello", UnknownCommand{}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ironwake
