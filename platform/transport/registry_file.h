#pragma once
// The registry stand-in: one text file in the registry editor's export format.
#include <optional>
#include <string>

namespace ironwake {

// $ZORVEX_REGISTRY if set and not empty, else
// $XDG_CONFIG_HOME/zorvex/registry.reg (XDG_CONFIG_HOME defaults to ~/.config).
std::string RegistryFilePath();

// Writes string value `name` under `key` (e.g. "HKEY_LOCAL_MACHINE\SOFTWARE\Zorvex\Games"),
// keeping every other key, value and line of the file; the file is replaced
// atomically. Creates the file and its folder when missing. False and a
// reason in `error` when it could not be written.
bool WriteRegistryString(const std::string& file, const std::string& key, const std::string& name,
                         const std::string& value, std::string& error);

// Reads string value `name` under `key`; nothing when absent or unreadable.
std::optional<std::string> ReadRegistryString(const std::string& file, const std::string& key,
                                              const std::string& name);

}  // namespace ironwake
