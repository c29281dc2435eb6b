// The tap between the relay and the room: members for the window, with
// nothing of its own added to the games' chat; and the watch that
// turns a chat server's room's reports into what the window shows.
#include "room_window/room_tap.h"

#include <gtest/gtest.h>

#include "protocol/host_text.h"
#include "room/local_room.h"
#include "room_window/room_choices.h"

namespace ironwake::zorvex::window {
namespace {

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
    void Say(const std::string& sender, const std::string& command) override {
        ++said;
        LocalRoom::Say(sender, command);
    }
    int said = 0;
};

const std::string kStart = std::string("start") + COMMAND_SEP + "2" + COMMAND_SEP + "you";

TEST(RoomTap, PassesEverythingThroughAndKeepsTheMembers) {
    CountingRoom room;
    RoomTap tap(room);
    Recorder relay;
    std::vector<std::vector<std::string>> members;
    tap.onMembers = [&](const std::vector<std::string>& now) { members.push_back(now); };
    tap.SetListener(&relay);
    tap.Join("hal");
    tap.Join("you");
    tap.Say("you", "chat" + std::string(1, COMMAND_SEP) + "hello");
    tap.Say("you", kStart);
    tap.Leave("hal");
    EXPECT_EQ(relay.lines, (std::vector<std::string>{
                               "enter hal",
                               "enter you",
                               "you: chat" + std::string(1, COMMAND_SEP) + "hello",
                               "you: " + kStart,
                               "leave hal",
                           }));
    EXPECT_EQ(room.said, 2);
    EXPECT_EQ(members.back(), std::vector<std::string>{"you"});
    EXPECT_EQ(members[1], (std::vector<std::string>{"hal", "you"}));
}

// One run of reports per entry, each step with the state the window then
// shows and its failure text (empty: none shown).
TEST(RoomLinkWatch, ShowsEachReportOfTheConnection) {
    struct Step {
        LinkState state;
        std::string why;
        std::string shown;
        std::string failure;
    };
    RoomChoices choices;
    choices.nick = "captain";
    choices.room = "bay@conference.example.org";
    const std::string connecting = "Connecting\xE2\x80\xA6";
    const std::string inRoom = "In the room.";
    const std::string cutOff = "Cut off from the server; trying again\xE2\x80\xA6";
    const std::string gone = "Left the room.";
    const std::string notEntered = "Not in the room.";
    const std::vector<std::vector<Step>> runs = {
        // In, cut off twice for different reasons, back, then left.
        {{LinkState::Connecting, "", connecting, ""},
         {LinkState::InRoom, "", inRoom, ""},
         {LinkState::CutOff, "the connection broke", cutOff, ""},
         {LinkState::CutOff, "the room still holds the nick captain", cutOff, ""},
         {LinkState::InRoom, "", inRoom, ""},
         {LinkState::Gone, kLeftReason, gone, ""}},
        // In once, then refused on the way back: a failure, but we were in.
        {{LinkState::InRoom, "", inRoom, ""},
         {LinkState::CutOff, "the connection broke", cutOff, ""},
         {LinkState::Gone,
          "cannot enter the room bay@conference.example.org: the room is for its members only; "
          "ask its owner to add your account, or choose another room",
          gone,
          "The room is for its members only; ask its owner to add your account, or choose "
          "another room."}},
        // Left before the room let us in: not a failure.
        {{LinkState::Connecting, "", connecting, ""}, {LinkState::Gone, kLeftReason, gone, ""}},
        // Refused at the first entry: the reason in the player's words.
        {{LinkState::Connecting, "", connecting, ""},
         {LinkState::Gone,
          "cannot enter the room bay@conference.example.org: the nick captain is taken in the "
          "room; try captain2 or another nick",
          notEntered,
          "Could not enter the room: The nick captain is taken in the room; try captain2 or "
          "another nick."}},
        {{LinkState::Gone, "cannot reach the room r: the server refused the connection", notEntered,
          "Could not enter the room: Server not found: nothing answers for example.org. Check the "
          "part of the room address after \"@\" (and the server, if you gave one), and your "
          "network."}},
    };
    for (size_t run = 0; run < runs.size(); ++run) {
        LinkWatch watch(choices);
        std::vector<LinkView> views;
        watch.onView = [&](const LinkView& view) { views.push_back(view); };
        for (const Step& step : runs[run]) {
            watch.OnLinkState(step.state, step.why);
            ASSERT_FALSE(views.empty());
            EXPECT_EQ(StateText(views.back().state), step.shown)
                << "run " << run << ", " << LinkStateName(step.state) << " " << step.why;
            EXPECT_EQ(views.back().failure, step.failure)
                << "run " << run << ", " << LinkStateName(step.state) << " " << step.why;
        }
        EXPECT_EQ(views.size(), runs[run].size()) << "run " << run;
    }
}

}  // namespace
}  // namespace ironwake::zorvex::window
