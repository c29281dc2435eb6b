#pragma once
// The room of one machine: every report is made at once, inside the call,
// so the order of calls is the order everyone sees.
#include <string>
#include <vector>

#include "room/room.h"

namespace ironwake::zorvex {

class LocalRoom : public Room {
public:
    void SetListener(RoomListener* listener) override { m_listener = listener; }
    bool Join(const std::string& name) override;
    void Leave(const std::string& name) override;
    void Say(const std::string& sender, const std::string& command) override;

private:
    std::vector<std::string>::iterator Find(const std::string& name);

    RoomListener* m_listener = nullptr;
    std::vector<std::string> m_members;
};

}  // namespace ironwake::zorvex
