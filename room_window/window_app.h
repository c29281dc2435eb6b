#pragma once
// zorvex-host with no arguments: the room window, until it is closed.

#include <optional>
#include <string>

namespace ironwake::zorvex::window {

// `link`: an xmpp: link to fill the room's address from, or empty.
int RunRoomWindow(char* program, const std::string& link = "");

// The session bus address to set so that no bus is started for the window
// alone: libdbus starts one of its own when there is none (autolaunch),
// and it outlives the window. Nothing when `address` is set or a bus is at
// `runtimeDir`/bus, where libdbus looks.
std::optional<std::string> BusAddressWithoutAutolaunch(const char* address, const char* runtimeDir);

}  // namespace ironwake::zorvex::window
