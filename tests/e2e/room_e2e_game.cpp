// Runs the game with its standard error in a file of its own, so that a test
// reads each player's trace apart. exec keeps the process, so the host's
// child, the window's owner and the identified handle stay one pid.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
    argv[0] = const_cast<char*>(IRONWAKE_BINARY);
    execv(IRONWAKE_BINARY, argv);
    std::perror("cannot start " IRONWAKE_BINARY);
    return 127;
}
