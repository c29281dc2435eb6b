/*
 * Builds the text bodies of the game's messages and reads single fields back out of them. The
 * Build functions put a one-letter kind and ENVELOPE_SEP in front, while the Command functions
 * make the part that BuildCommand wraps, adding separated values through AddField. Fields are
 * known only by position, so a change of order in a Command function needs the same change in
 * ReadHostCommand and its helpers.
 */
#include "protocol/catalogue.h"

#include "model/ship_table.h"
#include "protocol/host_text.h"

namespace ironwake {
namespace {

// The separator goes before the value, so an empty value still takes up its position and later
// fields keep their numbers.
void AddField(std::string& out, std::string_view value) {
    out += COMMAND_SEP;
    out += value;
}

void AddField(std::string& out, int value) {
    AddField(out, std::to_string(value));
}

}  // namespace

std::string BuildIdentification(int64_t ownHandle) {
    return std::string("I") + ENVELOPE_SEP + std::to_string(ownHandle);
}

std::string BuildAnnouncement(std::string_view text) {
    std::string body = std::string("A") + ENVELOPE_SEP + "Ironwake" + ENVELOPE_SEP;
    body += text;
    return body;
}

std::string BuildCommand(std::string_view command) {
    std::string body = std::string("C") + ENVELOPE_SEP;
    body += command;
    return body;
}

// The count comes before the names: for A and B the fields are start, 2, A, B, so name p is field
// p + 2.
std::string CommandStart(const std::vector<std::string>& names) {
    std::string command = "start";
    AddField(command, static_cast<int>(names.size()));
    for (const auto& name : names) {
        AddField(command, name);
    }
    return command;
}

std::string CommandReady() {
    return "ready";
}

std::string CommandFire(std::string_view targetName, int row, int column) {
    std::string command = "fire";
    AddField(command, targetName);
    AddField(command, row);
    AddField(command, column);
    return command;
}

std::string CommandStatus(int defender, int row, int column, int result) {
    std::string command = "status";
    AddField(command, defender);
    AddField(command, row);
    AddField(command, column);
    AddField(command, result);
    return command;
}

// Three cells give nine fields: the keyword, the defender, the count 3 and six numbers.
std::string CommandSunk(int defender, const std::vector<Cell>& cells) {
    std::string command = "sunk";
    AddField(command, defender);
    AddField(command, static_cast<int>(cells.size()));
    for (const auto& [row, column] : cells) {
        AddField(command, row);
        AddField(command, column);
    }
    return command;
}

std::string CommandOut(int defender) {
    // The number follows the keyword without a separator, as in "out2", so it cannot be read with
    // Field.
    return "out" + std::to_string(defender);
}

std::string CommandErrorInCheckStatus() {
    // The whole sentence serves as the keyword, so its wording must match the entry in
    // RouteHostMessage.
    return "Error in CheckStatus";
}

std::string CommandReset() {
    return "reset";
}

std::string CommandClock(int seconds) {
    std::string command = "clock";
    AddField(command, seconds);
    return command;
}

std::string CommandTimeout(std::string_view player, uint32_t step) {
    std::string command = "timeout";
    AddField(command, player);
    // The step is written as a signed int, the type FieldInt reads back.
    AddField(command, static_cast<int>(step));
    return command;
}

std::string CommandChat(std::string_view text) {
    std::string command = "chat";
    AddField(command, text);
    return command;
}

std::string Field(std::string_view payload, int k) {
    return ExtractSubString(payload, k, COMMAND_SEP);
}

int32_t FieldInt(std::string_view payload, int k) {
    return AtoI(Field(payload, k));
}

// Keeps the low eight bits of the number: 256 reads as 0 and -1 as 255.
uint8_t FieldByte(std::string_view payload, int k) {
    return static_cast<uint8_t>(static_cast<uint32_t>(FieldInt(payload, k)) & 0xFFu);
}

std::optional<std::string> ShipDestroyedSentence(std::string_view name, int length) {
    const ShipType* ship = ShipByLength(length);
    if (ship == nullptr) {
        return std::nullopt;
    }
    std::string line(name);
    line += "'s ";
    line += ship->name;
    line += " was destroyed.";
    return line;
}

std::string CellWords(int row, int column) {
    return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

std::string Quoted(std::string_view keyword) {
    return "\"" + std::string(keyword) + "\"";
}

}  // namespace ironwake
