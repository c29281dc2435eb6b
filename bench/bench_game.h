#pragma once
// What the room benchmarks' stand-in game shares: its launch tokens, its link
// to the host, and a clock its lines carry.
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/transport/host_link.h"
#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "protocol/launch_params.h"

namespace ironwake::bench {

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
