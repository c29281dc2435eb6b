/*
 * Checks that string values can be written to a registry export in text form and read back,
 * without harm to anything else in the file. The file tests each work in a temporary folder: they
 * prepare a file or link, call WriteRegistryString, then compare the raw bytes through Slurp or
 * the value through ReadRegistryString. Refused writes must return false with a reason in the
 * error string and leave what was there in place. The last test covers how RegistryFilePath picks
 * its location from the environment.
 */
#include "platform/transport/registry_file.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace ironwake {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

const std::string kKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zorvex\\Games";
const std::string kGuid = "{4B7D1E20-8A3C-4F6E-9D12-7C5E0A9B3F41}";

// Binary mode keeps carriage returns visible to the comparisons. A file that cannot be opened
// gives an empty string.
std::string Slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RegistryFile, NewFileHasTheExportFormat) {
    TempDir tmp;
    // The test does not make cfg/zorvex itself, so the write has to create the missing folders
    // too.
    std::string file = tmp / "cfg/zorvex/registry.reg";
    std::string error;
    // The value holds quotes, a backslash and a semicolon. In the file the first two gain a
    // backslash each, while the semicolon stays plain and must not start a comment inside the
    // quotes.
    ASSERT_TRUE(WriteRegistryString(file, kKey, kGuid, "/opt/a \"b\"\\c;Ironwake v1.2", error))
        << error;
    EXPECT_EQ(
        Slurp(file),
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zorvex\\Games]\n"
        "\"{4B7D1E20-8A3C-4F6E-9D12-7C5E0A9B3F41}\"=\"/opt/a \\\"b\\\"\\\\c;Ironwake v1.2\"\n");
    EXPECT_EQ(ReadRegistryString(file, kKey, kGuid), "/opt/a \"b\"\\c;Ironwake v1.2");
}

TEST(RegistryFile, KeepsEverythingElseAndReplacesItsValue) {
    TempDir tmp;
    std::string file = tmp / "registry.reg";
    // Surrounds the target section with things a rewrite could damage: a comment, a hex value
    // continued on a second line, a foreign value in the same section, and a following section
    // with a default value.
    const std::string before =
        "REGEDIT4\n\n"
        "; kept as it is\n"
        "[HKEY_CURRENT_USER\\Software\\Other]\n"
        "\"Colour\"=\"blue\"\n"
        "\"Data\"=hex:01,02,\\\n"
        "  03,04\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zorvex\\Games]\n"
        "\"{11111111-2222-3333-4444-555555555555}\"=\"/usr/games/chess;Chess v3\"\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zorvex\\Other]\n"
        "@=\"default\"\n";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it.
    std::ofstream(file) << before;

    std::string error;
    // The first write has to insert the value and the second to replace it, so "/first" must be
    // gone afterwards and the name must appear once.
    ASSERT_TRUE(WriteRegistryString(file, kKey, kGuid, "/first;Ironwake v1.2", error)) << error;
    ASSERT_TRUE(WriteRegistryString(file, kKey, kGuid, "/second;Ironwake v1.2", error)) << error;

    std::string after = Slurp(file);
    // The new line belongs behind the last value of its section and before the blank line, so the
    // gap to the next section survives.
    EXPECT_EQ(after,
              "REGEDIT4\n\n"
              "; kept as it is\n"
              "[HKEY_CURRENT_USER\\Software\\Other]\n"
              "\"Colour\"=\"blue\"\n"
              "\"Data\"=hex:01,02,\\\n"
              "  03,04\n\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zorvex\\Games]\n"
              "\"{11111111-2222-3333-4444-555555555555}\"=\"/usr/games/chess;Chess v3\"\n"
              "\"{4B7D1E20-8A3C-4F6E-9D12-7C5E0A9B3F41}\"=\"/second;Ironwake v1.2\"\n\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zorvex\\Other]\n"
              "@=\"default\"\n");
    EXPECT_EQ(ReadRegistryString(file, kKey, kGuid), "/second;Ironwake v1.2");
    EXPECT_EQ(ReadRegistryString(file, "HKEY_CURRENT_USER\\Software\\Other", "Colour"), "blue");
}

TEST(RegistryFile, KeyAndNameMatchWithoutCaseAndCrlfIsKept) {
    TempDir tmp;
    std::string file = tmp / "registry.reg";
    // Section and value name are in lower case here, while kKey and kGuid are not. The section
    // line keeps its spelling, the value line takes the caller's, and the replaced line still ends
    // in CRLF.
    std::ofstream(file) << "REGEDIT4\r\n\r\n[hkey_local_machine\\software\\zorvex\\games]\r\n"
                           "\"{4b7d1e20-8a3c-4f6e-9d12-7c5e0a9b3f41}\"=\"/old\"\r\n";
    std::string error;
    ASSERT_TRUE(WriteRegistryString(file, kKey, kGuid, "/new", error)) << error;
    EXPECT_EQ(Slurp(file),
              "REGEDIT4\r\n\r\n[hkey_local_machine\\software\\zorvex\\games]\r\n"
              "\"{4B7D1E20-8A3C-4F6E-9D12-7C5E0A9B3F41}\"=\"/new\"\r\n");
}

TEST(RegistryFile, UnwritableLocationIsAFailure) {
    TempDir tmp;
    // A regular file stands where the parent folder should be, so the path cannot be created, not
    // even by root, whom file permissions would not stop.
    std::string blocker = tmp / "not-a-folder";
    std::ofstream(blocker) << "x";
    std::string error;
    EXPECT_FALSE(WriteRegistryString(blocker + "/registry.reg", kKey, kGuid, "/x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadRegistryString(blocker + "/registry.reg", kKey, kGuid), std::nullopt);
}

// The file type at `path`, not following a link.
mode_t TypeAt(const std::string& path) {
    struct stat st {};
    // Gives 0 if nothing is there, which differs from every real file type, so a path that was
    // removed shows up as a change.
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// The iterator leaves out "." and "..", so an empty folder counts as 0.
size_t EntriesIn(const std::string& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++n;
    }
    return n;
}

TEST(RegistryFile, WhatCannotBeReadIsLeftInPlaceAndTheReasonGiven) {
    TempDir tmp;
    struct Case {
        std::string what;
        std::string path;
        std::string reason;
    };
    // The paths stand in the order in which the calls below create them by index. An ordinary
    // blocking open of the FIFO for reading would wait for a writer, so this case also needs the
    // file type to be noticed without such a wait.
    std::vector<Case> cases = {
        {"a folder", tmp / "folder.reg", "not a regular file"},
        {"a FIFO", tmp / "fifo.reg", "not a regular file"},
        // Reading it at offset 0 fails with an I/O error, even for root.
        {"a link to an unreadable file", tmp / "eio.reg", "Input/output error"},
    };
    ASSERT_EQ(mkdir(cases[0].path.c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(cases[1].path.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/proc/self/mem", cases[2].path.c_str()), 0);
    for (const Case& c : cases) {
        const mode_t before = TypeAt(c.path);
        std::string error;
        EXPECT_FALSE(WriteRegistryString(c.path, kKey, kGuid, "/x", error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // For the third case the type is that of the link itself, so replacing the link with a
        // regular file would fail here.
        EXPECT_EQ(TypeAt(c.path), before) << c.what;
        EXPECT_EQ(ReadRegistryString(c.path, kKey, kGuid), std::nullopt) << c.what;
    }
    // One entry for each case must remain; a higher count means that a failed write left something
    // beside them.
    EXPECT_EQ(EntriesIn(tmp.Path()), cases.size()) << "a temporary file was left behind";
}

TEST(RegistryFile, TextThatIsNoRegistryExportIsLeftUntouched) {
    TempDir tmp;
    std::string file = tmp / "registry.reg";
    // This is the header of the newer export format. The write must refuse it, name the header it
    // expects in the error, and not change a byte.
    const std::string notes = "Windows Registry Editor Version 5.00\n\n[HKEY_X]\n";
    std::ofstream(file) << notes;
    std::string error;
    EXPECT_FALSE(WriteRegistryString(file, kKey, kGuid, "/x", error));
    EXPECT_NE(error.find("REGEDIT4"), std::string::npos) << error;
    EXPECT_EQ(Slurp(file), notes);
}

TEST(RegistryFile, ALinkedFileStaysLinkedAndItsTargetIsWritten) {
    TempDir tmp;
    ASSERT_EQ(mkdir((tmp / "dotfiles").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((tmp / "cfg").c_str(), 0700), 0);
    std::ofstream(tmp / "dotfiles/registry.reg") << "REGEDIT4\n\n[HKEY_X]\n\"a\"=\"b\"\n";
    // A relative link, then an absolute one to it: both are followed.
    ASSERT_EQ(symlink("../dotfiles/registry.reg", (tmp / "cfg/middle.reg").c_str()), 0);
    ASSERT_EQ(symlink((tmp / "cfg/middle.reg").c_str(), (tmp / "cfg/registry.reg").c_str()), 0);
    // A link to a file not there yet makes that file.
    ASSERT_EQ(symlink((tmp / "dotfiles/new.reg").c_str(), (tmp / "cfg/dangling.reg").c_str()), 0);

    std::string error;
    // This path passes through two links before it reaches the real file in dotfiles.
    ASSERT_TRUE(WriteRegistryString(tmp / "cfg/registry.reg", kKey, kGuid, "/g", error)) << error;
    ASSERT_TRUE(WriteRegistryString(tmp / "cfg/dangling.reg", kKey, kGuid, "/n", error)) << error;

    EXPECT_EQ(TypeAt(tmp / "cfg/registry.reg"), S_IFLNK);
    EXPECT_EQ(TypeAt(tmp / "cfg/middle.reg"), S_IFLNK);
    EXPECT_EQ(TypeAt(tmp / "cfg/dangling.reg"), S_IFLNK);
    // Only the three links may be in cfg, so neither a real file nor a temporary one was left
    // beside them.
    EXPECT_EQ(EntriesIn(tmp / "cfg"), 3u);
    EXPECT_EQ(ReadRegistryString(tmp / "dotfiles/registry.reg", kKey, kGuid), "/g");
    // The value that was in the target before must survive a write made through the links.
    EXPECT_EQ(ReadRegistryString(tmp / "dotfiles/registry.reg", "HKEY_X", "a"), "b");
    EXPECT_EQ(ReadRegistryString(tmp / "dotfiles/new.reg", kKey, kGuid), "/n");
}

// Goes down the order of precedence: ZORVEX_REGISTRY, then XDG_CONFIG_HOME, then HOME, then the
// password database. The inner blocks limit a setting to one check, while those outside them stay
// in force to put the higher choices out of play for the later steps.
TEST(RegistryFile, PathFollowsTheEnvironment) {
    {
        ScopedEnv reg("ZORVEX_REGISTRY", "/x/r.reg");
        EXPECT_EQ(RegistryFilePath(), "/x/r.reg");
    }
    // An empty value counts as not set, so the choice moves on to XDG_CONFIG_HOME.
    ScopedEnv reg("ZORVEX_REGISTRY", "");
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(RegistryFilePath(), "/cfg/zorvex/registry.reg");
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative/cfg");  // not absolute: ignored
    {
        ScopedEnv home("HOME", "/home/p");
        EXPECT_EQ(RegistryFilePath(), "/home/p/.config/zorvex/registry.reg");
    }
    // Without HOME the user's entry in the password database says where home is.
    ScopedEnv home("HOME", nullptr);
    const passwd* entry = getpwuid(getuid());
    // getpwuid returns null for a user without an entry, so the test stops before pw_dir is read.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(RegistryFilePath(), std::string(entry->pw_dir) + "/.config/zorvex/registry.reg");
}

}  // namespace
}  // namespace ironwake
