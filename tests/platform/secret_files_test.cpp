// The private files a game keeps its secret of a match in.
#include "platform/sodium/secret_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <vector>

#include "tests/support/temp_dir.h"

namespace ironwake {
namespace {

using testing::TempDir;

const std::string kName(64, 'a');

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

TEST(SecretFiles, KeepsPrivatelyFindsAndDrops) {
    TempDir tmp;
    const std::string folder = SecretFolder(tmp.Path());
    SecretFiles files(folder);
    EXPECT_FALSE(files.Find(kName));  // nothing kept, no folder yet
    ASSERT_TRUE(files.Keep(kName, "secret\n")) << files.Problem();
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(folder + "/" + kName), 0600u);
    EXPECT_EQ(files.Find(kName), "secret\n");
    // Made once: a second keeping under the name is refused, the first stays.
    EXPECT_FALSE(files.Keep(kName, "other\n"));
    EXPECT_EQ(files.Find(kName), "secret\n");
    files.Drop(kName);
    EXPECT_FALSE(files.Find(kName));

    // One left a day ago by a game that never came back goes at the next
    // keeping; a fresh one stays.
    const std::string stale(64, 'd');
    ASSERT_TRUE(files.Keep(stale, "old\n"));
    const timespec dayAgo[2] = {{std::time(nullptr) - 25 * 3600, 0},
                                {std::time(nullptr) - 25 * 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (folder + "/" + stale).c_str(), dayAgo, 0), 0);
    ASSERT_TRUE(files.Keep(kName, "secret\n"));
    EXPECT_FALSE(files.Find(stale));
    EXPECT_EQ(files.Find(kName), "secret\n");
}

TEST(SecretFiles, RefusesNamesLinksAndFilesOpenToOthers) {
    TempDir tmp;
    const std::string folder = SecretFolder(tmp.Path());
    SecretFiles files(folder);
    for (const std::string& name :
         std::vector<std::string>{"../x", "", "ABC", "a/b", std::string(200, 'a')}) {
        EXPECT_FALSE(files.Keep(name, "x")) << name;
        EXPECT_FALSE(files.Find(name)) << name;
    }
    ASSERT_TRUE(files.Keep(kName, "secret\n"));

    // A link in its place is never followed, for keeping or reading.
    const std::string target = tmp / "elsewhere";
    std::ofstream(target) << "planted\n";
    const std::string linked(64, 'b');
    ASSERT_EQ(symlink(target.c_str(), (folder + "/" + linked).c_str()), 0);
    EXPECT_FALSE(files.Keep(linked, "secret\n"));
    EXPECT_FALSE(files.Find(linked));
    std::ifstream in(target);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "planted");

    // A file others may read is handed back as nothing to read.
    ASSERT_EQ(chmod((folder + "/" + kName).c_str(), 0644), 0);
    EXPECT_EQ(files.Find(kName), "");

    // A folder open to others is not used at all.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_FALSE(files.Find(kName));
    EXPECT_FALSE(files.Keep(std::string(64, 'c'), "secret\n"));
    EXPECT_NE(files.Problem().find("0700"), std::string::npos) << files.Problem();

    // Nor a folder that is a link.
    TempDir other;
    const std::string real = other / "real";
    ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
    const std::string linkedFolder = other / "kept";
    ASSERT_EQ(symlink(real.c_str(), linkedFolder.c_str()), 0);
    SecretFiles throughLink(linkedFolder);
    EXPECT_FALSE(throughLink.Keep(kName, "secret\n"));
}

}  // namespace
}  // namespace ironwake
