/*
 * Checks caseless comparison in Windows-1252 and conversion to and from UTF-8, where a character
 * without a byte becomes "?" and clears the ok flag.
 */
#include "protocol/cp1252.h"

#include <gtest/gtest.h>

namespace ironwake {
namespace {

TEST(Cp1252, ComparesLettersWithoutCase) {
    EXPECT_TRUE(EqualsNoCase("Alice", "aLICE"));
    EXPECT_TRUE(EqualsNoCase("J\xF6rg", "J\xD6RG"));  // o / O diaeresis
    EXPECT_TRUE(
        EqualsNoCase("\x9A"
                     "a",
                     "\x8A"
                     "A"));                      // s caron
    // These two lie 0x20 apart just as the letter pairs around them do, so folding by that offset
    // alone would wrongly match them.
    EXPECT_FALSE(EqualsNoCase("\xF7", "\xD7"));  // division and multiplication signs
    EXPECT_FALSE(EqualsNoCase("ab", "abc"));
}

TEST(Cp1252, RoundTripsThroughUtf8) {
    std::string all;
    // Zero is left out, and so are the five bytes to which Windows-1252 assigns no character.
    for (int b = 1; b < 256; ++b) {
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) {
            all += static_cast<char>(b);
        }
    }
    bool ok = false;
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all), &ok), all);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
}

TEST(Cp1252, MarksWhatDoesNotFit) {
    bool ok = true;
    EXPECT_EQ(Utf8ToCp1252("a\xE2\x98\x83"
                           "b",
                           &ok),
              "a?b");  // snowman
    EXPECT_FALSE(ok);
    EXPECT_EQ(Utf8ToCp1252("\xC3", &ok), "?");  // cut short
    EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace ironwake
