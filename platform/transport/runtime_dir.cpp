#include "platform/transport/runtime_dir.h"

#include <fcntl.h>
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

// A trailing slash would make the kernel follow a link at the end of the
// path, however it is opened.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

RuntimeDir OpenRuntimeDir() {
    RuntimeDir dir;
    // XDG: a relative (or empty) XDG_RUNTIME_DIR is invalid and ignored.
    if (std::string explicitDir = Env("ZORVEX_RUNTIME_DIR"); !explicitDir.empty()) {
        dir.path = WithoutTrailingSlashes(explicitDir);
    } else if (std::string xdg = Env("XDG_RUNTIME_DIR"); !xdg.empty() && xdg[0] == '/') {
        dir.path = WithoutTrailingSlashes(xdg) + "/zorvex";
    } else {
        dir.path = "/tmp/zorvex-" + std::to_string(getuid());
    }

    if (mkdir(dir.path.c_str(), 0700) != 0 && errno != EEXIST) {
        dir.error = "cannot create " + dir.path + ": " + std::strerror(errno);
        return dir;
    }
    // Checked through a descriptor of the folder itself, never through a link.
    int fd = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) {
            dir.error = dir.path + " is a symbolic link";
        } else if (errno == ENOTDIR) {
            dir.error = dir.path + " is not a directory";
        } else {
            dir.error = "cannot open " + dir.path + ": " + std::strerror(errno);
        }
        return dir;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        dir.error = "cannot inspect " + dir.path + ": " + std::strerror(errno);
    } else if (!S_ISDIR(st.st_mode)) {
        dir.error = dir.path + " is not a directory";
    } else if (st.st_uid != getuid()) {
        dir.error = dir.path + " belongs to another user";
    } else if ((st.st_mode & 077) != 0) {
        dir.error = dir.path + " is open to other users (mode must be 0700)";
    } else {
        dir.ok = true;
    }
    close(fd);
    return dir;
}

std::string EndpointPath(const std::string& dir, long long handle) {
    return dir + "/wnd-" + std::to_string(handle);
}

}  // namespace ironwake
