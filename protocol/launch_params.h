#pragma once
// The four launch tokens the host hands every instance.
#include <cstdint>
#include <string>
#include <string_view>

namespace ironwake {

struct LaunchParams {
    bool m_bOwner = false;
    int32_t m_hHostWnd = 0;
    std::string m_strHostTag;
    std::string m_strPlayerName;
};

// Pieces 0 to 3 of the command line split at single spaces.
LaunchParams ParseLaunchParams(std::string_view commandLine);

// Why the host cannot be told of this window, empty when it can: with the
// host tag the identification and the announcement must each fit in one
// host text.
std::string LaunchProblem(const LaunchParams& params, int64_t ownHandle);

// A command body framed for the host named at launch; empty when it cannot
// go: no host window, or more than one host text holds.
std::string HostEnvelope(const LaunchParams& launch, const std::string& body);

// The program's arguments after argv[0] joined by single spaces.
std::string JoinCommandLine(int argc, const char* const* argv);

// Where the host finds the game.
inline constexpr const char* kGamesKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zorvex\\Games";
inline constexpr const char* kGameGuid = "{4B7D1E20-8A3C-4F6E-9D12-7C5E0A9B3F41}";
inline constexpr const char* kGameSuffix = ";Ironwake v1.2";

// The registry value text: the whole path followed directly by the suffix.
std::string RegistrationValue(std::string_view programPath);

}  // namespace ironwake
