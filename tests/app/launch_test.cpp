/*
 * Checks how the launch line is read and what the dialog does with it at start-up. The table tries
 * ParseLaunchParams by itself, while the later tests hand a whole line to OnInitDialog and look at
 * what the FakePlatform recorded. Three kinds of line are told apart there: one with a host
 * window, one of blanks only, and the empty one that registers the game.
 */
#include <gtest/gtest.h>

#include "engine/game_dlg.h"
#include "protocol/host_text.h"
#include "protocol/launch_params.h"
#include "tests/support/fake_platform.h"
#include "tests/support/host_separators.h"

namespace ironwake {

using ::ironwake::testing::FF;
namespace {

using testing::FakePlatform;

// One launch line and the four values expected from it. The name becomes part of the test's name,
// so it must be unique and made of letters, digits and underscores.
struct LaunchCase {
    const char* name;
    std::string line;
    bool owner;
    int32_t host;
    std::string tag;
    std::string player;
};

class LaunchTokens : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchTokens, AreReadLikeTheHostMeansThem) {
    LaunchParams params = ParseLaunchParams(GetParam().line);
    EXPECT_EQ(params.m_bOwner, GetParam().owner);
    EXPECT_EQ(params.m_hHostWnd, GetParam().host);
    EXPECT_EQ(params.m_strHostTag, GetParam().tag);
    EXPECT_EQ(params.m_strPlayerName, GetParam().player);
}

// The owner flag is read as a number and compared with 1: "01" and "1x" make an owner, "2" and
// "yes" do not. Each single space separates, so "1 5  t bob" splits into "1", "5", "", "t" and
// "bob", which gives an empty tag and the player "t". Pieces that are not there give 0 or an empty
// text, and those after the fourth are dropped.
INSTANTIATE_TEST_SUITE_P(
    Lines, LaunchTokens,
    ::testing::Values(LaunchCase{"owner", "1 77 t1 alice", true, 77, "t1", "alice"},
                      LaunchCase{"zero_one", "01 77 t1 alice", true, 77, "t1", "alice"},
                      LaunchCase{"one_x", "1x 77 t1 alice", true, 77, "t1", "alice"},
                      LaunchCase{"zero", "0 77 t1 bob", false, 77, "t1", "bob"},
                      LaunchCase{"two", "2 77 t1 bob", false, 77, "t1", "bob"},
                      LaunchCase{"word", "yes 77 t1 bob", false, 77, "t1", "bob"},
                      LaunchCase{"empty_piece", " 77 t1 bob", false, 77, "t1", "bob"},
                      LaunchCase{"spaces_only", "   ", false, 0, "", ""},
                      LaunchCase{"name_with_space", "1 5 t a b c", true, 5, "t", "a"},
                      LaunchCase{"double_space", "1 5  t bob", true, 5, "", "t"},
                      LaunchCase{"fewer_pieces", "1 5", true, 5, "", ""},
                      LaunchCase{"negative_handle", "0 -3 t bob", false, -3, "t", "bob"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LaunchProblem, TheLongestTagIsTheOneWhoseAnnouncementJustFits) {
    // "G", tag and "A", "Ironwake", " " with their separators: 15 bytes besides the tag.
    LaunchParams params;
    // 240 bytes of tag and the 15 others make 255, which still fits; the byte added below makes
    // 256. The identification with its seven-digit handle needs only 12 besides the tag, so the
    // announcement sets the limit.
    params.m_strHostTag = std::string(240, 't');
    EXPECT_EQ(LaunchProblem(params, 1234567), "");
    params.m_strHostTag += 't';
    EXPECT_NE(LaunchProblem(params, 1234567).find("256 bytes, at most 255"), std::string::npos)
        << LaunchProblem(params, 1234567);
}

TEST(CommandLine, JoinsArgumentsWithSingleSpaces) {
    const char* argv[] = {"ironwake", "1", "77", "t1", "-style"};
    EXPECT_EQ(JoinCommandLine(5, argv), "1 77 t1 -style");
    // The program's name is left out, so a start without arguments gives the empty line, which
    // registers the game. A single blank argument must stay a blank, since OnInitDialog treats
    // that line differently.
    EXPECT_EQ(JoinCommandLine(1, argv), "");
    const char* blank[] = {"ironwake", " "};
    EXPECT_EQ(JoinCommandLine(2, blank), " ");
}

std::vector<std::string> Bodies(const FakePlatform& platform, const std::string& tag) {
    std::vector<std::string> bodies;
    const std::string prefix = "G" + FF + tag + FF;
    for (const auto& post : platform.posts) {
        // Searching back from position 0 can only match at the very start, so each post has to
        // begin with the prefix that is cut off next.
        EXPECT_EQ(post.text.rfind(prefix, 0), 0u);
        bodies.push_back(post.text.substr(prefix.size()));
    }
    return bodies;
}

TEST(StartUp, OwnerSendsIdentificationAnnouncementThenReset) {
    FakePlatform platform;
    platform.handle = 9001;
    CGameDlg dlg(platform);
    EXPECT_TRUE(dlg.OnInitDialog("1 77 tag alice"));

    // Comparing the whole list also fixes the order of the posts and rules out further ones.
    EXPECT_EQ(Bodies(platform, "tag"),
              (std::vector<std::string>{"I" + FF + "9001", "A" + FF + "Ironwake" + FF + " ",
                                        "C" + FF + "reset"}));
    for (const auto& post : platform.posts) {
        EXPECT_EQ(post.hostWnd, 77);
    }
    EXPECT_TRUE(platform.menuEnabled[ID_GAME_RESET]);
    EXPECT_TRUE(platform.menuEnabled[ID_GAME_START]);
    EXPECT_EQ(platform.endDialogResult, -1);
    EXPECT_EQ(platform.iconSets, 1);
}

TEST(StartUp, OtherPlayerSendsOnlyIdentificationAndAnnouncement) {
    FakePlatform platform;
    CGameDlg dlg(platform);
    dlg.OnInitDialog("0 77 tag bob");
    EXPECT_EQ(Bodies(platform, "tag").size(), 2u);
    EXPECT_FALSE(platform.menuEnabled[ID_GAME_RESET]);
    EXPECT_FALSE(platform.menuEnabled[ID_GAME_START]);
}

TEST(StartUp, SetsTheStateDefaults) {
    FakePlatform platform;
    CGameDlg dlg(platform);
    dlg.OnInitDialog("0 77 tag bob");
    EXPECT_EQ(dlg.OwnPosition(), 0);
    EXPECT_TRUE(dlg.SoundOn());
    EXPECT_EQ(dlg.GridSize(), 10);
    EXPECT_EQ(dlg.CellSize(), 16);
    EXPECT_EQ(dlg.Marks().hit, 153);
    EXPECT_EQ(dlg.Marks().miss, 154);
    EXPECT_EQ(dlg.Marks().wreck, 155);
    EXPECT_EQ(dlg.RosterSize(), 50);
    EXPECT_TRUE(dlg.Boards().Exists());
}

TEST(StartUp, WithoutHostWindowNothingIsPosted) {
    FakePlatform platform;
    CGameDlg dlg(platform);
    // Blanks parse to host 0, as the spaces_only row shows, so there is no window to post to. The
    // line is not empty either, so nothing is registered.
    dlg.OnInitDialog("   ");
    EXPECT_TRUE(platform.posts.empty());
    EXPECT_EQ(platform.endDialogResult, -1);
    EXPECT_TRUE(platform.registryWrites.empty());
}

TEST(Registration, WritesTheValueConfirmsAndEnds) {
    FakePlatform platform;
    platform.programPath = std::string(300, 'p');  // longer than the old path limit
    CGameDlg dlg(platform);
    dlg.OnInitDialog("");

    ASSERT_EQ(platform.registryWrites.size(), 1u);
    EXPECT_EQ(platform.registryWrites[0].key, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zorvex\\Games");
    EXPECT_EQ(platform.registryWrites[0].name, "{4B7D1E20-8A3C-4F6E-9D12-7C5E0A9B3F41}");
    // The path has to arrive whole, all 300 characters, before the semicolon and the title.
    EXPECT_EQ(platform.registryWrites[0].value, std::string(300, 'p') + ";Ironwake v1.2");
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text,
              "Game Registered!\n\nYou can now start Ironwake through Zorvex Chat.");
    EXPECT_EQ(platform.boxes[0].caption, "Ironwake for Zorvex Chat");
    EXPECT_FALSE(platform.boxes[0].error);
    EXPECT_EQ(platform.endDialogResult, 0);
    EXPECT_TRUE(platform.posts.empty());
    EXPECT_FALSE(dlg.IsOwner());
}

TEST(Registration, FailureIsReportedNotConfirmed) {
    FakePlatform platform;
    platform.registryError = "Permission denied: /etc/zorvex/registry.reg";
    CGameDlg dlg(platform);
    dlg.OnInitDialog("");

    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_TRUE(platform.boxes[0].error);
    // The player must see the cause and not the success text.
    EXPECT_EQ(platform.boxes[0].text.find("Registered!"), std::string::npos);
    EXPECT_NE(platform.boxes[0].text.find("Permission denied"), std::string::npos);
    EXPECT_NE(platform.endDialogResult, 0);
}

}  // namespace
}  // namespace ironwake
