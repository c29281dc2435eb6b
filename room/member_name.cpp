/*
 * Decides whether player names can travel through the host and words the reason when they cannot.
 * A typed name is converted from UTF-8 to Windows-1252, and the resulting bytes are then checked
 * for characters, reserved words and length. For a whole room the names are also compared with
 * each other and measured together in the longest command that lists them. Problems come back as
 * text, and an empty text means the name passed.
 */
#include "room/member_name.h"

#include <algorithm>

#include "model/board_store.h"
#include "protocol/cp1252.h"
#include "protocol/host_text.h"

namespace ironwake::zorvex {
namespace {

std::string Quoted(std::string_view name) {
    return "\"" + ShownName(name) + "\"";
}

size_t Digits(size_t n) {
    return std::to_string(n).size();
}

// The first character of `utf8` that Windows-1252 cannot hold, or empty
// when there is none or it is not whole UTF-8 (and so cannot be shown).
std::string FirstForeignCharacter(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells the length of the character: 0xD0 gives 2, 0xE2 gives 3. ASCII and
        // stray continuation bytes advance by one, so the loop always moves on.
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::string_view one = utf8.substr(i, length);
        bool ok = true;
        Utf8ToCp1252(one, &ok);
        if (!ok) {
            // A character cut off at the end yields a shorter piece, because substr stops there.
            // The size test catches that, and the mask test requires every later byte to have the
            // form 10xxxxxx.
            const bool whole = length > 1 && one.size() == length &&
                               std::all_of(one.begin() + 1, one.end(), [](char c) {
                                   return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
                               });
            return whole ? std::string(one) : std::string();
        }
        i += length;
    }
    return {};
}

}  // namespace

std::string ShownName(std::string_view name) {
    // Enough of a name to recognise it; a refused one can be of any length.
    constexpr size_t kShownBytes = 60;
    // The cut is made before the conversion to UTF-8, while each character is still one byte, so
    // it cannot split one. A name of 60 bytes is shown whole, one of 61 is cut.
    if (name.size() > kShownBytes) {
        return VisibleText(name.substr(0, kShownBytes)) + "\xE2\x80\xA6";
    }
    return VisibleText(name);
}

std::string NameProblem(std::string_view name) {
    if (name.empty()) {
        return "a player name cannot be empty";
    }
    // The leftmost forbidden character decides which message is given.
    for (char c : name) {
        auto b = static_cast<unsigned char>(c);
        if (b == ' ') {
            // The game splits its launch tokens there.
            std::string joined(name);
            std::replace(joined.begin(), joined.end(), ' ', '_');
            return Quoted(name) + ": a name cannot hold a space: try " + ShownName(joined);
        }
        if (b < 0x20 || b == 0x7F) {
            return Quoted(name) + ": a name cannot hold control characters";
        }
        if (c == ENVELOPE_SEP || c == COMMAND_SEP) {
            return Quoted(name) +
                   ": a name cannot hold \xC3\xBE or \xC3\xBF (the channel's separators)";
        }
    }
    // A player called so would make every command of theirs read as a room
    // entry or exit, or as the host naming the battle's owner.
    if (EqualsNoCase(name, "[ENTER]") || EqualsNoCase(name, "[EXIT]") ||
        EqualsNoCase(name, kOwnerReport)) {
        return Quoted(name) + ": that is how the host announces members";
    }
    if (name.size() > kMaxNameBytes) {
        return Quoted(name) + ": a name can have at most " + std::to_string(kMaxNameBytes) +
               " bytes in Windows-1252, this one has " + std::to_string(name.size());
    }
    return {};
}

ConvertedName ConvertName(std::string_view utf8) {
    ConvertedName converted;
    bool ok = true;
    converted.bytes = Utf8ToCp1252(utf8, &ok);
    // A failed conversion is reported before any other rule is tried, since the bytes no longer
    // stand for what was typed. The offending character is named when it can be shown; otherwise
    // the general message below is used.
    if (std::string foreign = FirstForeignCharacter(utf8); !ok && !foreign.empty()) {
        converted.problem = Quoted(converted.bytes) + ": the game cannot carry the character " +
                            foreign + " (a name can only hold characters of Windows-1252)";
    } else if (!ok) {
        converted.problem =
            Quoted(converted.bytes) + ": a name can only hold characters of Windows-1252";
    } else {
        converted.problem = NameProblem(converted.bytes);
    }
    return converted;
}

// An empty list or too many names ends the check at once; after that every name is looked at, so
// the caller can show all problems together. The output is all or nothing: `names` is left empty
// if anything was wrong.
std::vector<std::string> CheckRoomNames(const std::vector<std::string>& utf8Names,
                                        size_t longestTag, std::vector<std::string>& names) {
    std::vector<std::string> problems;
    names.clear();
    if (utf8Names.empty()) {
        problems.emplace_back("give at least one player name");
        return problems;
    }
    if (utf8Names.size() > static_cast<size_t>(BoardStore::kBoards)) {
        problems.push_back("at most " + std::to_string(BoardStore::kBoards) +
                           " players fit (the game keeps one board each), got " +
                           std::to_string(utf8Names.size()));
        return problems;
    }
    bool allValid = true;
    for (const std::string& utf8 : utf8Names) {
        ConvertedName converted = ConvertName(utf8);
        if (!converted.problem.empty()) {
            problems.push_back(converted.problem);
            allValid = false;
        }
        // Refused names are compared too, so one pass can report both a bad name and a clash. The
        // first clash ends the search for that name.
        for (const std::string& earlier : names) {
            if (EqualsNoCase(earlier, converted.bytes)) {
                problems.push_back(Quoted(earlier) + " and " + Quoted(converted.bytes) +
                                   ": names must differ in more than the case of letters");
                allValid = false;
                break;
            }
        }
        names.push_back(converted.bytes);
    }
    if (allValid) {
        // The owner's "start" names every player; it goes out in one envelope
        // and comes back as one relayed text.
        size_t command = 5 + 1 + Digits(names.size());
        for (const std::string& name : names) {
            command += 1 + name.size();
        }
        // The 5 is "G", "C" and three separators. With a tag of 8 bytes the example above needs 5
        // + 8 + 15 = 28 bytes.
        size_t envelope = 5 + longestTag + command;
        // The first name is taken as the owner's, the sender of this command: 3 + 1 + 15 = 19
        // bytes in the example, so the envelope's 28 decide.
        size_t relayed = names.front().size() + 1 + command;
        size_t longest = envelope > relayed ? envelope : relayed;
        if (longest > kMaxHostTextBytes) {
            problems.push_back(
                "the names together are too long for the game's \"start\" command: " +
                std::to_string(longest) + " bytes, at most " + std::to_string(kMaxHostTextBytes) +
                " fit");
        }
    }
    if (!problems.empty()) {
        names.clear();
    }
    return problems;
}

std::string NickProblem(std::string_view utf8, size_t longestTag) {
    if (utf8.empty()) {
        return "type the name the other players will see";
    }
    std::vector<std::string> names;
    // A room of one applies the same rules, but its "start" command is measured with this name
    // alone.
    std::vector<std::string> problems = CheckRoomNames({std::string(utf8)}, longestTag, names);
    return problems.empty() ? std::string() : problems.front();
}

}  // namespace ironwake::zorvex
