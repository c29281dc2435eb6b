#pragma once
// The ironwake-bot program: a match on a headless platform, driven
// by a computer player, on the same host channel as the window.
#include <string>
#include <vector>

namespace ironwake {

class CBotApp {
public:
    CBotApp(int argc, char** argv);
    // Runs until the host is gone, the bot leaves the room or a quit signal
    // arrives; returns the exit status.
    int Run();

private:
    std::string m_commandLine;
    std::string m_programName;
    // Qt sees the program's name only: a player named like one of its
    // options must reach the game whole.
    int m_qtArgc = 1;
    std::vector<char*> m_qtArgv;
};

// What an empty command line prints.
const char* BotUsageText();

}  // namespace ironwake
