#include "zorvex/game_locator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/transport/registry_file.h"
#include "protocol/launch_params.h"

namespace ironwake::zorvex {
namespace {

// Empty when `path` is a program we may run, else why not.
std::string RunProblem(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        return std::strerror(errno);
    }
    // Directories usually have the execute bit too and would pass the access check below, so they
    // are ruled out first.
    if (!S_ISREG(st.st_mode)) {
        return "not a file";
    }
    if (access(path.c_str(), X_OK) != 0) {
        return "not executable";
    }
    return {};
}

// A bare program name is looked up in PATH, as a shell would.
std::string SearchPath(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    size_t start = 0;
    // The `<=` lets an empty last entry count, which means the current directory: with "/bin:" the
    // second round starts at 5, the string's size, and tries "./" plus the name. An unset PATH
    // gets that one round as well. The last entry sets start past the size, which ends the loop.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (RunProblem(candidate).empty()) {
            return candidate;
        }
        start = end + 1;
    }
    // Nothing found: the bare name comes back, so a result without a slash tells the caller that
    // the search failed.
    return name;
}

// Tidies "." and ".." by text alone, without resolving symbolic links; if the current directory
// cannot be read, the path is returned as given.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

// A program named on the command line by `option`: found as a shell would,
// or why it cannot be run.
GameLocation FromOption(const char* option, const std::string& given) {
    GameLocation location;
    std::string path = SearchPath(given);
    if (std::string problem = RunProblem(path); !problem.empty()) {
        // Names what the user typed, not the candidate path, so the message matches the command
        // line.
        location.error = std::string(option) + " " + given + ": " + problem;
    } else {
        location.path = Absolute(path);
    }
    return location;
}

// A program found in PATH only: a bare name that comes back is not a find.
std::string FoundInPath(const std::string& name) {
    std::string found = SearchPath(name);
    return found.find('/') != std::string::npos && RunProblem(found).empty() ? Absolute(found)
                                                                             : std::string();
}

// Where an installation (beside the host) or a build (app/zorvex_host next to
// app/qt) puts the game, else PATH; empty when in none.
std::string FindUnregisteredGame(const std::string& hostProgram) {
    if (!hostProgram.empty()) {
        const std::filesystem::path dir = std::filesystem::path(hostProgram).parent_path();
        for (const std::filesystem::path& candidate :
             {dir / "ironwake", dir.parent_path() / "qt" / "ironwake"}) {
            if (RunProblem(candidate.string()).empty()) {
                return Absolute(candidate.string());
            }
        }
    }
    return FoundInPath("ironwake");
}

// A game found outside the registry is registered, as running it once would;
// a file that cannot take it costs this start nothing.
void Register(const std::string& file, const std::string& path) {
    std::string ignored;
    WriteRegistryString(file, kGamesKey, kGameGuid, RegistrationValue(path), ignored);
}

}  // namespace

GameLocation LocateGame(const std::optional<std::string>& gameOption,
                        const std::string& hostProgram) {
    if (gameOption) {
        return FromOption("--game", *gameOption);
    }
    GameLocation location;
    std::string noFile;
    const std::string file = RegistryFilePath(&noFile);
    if (file.empty()) {
        location.error = noFile + ", or pass --game PATH";
        return location;
    }
    std::string problem;
    std::optional<std::string> value = ReadRegistryString(file, kGamesKey, kGameGuid, &problem);
    const std::string remedy =
        "Run the game's program (ironwake) once with no arguments to register it, or pass "
        "--game PATH.";
    if (!value && !problem.empty()) {
        // The game could not register itself there either.
        location.error = "the registry file cannot be used: " + problem +
                         ". Move it out of the way (ironwake writes a new one when run once "
                         "with no arguments), or pass --game PATH.";
        return location;
    }
    std::string registered;
    std::string whyNot;
    if (value) {
        // The value is the program's path, a semicolon and the game's name.
        size_t semicolon = value->rfind(';');
        registered = semicolon == std::string::npos ? *value : value->substr(0, semicolon);
        if (registered.empty()) {
            whyNot = "the registration of Ironwake in " + file + " holds no path";
        } else if (std::string runProblem = RunProblem(registered); !runProblem.empty()) {
            whyNot = "the registered game " + registered + " (from " + file +
                     ") cannot be run: " + runProblem;
        } else {
            location.path = Absolute(registered);
            return location;
        }
    }
    // Not registered, or an old registration that is gone: an installed or
    // built game is found where it lies.
    if (std::string found = FindUnregisteredGame(hostProgram); !found.empty()) {
        Register(file, found);
        location.path = found;
        return location;
    }
    if (!value) {
        location.error = "Ironwake is not registered in " + file +
                         ", nor next to zorvex-host or in PATH. " + remedy;
    } else {
        location.error = whyNot + ". " + remedy;
    }
    return location;
}

GameLocation LocateBot(const std::optional<std::string>& botOption,
                       const std::string& hostProgram) {
    if (botOption) {
        return FromOption("--bot", *botOption);
    }
    GameLocation location;
    if (!hostProgram.empty()) {
        std::string beside =
            (std::filesystem::path(hostProgram).parent_path() / "ironwake-bot").string();
        if (RunProblem(beside).empty()) {
            location.path = Absolute(beside);
            return location;
        }
    }
    if (std::string found = FoundInPath("ironwake-bot"); !found.empty()) {
        location.path = found;
        return location;
    }
    location.error =
        "the computer player's program (ironwake-bot) is neither next to zorvex-host nor in "
        "PATH; pass --bot PATH.";
    return location;
}

std::string OwnProgramPath() {
    std::error_code ec;
    // On Linux this link names the running executable whatever the current directory or argv[0].
    // If it cannot be read the result is empty, and LocateBot given an empty host path skips the
    // look beside it.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

}  // namespace ironwake::zorvex
