/*
 * Feeds single console lines to ParseConsoleLine and checks the command each one becomes. A table
 * of cases drives one parameterised test, so a new line needs only a new row. A line that cannot
 * be read still yields a command, of kind Wrong, with the reason in its error.
 */
#include "zorvex/console_command.h"

#include <gtest/gtest.h>

namespace ironwake::zorvex {
namespace {

using Kind = ConsoleCommand::Kind;

struct LineCase {
    const char* label;
    std::string line;
    Kind kind;
    std::string name;
    std::string text;  // the text of say, or a part of the error
};

// Test names carry the label; this keeps the bytes out of them.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.label;
}

class ConsoleLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ConsoleLineTest, IsRead) {
    ConsoleCommand command = ParseConsoleLine(GetParam().line);
    EXPECT_EQ(command.kind, GetParam().kind);
    // A refused line is judged by its error alone; the blank name in those rows is not compared.
    if (command.kind == Kind::Wrong) {
        EXPECT_NE(command.error.find(GetParam().text), std::string::npos) << command.error;
        return;
    }
    EXPECT_EQ(command.name, GetParam().name);
    EXPECT_EQ(command.text, GetParam().text);
}

// In the say row one space after carol separates and the second belongs to the text, as does the
// trailing one, while enter drops the blanks, tab and carriage return around its name. Labels
// become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleLineTest,
    ::testing::Values(
        LineCase{"Blank", "   ", Kind::Empty, "", ""},
        LineCase{"Enter", "enter bot:carol", Kind::Join, "bot:carol", ""},
        LineCase{"Join", "join carol", Kind::Join, "carol", ""},
        LineCase{"Guest", "guest carol", Kind::Guest, "carol", ""},
        LineCase{"EnterWithBlanksAround", "  ENTER\tcarol \r", Kind::Join, "carol", ""},
        LineCase{"Leave", "leave carol", Kind::Leave, "carol", ""},
        LineCase{"SayKeepsTheTextAsTyped", "say carol  hello   there ", Kind::Say, "carol",
                 " hello   there "},
        LineCase{"Who", "who", Kind::Who, "", ""}, LineCase{"Help", "Help", Kind::Help, "", ""},
        LineCase{"Quit", "quit\n", Kind::Quit, "", ""},
        LineCase{"EnterWithoutName", "enter", Kind::Wrong, "", "enter needs a NAME"},
        LineCase{"EnterTwoWords", "enter car ol", Kind::Wrong, "", "cannot hold a space"},
        LineCase{"SayWithoutText", "say carol", Kind::Wrong, "", "say needs a NAME and a TEXT"},
        LineCase{"Unknown", "shout carol", Kind::Wrong, "", "unknown command \"shout\""}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.label; });

}  // namespace
}  // namespace ironwake::zorvex
