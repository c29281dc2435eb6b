#pragma once
// Every generated file, by its path under res/.
#include <map>
#include <string>

#include "tools/resgen/byte_writer.h"

namespace ironwake::resgen {

using ResourceSet = std::map<std::string, Bytes>;

ResourceSet BuildResources();

}  // namespace ironwake::resgen
