// The tap between the relay and the room: members for the window, and the
// host's own guiding lines, which never go into the room.
#include "zorvex/window/room_tap.h"

#include <gtest/gtest.h>

#include "host/host_text.h"
#include "zorvex/local_room.h"
#include "zorvex/window/room_choices.h"

namespace ironwake::zorvex::window {
namespace {

// Stands in for the relay and flattens each callback into one list of strings in arrival order, so
// a single comparison checks both what was heard and in what sequence.
class Recorder : public RoomListener {
public:
    void OnMemberEntered(const std::string& name) override { lines.push_back("enter " + name); }
    void OnMemberLeft(const std::string& name) override { lines.push_back("leave " + name); }
    void OnCommand(const std::string& sender, const std::string& command) override {
        lines.push_back(sender + ": " + command);
    }
    void OnRoomNotice(const std::string& text) override { lines.push_back("notice " + text); }
    std::vector<std::string> lines;
};

// What the room itself carries: everything said in it.
class CountingRoom : public LocalRoom {
public:
    // Counts first and then forwards to the base, so listeners still hear the command; a hint
    // spoken through the room would push the count above the two real commands.
    void Say(const std::string& sender, const std::string& command) override {
        ++said;
        LocalRoom::Say(sender, command);
    }
    int said = 0;
};

const std::string kStart = std::string("start") + COMMAND_SEP + "2" + COMMAND_SEP + "you";

TEST(RoomTap, GuidesTheOwnerOnceInAndEveryoneOnTheStart) {
    CountingRoom room;
    RoomTap tap(room, "you", true);
    Recorder relay;
    std::vector<std::vector<std::string>> members;
    // Keeps every reported list rather than the latest, so the state between two joins can be
    // checked after the fact.
    tap.onMembers = [&](const std::vector<std::string>& now) { members.push_back(now); };
    tap.SetListener(&relay);
    tap.Join("hal");
    tap.Join("you");
    tap.Say("you", "chat" + std::string(1, COMMAND_SEP) + "hello");
    tap.Say("you", kStart);
    tap.Leave("hal");
    // Order matters here: the owner hint has to follow "enter you" and not the earlier "enter
    // hal", and the placement hint has to come right after the start command.
    EXPECT_EQ(relay.lines, (std::vector<std::string>{
                               "enter hal",
                               "enter you",
                               std::string("notice ") + kOwnerHint,
                               "you: chat" + std::string(1, COMMAND_SEP) + "hello",
                               "you: " + kStart,
                               std::string("notice ") + kPlacementHint,
                               "leave hal",
                           }));
    EXPECT_EQ(room.said, 2);  // the hints were not said in the room
    EXPECT_EQ(members.back(), std::vector<std::string>{"you"});
    // Index 1 is the second report, made once both had joined, and it keeps the order of joining.
    EXPECT_EQ(members[1], (std::vector<std::string>{"hal", "you"}));
}

TEST(RoomTap, OthersHearOnlyThePlacementHint) {
    LocalRoom room;
    // With false as the last argument no owner hint may follow "enter you".
    RoomTap tap(room, "you", false);
    Recorder relay;
    tap.SetListener(&relay);
    tap.Join("you");
    tap.Join("boss");
    tap.Say("boss", "started");  // not a start: a longer command name
    // A bare "start" without separator or fields must trigger the hint too, even when someone else
    // sends it.
    tap.Say("boss", "start");
    EXPECT_EQ(relay.lines,
              (std::vector<std::string>{"enter you", "enter boss", "boss: started", "boss: start",
                                        std::string("notice ") + kPlacementHint}));
}

}  // namespace
}  // namespace ironwake::zorvex::window
