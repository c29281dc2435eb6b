/*
 * Builds binary data at the end of the caller's buffer, with the wider integers split by shifts
 * into PutU8 calls, so the result does not depend on the byte order of the host.
 */
#pragma once
// Appends fixed-width integers to a byte buffer in either byte order.
#include <cstdint>
#include <string_view>
#include <vector>

namespace ironwake::resgen {

using Bytes = std::vector<uint8_t>;

// Keeps the low eight bits only, so 256 is written as 0 without complaint.
inline void PutU8(Bytes& out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value & 0xFFu));
}

inline void PutLe16(Bytes& out, unsigned value) {
    PutU8(out, value);
    PutU8(out, value >> 8);
}

inline void PutLe32(Bytes& out, uint32_t value) {
    PutLe16(out, value & 0xFFFFu);
    PutLe16(out, value >> 16);
}

inline void PutBe32(Bytes& out, uint32_t value) {
    PutU8(out, value >> 24);
    PutU8(out, value >> 16);
    PutU8(out, value >> 8);
    PutU8(out, value);
}

// Appends the bare characters, with neither length nor terminator.
inline void PutText(Bytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace ironwake::resgen
