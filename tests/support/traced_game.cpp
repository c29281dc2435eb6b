// Runs the game with its standard error in a file of its own, so that a test
// reads each player's trace apart. exec keeps the process, so the host's
// child, the window's owner and the identified handle stay one pid.
//
// ROOM_E2E_LAUNCHER, when set, holds words run before the game (a valgrind
// command line, say); valgrind too keeps the pid.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const char* dir = std::getenv("ROOM_E2E_TRACE_DIR");
    if (dir != nullptr && argc > 4) {
        std::string path = std::string(dir) + "/" + argv[4] + ".trace";
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
    }
    std::vector<std::string> words;
    if (const char* launcher = std::getenv("ROOM_E2E_LAUNCHER"); launcher != nullptr) {
        std::istringstream in(launcher);
        for (std::string word; in >> word;) {
            words.push_back(word);
        }
    }
    words.push_back(IRONWAKE_BINARY);
    std::vector<char*> args;
    for (std::string& word : words) {
        args.push_back(word.data());
    }
    for (int i = 1; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::perror(("cannot start " + words.front()).c_str());
    return 127;
}
