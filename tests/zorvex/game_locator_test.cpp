/*
 * Checks how LocateGame settles on the game's program: a registration that still runs wins,
 * otherwise the places near the host and PATH are searched and the find is registered. The fixture
 * points the registry variable and PATH into a temporary folder, so the machine's own installation
 * plays no part. The host's path is only an argument, so a test can place the host without
 * creating it.
 */
#include "zorvex/game_locator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/transport/registry_file.h"
#include "protocol/launch_params.h"
#include "tests/support/temp_dir.h"

namespace ironwake::zorvex {
namespace {

// A fresh account: an empty registry, a PATH of our own, an installation or
// a build laid out under one folder.
class GameSearch : public ::testing::Test {
protected:
    // Both variables belong to the whole process, so the old PATH is kept for TearDown to put
    // back; otherwise later tests would search this folder.
    void SetUp() override {
        registry = tmp / "registry.reg";
        setenv("ZORVEX_REGISTRY", registry.c_str(), 1);
        const char* path = std::getenv("PATH");
        m_path = path != nullptr ? path : "";
        setenv("PATH", (tmp / "bin").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", m_path.c_str(), 1);
        unsetenv("ZORVEX_REGISTRY");
    }

    // The unnamed stream closes at the end of its statement, so the file is written before chmod
    // makes it executable.
    std::string Program(const std::string& relative) {
        const std::string path = tmp / relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        chmod(path.c_str(), 0755);
        return path;
    }
    std::optional<std::string> Registered() const {
        return ReadRegistryString(registry, kGamesKey, kGameGuid);
    }

    testing::TempDir tmp;
    std::string registry;

private:
    std::string m_path;
};

TEST_F(GameSearch, FindsTheGameWhereItLiesAndRegistersIt) {
    struct Layout {
        const char* game;
        const char* host;
    };
    // The game lies beside the host, then in a sibling folder of the host's as in a build tree,
    // then in PATH with the host elsewhere.
    for (const Layout& layout :
         {Layout{"usr/games/ironwake", "usr/games/zorvex-host"},
          Layout{"build/app/qt/ironwake", "build/app/zorvex_host/zorvex-host"},
          Layout{"bin/ironwake", "elsewhere/zorvex-host"}}) {
        SCOPED_TRACE(layout.game);
        // The registry file lies in this folder too, so each layout starts with nothing
        // registered.
        std::filesystem::remove_all(tmp.Path());
        std::filesystem::create_directories(tmp.Path());
        const std::string game = Program(layout.game);
        GameLocation found = LocateGame(std::nullopt, tmp / layout.host);
        EXPECT_EQ(found.path, game) << found.error;
        EXPECT_EQ(Registered(), RegistrationValue(game));
        // The next start reads the registration, wherever the host is.
        EXPECT_EQ(LocateGame(std::nullopt, "").path, game);
    }
}

TEST_F(GameSearch, ARunnableRegistrationComesFirstAndAStaleOneIsReplaced) {
    const std::string beside = Program("games/ironwake");
    const std::string registered = Program("other/ironwake");
    std::string error;
    ASSERT_TRUE(
        WriteRegistryString(registry, kGamesKey, kGameGuid, RegistrationValue(registered), error));
    EXPECT_EQ(LocateGame(std::nullopt, tmp / "games/zorvex-host").path, registered);

    // The registry still names the removed file, so the search has to fall back to the game beside
    // the host.
    std::filesystem::remove(registered);
    EXPECT_EQ(LocateGame(std::nullopt, tmp / "games/zorvex-host").path, beside);
    EXPECT_EQ(Registered(), RegistrationValue(beside));
}

TEST_F(GameSearch, SaysWhereItLookedWhenTheGameIsNowhere) {
    // A program whose name merely begins with the game's must not be taken for it.
    Program("games/ironwake-bot");
    std::filesystem::create_directories(tmp / "games/ironwake");  // a folder is no program
    GameLocation found = LocateGame(std::nullopt, tmp / "games/zorvex-host");
    EXPECT_EQ(found.path, "");
    EXPECT_NE(found.error.find("is not registered in " + registry +
                               ", nor next to zorvex-host or in PATH. Run the game's program"),
              std::string::npos)
        << found.error;
    EXPECT_FALSE(Registered());
}

}  // namespace
}  // namespace ironwake::zorvex
