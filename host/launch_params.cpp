/*
 * Converts between the program's arguments, one command line and the launch parameters, which are
 * found by their position between spaces.
 */
#include "host/launch_params.h"

#include "host/host_text.h"

namespace ironwake {

LaunchParams ParseLaunchParams(std::string_view commandLine) {
    LaunchParams params;
    // Any number other than 1 leaves the owner flag false.
    params.m_bOwner = AtoI(ExtractSubString(commandLine, 0, ' ')) == 1;
    params.m_hHostWnd = AtoI(ExtractSubString(commandLine, 1, ' '));
    params.m_strHostTag = ExtractSubString(commandLine, 2, ' ');
    params.m_strPlayerName = ExtractSubString(commandLine, 3, ' ');
    return params;
}

std::string JoinCommandLine(int argc, const char* const* argv) {
    std::string line;
    // Starts at 1 to leave out the program's own name; without arguments the line is empty.
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            line += ' ';
        }
        line += argv[i];
    }
    return line;
}

std::string RegistrationValue(std::string_view programPath) {
    return std::string(programPath) + kGameSuffix;
}

}  // namespace ironwake
