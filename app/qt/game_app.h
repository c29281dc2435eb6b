#pragma once
// The application object: runs the one game window; the program lives as
// long as that window.
#include <functional>
#include <string>
#include <vector>

#include "platform/window/qt_game_media.h"

namespace ironwake {

class CGameApp {
public:
    CGameApp(int argc, char** argv);

    // Runs the window until it ends; returns the program's exit status.
    // `makeMedia` runs once the application object exists, since cursors,
    // icons and pictures need it; without it nothing is drawn or played.
    int Run(const std::function<GameMedia()>& makeMedia = {});

private:
    std::string m_commandLine;
    // Qt sees only the program's name, or it would take player names such as
    // -style for its own options. It keeps a reference to these, so they
    // outlive the application object.
    std::string m_programName;
    int m_qtArgc = 1;
    std::vector<char*> m_qtArgv;
};

}  // namespace ironwake
