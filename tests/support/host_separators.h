#pragma once
// The host texts' separators as strings, to build texts with.
#include <string>

#include "protocol/host_text.h"

namespace ironwake::testing {

inline const std::string FF(1, ENVELOPE_SEP);
inline const std::string FE(1, COMMAND_SEP);

}  // namespace ironwake::testing
