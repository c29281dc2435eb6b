#pragma once
// Every body the game hands to SendToHost, byte for byte, and the reading of
// the fields of received commands.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/cell.h"

namespace ironwake {

// Bodies for the host alone.
std::string BuildIdentification(int64_t ownHandle);
std::string BuildAnnouncement(std::string_view text);
// A game command, relayed to every instance as the payload.
std::string BuildCommand(std::string_view command);

// Commands (the part after "C" and its separator).
std::string CommandStart(const std::vector<std::string>& names);
std::string CommandReady();
std::string CommandFire(std::string_view targetName, int row, int column);
std::string CommandStatus(int defender, int row, int column, int result);
// cells: (row, column) pairs in the ship's own order.
std::string CommandSunk(int defender, const std::vector<Cell>& cells);
std::string CommandOut(int defender);
std::string CommandErrorInCheckStatus();
std::string CommandReset();
// The owner's turn time for the match, in seconds; 0: no limit.
std::string CommandClock(int seconds);
// `player` ran out of time at the clock's wait number `step`: out.
std::string CommandTimeout(std::string_view player, uint32_t step);
std::string CommandChat(std::string_view text);

// Field k of a command split at COMMAND_SEP; field 0 is the keyword.
std::string Field(std::string_view payload, int k);
int32_t FieldInt(std::string_view payload, int k);
uint8_t FieldByte(std::string_view payload, int k);

// The ship-destroyed sentence for a ship of `length`, or nothing for a length
// without a ship.
std::optional<std::string> ShipDestroyedSentence(std::string_view name, int length);

// Pieces of the lines that judge a command: "row R, column C", and a
// keyword in double quotes.
std::string CellWords(int row, int column);
std::string Quoted(std::string_view keyword);

}  // namespace ironwake
