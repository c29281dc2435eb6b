#pragma once
// Texts on the wire are Windows-1252 bytes; these helpers compare them the
// way the game does (letters without regard to case) and convert at the edge.
#include <string>
#include <string_view>

namespace ironwake {

// Upper-case form of one Windows-1252 byte (ASCII, Latin-1 letters, and the
// few letters of 0x80..0x9F with a case pair).
char ToUpper1252(char c);

bool EqualsNoCase(std::string_view a, std::string_view b);

// Windows-1252 bytes to UTF-8; the five unassigned bytes map to U+FFFD.
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252; characters without a Windows-1252 byte become '?'
// unless `ok` is given, in which case it reports whether every one fitted.
std::string Utf8ToCp1252(std::string_view utf8, bool* ok = nullptr);

}  // namespace ironwake
