#pragma once
// The registry stand-in: one text file in the registry editor's export format.
#include <optional>
#include <string>

namespace ironwake {

// $ZORVEX_REGISTRY if set and not empty, else
// $XDG_CONFIG_HOME/zorvex/registry.reg (XDG_CONFIG_HOME defaults to ~/.config,
// the home folder being $HOME or else the user's entry in the password
// database). Empty and the reason in `error` when there is no home folder.
std::string RegistryFilePath(std::string* error = nullptr);

// Writes string value `name` under `key` (e.g. "HKEY_LOCAL_MACHINE\SOFTWARE\Zorvex\Games"),
// keeping every other key, value and line of the file; the file is replaced
// atomically (a symbolic link's target, in the target's folder). Creates the
// file and its folder when missing. A file that cannot be read or is no
// registry text is left untouched. False and a reason in `error` when it
// could not be written.
bool WriteRegistryString(const std::string& file, const std::string& key, const std::string& name,
                         const std::string& value, std::string& error);

// Reads string value `name` under `key`; nothing when absent or unreadable.
// `problem`, if given, gets why the file could not be read, or why a value
// could not be written to it (it is no registry text), else empty.
std::optional<std::string> ReadRegistryString(const std::string& file, const std::string& key,
                                              const std::string& name,
                                              std::string* problem = nullptr);

}  // namespace ironwake
