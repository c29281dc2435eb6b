#include "platform/transport/runtime_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace ironwake {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

RuntimeDir OpenRuntimeDir() {
    RuntimeDir dir;
    if (std::string explicitDir = Env("ZORVEX_RUNTIME_DIR"); !explicitDir.empty()) {
        dir.path = explicitDir;
    } else if (std::getenv("XDG_RUNTIME_DIR") != nullptr) {
        dir.path = Env("XDG_RUNTIME_DIR") + "/zorvex";
    } else {
        dir.path = "/tmp/zorvex-" + std::to_string(getuid());
    }

    if (mkdir(dir.path.c_str(), 0700) != 0 && errno != EEXIST) {
        dir.error = "cannot create " + dir.path + ": " + std::strerror(errno);
        return dir;
    }
    struct stat st {};
    if (lstat(dir.path.c_str(), &st) != 0) {
        dir.error = "cannot inspect " + dir.path + ": " + std::strerror(errno);
        return dir;
    }
    if (S_ISLNK(st.st_mode)) {
        dir.error = dir.path + " is a symbolic link";
    } else if (!S_ISDIR(st.st_mode)) {
        dir.error = dir.path + " is not a directory";
    } else if (st.st_uid != getuid()) {
        dir.error = dir.path + " belongs to another user";
    } else if ((st.st_mode & 077) != 0) {
        dir.error = dir.path + " is open to other users (mode must be 0700)";
    } else {
        dir.ok = true;
    }
    return dir;
}

std::string EndpointPath(const std::string& dir, long long handle) {
    return dir + "/wnd-" + std::to_string(handle);
}

}  // namespace ironwake
