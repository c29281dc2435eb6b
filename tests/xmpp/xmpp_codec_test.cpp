/*
 * Pins down, by direct calls with no server, how game commands travel as XMPP text and how a login
 * is chosen. A command is a string of fields split by the byte 0xFE; it goes out as base64 beside
 * a readable body, and on the way in the decoder prefers the base64 and falls back to the body as
 * chat. The account tests follow the credentials from a JID, environment value, file or pipe to a
 * password and domain. Failures come back as an empty optional, with the reason in a separate
 * string.
 */
#include "xmpp/xmpp_codec.h"
#include <fcntl.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "room/member_name.h"
#include "tests/support/temp_dir.h"
#include "xmpp/xmpp_account.h"

namespace ironwake::zorvex {
namespace {

TEST(Base64, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    // Lengths 0 to 3 reach each padding form; 255 is a whole number of three-byte groups and 256
    // leaves one byte over.
    for (size_t length : {0u, 1u, 2u, 3u, 255u, 256u}) {
        std::string bytes = all.substr(0, length);
        EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes) << length;
    }
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFE escape.
    EXPECT_EQ(Base64Encode("fire\xFE"
                           "b"),
              "ZmlyZf5i");
    // Whitespace is skipped wherever it stands: Zm9v gives foo and Yg== gives b.
    EXPECT_EQ(Base64Decode(" Zm9v\nYg== "), "foob");
}

TEST(Base64, RefusesWhatIsNotBase64) {
    // In turn: an incomplete group, a character outside the alphabet, data after padding, a lone
    // character with only six bits, a second group after padding, and padding first.
    for (const char* text : {"Zm9", "Zm9v!A==", "Zg=a", "Z===", "Zg==Zg==", "=Zg="}) {
        EXPECT_FALSE(Base64Decode(text).has_value()) << text;
    }
}

TEST(RoomMessage, CommandsComeFromTheElementAndPlainBodiesBecomeChat) {
    // An absent payload means no element, so the body is used; an empty one is an element without
    // a command, which is a problem. No command and no problem means the message is quietly
    // ignored.
    struct Case {
        std::optional<std::string> payload;
        std::string body;
        std::optional<std::string> command;
        bool problem;
    };
    // Bodies turn from UTF-8 into one byte per character. U+00FE and U+00FF would land on the
    // bytes 0xFE and 0xFF, so they become question marks, as does the snowman, while the newline
    // becomes a space. The explicit length 8 keeps the embedded zero byte in its case.
    const Case cases[] = {
        {Base64Encode("fire\xFE"
                      "bob\xFE"
                      "3\xFE"
                      "4"),
         "",
         "fire\xFE"
         "bob\xFE"
         "3\xFE"
         "4",
         false},
        // The element wins over a body that says something else.
        {Base64Encode("chat\xFE"
                      "hi"),
         "something else",
         "chat\xFE"
         "hi",
         false},
        {"not base64!", "", std::nullopt, true},
        {"", "", std::nullopt, true},
        {Base64Encode("chat\xFF"
                      "x"),
         "", std::nullopt, true},
        {Base64Encode(std::string("chat\xFE"
                                  "a\0b",
                                  8)),
         "", std::nullopt, true},
        {std::nullopt, "hello",
         "chat\xFE"
         "hello",
         false},
        {std::nullopt, "caf\xC3\xA9 \xC3\xBE\xC3\xBF\n\xE2\x98\x83",
         "chat\xFE"
         "caf\xE9 ?? ?",
         false},
        {std::nullopt, "", std::nullopt, false},      // a chat state, say
        {std::nullopt, " \n ", std::nullopt, false},  // nothing to show
    };
    for (const Case& c : cases) {
        DecodedMessage decoded = DecodeRoomMessage(c.payload, c.body);
        EXPECT_EQ(decoded.command, c.command) << c.payload.value_or("(none)") << " / " << c.body;
        EXPECT_EQ(!decoded.problem.empty(), c.problem) << decoded.problem;
    }
    EXPECT_EQ(ChatTextFromBody(std::string(300, 'x')).size(), kMaxChatText);
}

// Every command has a body: the server archives nothing else.
TEST(RoomMessage, ChatCommandsShowTheirTextOthersAMark) {
    EXPECT_EQ(ReadableBody("chat\xFE"
                           "caf\xE9"),
              "caf\xC3\xA9");
    EXPECT_EQ(ReadableBody("CHAT\xFE"
                           "x"),
              "x");
    EXPECT_EQ(ReadableBody("fire\xFE"
                           "bob\xFE"
                           "1\xFE"
                           "2"),
              "[Ironwake move]");
    EXPECT_EQ(ReadableBody("ready"), "[Ironwake move]");
    // Blank chat text gets the mark too, so the body is never just spaces.
    EXPECT_EQ(ReadableBody("chat\xFE  "), "[Ironwake move]");
}

TEST(XmppAccountChoice, AnonymousUnlessAJidIsGiven) {
    std::string error;
    auto anonymous = ChooseXmppAccount("", "", nullptr, "", "conference.example.org", error);
    ASSERT_TRUE(anonymous) << error;
    EXPECT_EQ(anonymous->jid, "");
    EXPECT_EQ(anonymous->domain, "example.org");
    // A domain given explicitly wins over the one derived from the rooms' service, where a leading
    // "conference." is dropped.
    EXPECT_EQ(ChooseXmppAccount("", "", nullptr, "anon.example.org", "muc.x", error)->domain,
              "anon.example.org");

    auto fromEnv = ChooseXmppAccount("me@example.org", "", "s3cret", "", "muc.x", error);
    ASSERT_TRUE(fromEnv) << error;
    EXPECT_EQ(fromEnv->password, "s3cret");
    EXPECT_EQ(fromEnv->domain, "example.org");

    // Refused in turn: an empty password, a JID without an @, and a password file with no JID to
    // use it for.
    EXPECT_FALSE(ChooseXmppAccount("me@example.org", "", "", "", "muc.x", error));
    EXPECT_FALSE(ChooseXmppAccount("example.org", "", "pw", "", "muc.x", error));
    EXPECT_FALSE(ChooseXmppAccount("", "/some/file", nullptr, "", "muc.x", error));

    // The window explains a failure by the same domain the login went to.
    EXPECT_EQ(LoginDomain("me@example.org/ironwake-hal", "", "muc.x"), "example.org");
    EXPECT_EQ(LoginDomain("", "", "service"), "service");
    EXPECT_EQ(LoginDomain("", "", "conference.example.org"), "example.org");
}

TEST(XmppAccountChoice, PasswordFileMustBeTheOwnersAlone) {
    ::ironwake::testing::TempDir tmp;
    std::string path = tmp / "pw";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // reads. The CRLF checks that the carriage return is stripped as well.
    std::ofstream(path) << "first line\r\nsecond\n";
    std::string error;
    chmod(path.c_str(), 0640);
    EXPECT_FALSE(ReadPasswordFile(path, error));
    EXPECT_NE(error.find("chmod 600"), std::string::npos) << error;
    chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadPasswordFile(path, error), "first line") << error;
    EXPECT_FALSE(ReadPasswordFile(tmp / "missing", error));
}

TEST(XmppAccountChoice, PasswordPipeGivesItsFirstLineAndNothingElseIsTaken) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "s3cret\nmore", 11), 11);
    // With the write end closed, a reader meets end of file after these 11 bytes instead of
    // waiting for more.
    close(ends[1]);
    std::string error;
    EXPECT_EQ(ReadPasswordPipe(ends[0], error), "s3cret") << error;
    // F_GETFD fails on a closed descriptor, which shows that the reader closes the one it was
    // given.
    EXPECT_EQ(fcntl(ends[0], F_GETFD), -1) << "the descriptor is left open";

    ASSERT_EQ(pipe(ends), 0);
    close(ends[1]);
    EXPECT_FALSE(ReadPasswordPipe(ends[0], error));
    EXPECT_EQ(error, "the password descriptor " + std::to_string(ends[0]) + " gave no password");

    ::ironwake::testing::TempDir tmp;
    std::ofstream(tmp / "pw") << "in a file\n";
    const int file = open((tmp / "pw").c_str(), O_RDONLY);
    EXPECT_FALSE(ReadPasswordPipe(file, error));
    EXPECT_NE(error.find("is not a pipe"), std::string::npos) << error;
    EXPECT_FALSE(ReadPasswordPipe(-1, error));
}

}  // namespace
}  // namespace ironwake::zorvex
