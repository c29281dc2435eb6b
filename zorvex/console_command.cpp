/*
 * Turns one typed line into a ConsoleCommand and leaves acting on it to the caller.
 * ParseConsoleLine cuts words off the front of a shrinking view with NextWord, and a table of
 * keywords says how many words must follow. A blank line comes back as Kind::Empty, and a line
 * that does not fit as Kind::Wrong with a text for the user.
 */
#include "zorvex/console_command.h"

#include "protocol/cp1252.h"

namespace ironwake::zorvex {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The next word of `rest`, which then holds what follows its one separator.
std::string_view NextWord(std::string_view& rest) {
    size_t start = 0;
    while (start < rest.size() && IsBlank(rest[start])) {
        ++start;
    }
    size_t end = start;
    while (end < rest.size() && !IsBlank(rest[end])) {
        ++end;
    }
    std::string_view word = rest.substr(start, end - start);
    // One separator goes and no more, so that a text keeps its own leading blanks: "ann", two
    // spaces and "hi" give the word "ann" and leave " hi". At the end of the line there is no
    // separator to skip, and `rest` becomes empty.
    rest = rest.substr(end < rest.size() ? end + 1 : end);
    return word;
}

}  // namespace

ConsoleCommand ParseConsoleLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1);
    }
    ConsoleCommand command;
    std::string_view rest = line;
    std::string_view word = NextWord(rest);
    if (word.empty()) {
        return command;
    }
    // A name parsed before the error stays in the command, so `kind` has to be looked at before
    // the other fields.
    auto wrong = [&](std::string error) {
        command.kind = ConsoleCommand::Kind::Wrong;
        command.error = std::move(error);
        return command;
    };
    using Kind = ConsoleCommand::Kind;
    struct Keyword {
        const char* word;
        Kind kind;
        int words;  // the words that follow: 0, 1 (a name) or 2 (a name and a text)
    };
    // "enter" starts a game as a NAME on the command line does; "join" is
    // the same word of earlier versions.
    static const Keyword kKeywords[] = {{"enter", Kind::Join, 1},  {"join", Kind::Join, 1},
                                        {"guest", Kind::Guest, 1}, {"leave", Kind::Leave, 1},
                                        {"say", Kind::Say, 2},     {"who", Kind::Who, 0},
                                        {"help", Kind::Help, 0},   {"quit", Kind::Quit, 0}};
    for (const Keyword& keyword : kKeywords) {
        if (!EqualsNoCase(word, keyword.word)) {
            continue;
        }
        command.kind = keyword.kind;
        if (keyword.words == 0) {
            return command;
        }
        command.name = std::string(NextWord(rest));
        if (command.name.empty()) {
            return wrong(std::string(keyword.word) + " needs a NAME");
        }
        if (keyword.words == 1) {
            // "enter ann lee" is refused here because "lee" is left over; trailing blanks give an
            // empty word and pass.
            if (!NextWord(rest).empty()) {
                return wrong("a name cannot hold a space");
            }
            return command;
        }
        // Everything left over is the text, inner and trailing blanks included, which is why it is
        // not read with NextWord.
        command.text = std::string(rest);
        if (command.text.empty()) {
            return wrong("say needs a NAME and a TEXT");
        }
        return command;
    }
    return wrong("unknown command \"" + std::string(word) + "\"; type help");
}

std::string ConsoleHelpText() {
    return "enter NAME      NAME enters with a game window (bot:NAME: a computer\n"
           "                player), as on the command line; in a battle it\n"
           "                watches from where it stands (join NAME: the same)\n"
           "guest NAME      NAME enters the room without a game\n"
           "leave NAME      NAME, a guest, leaves\n"
           "say NAME TEXT   NAME, a guest, says TEXT in the chat\n"
           "who             who is in the room and which games are running\n"
           "help            this list\n"
           "quit            end every game and the room\n";
}

}  // namespace ironwake::zorvex
