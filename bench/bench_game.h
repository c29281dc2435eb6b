#pragma once
// What the room benchmarks' stand-in game shares: its launch tokens, its link
// to the host, and a clock its lines carry.
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/transport/host_link.h"
#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "protocol/launch_params.h"

namespace ironwake::bench {

// A setting of the run, from the environment; empty when unset.
inline std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A whole-number setting, `fallback` when unset, never below `least`.
inline int EnvInt(const char* name, int fallback, int least = 0) {
    const std::string value = Env(name);
    return value.empty() ? fallback : std::max(least, std::atoi(value.c_str()));
}

// The processes of a run meet through empty files in one folder.
inline void Touch(const std::filesystem::path& path) {
    std::ofstream(path).put('\n');
}

inline int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A program of the benchmarks in a game's place: the host started it with
// the four tokens in `argv`.
class BenchGame {
public:
    BenchGame(int argc, char** argv)
        : params(ParseLaunchParams(JoinCommandLine(argc, argv))),
          m_qtArgv{argv[0], nullptr},
          m_app(m_qtArgc, m_qtArgv) {}

    // Binds the game's endpoint; false, with the reason on standard error.
    bool Open() {
        std::string error;
        if (!link.Open(getpid(), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        return true;
    }
    void Post(const std::string& body) {
        link.Post(params.m_hHostWnd, ComposeEnvelope(params.m_strHostTag, body));
    }
    // Identifies the game to the host and runs until the loop is ended.
    int Run() {
        Post(BuildIdentification(getpid()));
        return QCoreApplication::exec();
    }

    const LaunchParams params;

private:
    int m_qtArgc = 1;
    char* m_qtArgv[2];
    QCoreApplication m_app;

public:
    HostLink link;  // after the application, which it needs
};

}  // namespace ironwake::bench
