#pragma once
// Starts the game instances of a room and learns when they end. Each is
// started with posix_spawn, never through a shell, so the four tokens reach
// it as four arguments byte for byte (names are Windows-1252, not UTF-8).
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ironwake::zorvex {

// What the room window chooses for the games it starts, beyond their four
// tokens. The game's command line is those tokens alone, so each reaches the
// game through the environment of that game only.
struct GameSettings {
    // "X,Y", where the first window opens; empty: the host's
    // ZORVEX_WINDOW_ORIGIN, when it has one.
    std::string windowOrigin;
    std::optional<bool> hints;  // IRONWAKE_HINTS; unset: the host's own
};

struct InstanceLaunch {
    std::string tag;
    std::string name;  // Windows-1252
    bool owner = false;
    int index = 0;  // 0-based, for the window's place
    // Set for this instance alone, over what the host's environment says.
    std::vector<std::pair<std::string, std::string>> env;
    std::string windowOrigin;  // as GameSettings::windowOrigin
};

// Where window `index` opens: side by side along the top of the screen, or
// from `origin` ("X,Y", the host's ZORVEX_WINDOW_ORIGIN) on, when it is one.
std::string WindowPosition(int index, const char* origin = nullptr);

// The parent of process `pid` as /proc tells it; 0 when it cannot be told.
pid_t ParentProcess(pid_t pid);

class InstanceRunner {
public:
    struct Ended {
        std::string tag;
        std::string how;  // "exit status 0", "killed by signal 9 (Killed)"
    };

    // Starts `program` with the tokens of `launch`. The pid, or -1 and the
    // reason in `error`.
    pid_t Start(const std::string& program, const InstanceLaunch& launch, int64_t hostHandle,
                const std::string& runtimeDir, std::string& error);
    // Collects every instance that has ended since the last call.
    std::vector<Ended> Reap();
    void SignalAll(int signo);
    size_t Running() const { return m_running.size(); }

private:
    struct Child {
        pid_t pid;
        std::string tag;
    };
    std::vector<Child> m_running;
};

}  // namespace ironwake::zorvex
