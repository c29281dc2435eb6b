#pragma once
// zorvex-host with no arguments: the room window, until it is closed.

namespace ironwake::zorvex::window {

int RunRoomWindow(char* program);

}  // namespace ironwake::zorvex::window
