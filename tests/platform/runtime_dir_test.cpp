/*
 * Checks how OpenRuntimeDir chooses, creates and vets its folder. The call takes no arguments, so
 * each test sets the environment variables through ScopedEnv first and then reads ok, path or
 * error from the result. Apart from the per-user fallback under /tmp, the expected paths lie
 * inside the test's own TempDir.
 */
#include "platform/transport/runtime_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace ironwake {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

TEST(RuntimeDir, IsCreatedPrivate) {
    TempDir tmp;
    std::string dir = tmp / "zorvex";
    ScopedEnv env("ZORVEX_RUNTIME_DIR", dir.c_str());
    RuntimeDir opened = OpenRuntimeDir();
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_EQ(opened.path, dir);
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(RuntimeDir, FollowsXdgRuntimeDirWhenNotSetExplicitly) {
    TempDir tmp;
    // An empty value counts as not set, which leaves the choice to XDG_RUNTIME_DIR.
    ScopedEnv explicitDir("ZORVEX_RUNTIME_DIR", "");
    ScopedEnv xdg("XDG_RUNTIME_DIR", tmp.Path().c_str());
    RuntimeDir opened = OpenRuntimeDir();
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_EQ(opened.path, tmp / "zorvex");
}

TEST(RuntimeDir, IgnoresAnXdgRuntimeDirThatIsEmptyOrRelative) {
    TempDir tmp;
    ScopedEnv explicitDir("ZORVEX_RUNTIME_DIR", "");
    const std::string fallback = "/tmp/zorvex-" + std::to_string(getuid());
    for (const char* xdg : {"", "relative", "./run"}) {
        ScopedEnv env("XDG_RUNTIME_DIR", xdg);
        EXPECT_EQ(OpenRuntimeDir().path, fallback) << "XDG_RUNTIME_DIR=" << xdg;
    }
}

TEST(RuntimeDir, RefusesFoldersOthersCouldUse) {
    TempDir tmp;
    std::string open = tmp / "open";
    mkdir(open.c_str(), 0700);
    // The umask can narrow mkdir's mode but not chmod's, so the folder ends up exactly 0755.
    chmod(open.c_str(), 0755);
    std::string link = tmp / "link";
    std::string privateDir = tmp / "private";
    mkdir(privateDir.c_str(), 0700);
    // The target is itself a 0700 folder, so a refusal can only come from the link.
    ASSERT_EQ(symlink(privateDir.c_str(), link.c_str()), 0);
    std::string file = tmp / "file";
    std::ofstream(file) << "x";

    // A trailing slash must not get the link through either.
    for (const std::string& dir : {open, link, link + "/", link + "//", file}) {
        ScopedEnv env("ZORVEX_RUNTIME_DIR", dir.c_str());
        RuntimeDir opened = OpenRuntimeDir();
        EXPECT_FALSE(opened.ok) << dir;
        // Trailing slashes are cut before the search: for link + "//" the error need only contain
        // the plain link path.
        EXPECT_NE(opened.error.find(dir.substr(0, dir.find_last_not_of('/') + 1)),
                  std::string::npos)
            << opened.error;
    }
}

}  // namespace
}  // namespace ironwake
