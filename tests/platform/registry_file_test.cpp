#include "platform/transport/registry_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace ironwake {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

const std::string kKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zorvex\\Games";
const std::string kGuid = "{4B7D1E20-8A3C-4F6E-9D12-7C5E0A9B3F41}";

std::string Slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RegistryFile, NewFileHasTheExportFormat) {
    TempDir tmp;
    std::string file = tmp / "cfg/zorvex/registry.reg";
    std::string error;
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
    std::ofstream(file) << before;

    std::string error;
    ASSERT_TRUE(WriteRegistryString(file, kKey, kGuid, "/first;Ironwake v1.2", error)) << error;
    ASSERT_TRUE(WriteRegistryString(file, kKey, kGuid, "/second;Ironwake v1.2", error)) << error;

    std::string after = Slurp(file);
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
    std::string blocker = tmp / "not-a-folder";
    std::ofstream(blocker) << "x";
    std::string error;
    EXPECT_FALSE(WriteRegistryString(blocker + "/registry.reg", kKey, kGuid, "/x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadRegistryString(blocker + "/registry.reg", kKey, kGuid), std::nullopt);
}

TEST(RegistryFile, PathFollowsTheEnvironment) {
    {
        ScopedEnv reg("ZORVEX_REGISTRY", "/x/r.reg");
        EXPECT_EQ(RegistryFilePath(), "/x/r.reg");
    }
    ScopedEnv reg("ZORVEX_REGISTRY", "");
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(RegistryFilePath(), "/cfg/zorvex/registry.reg");
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", "/home/p");
    EXPECT_EQ(RegistryFilePath(), "/home/p/.config/zorvex/registry.reg");
}

}  // namespace
}  // namespace ironwake
