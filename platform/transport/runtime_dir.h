#pragma once
// The folder that holds every endpoint of a room on this machine.
#include <string>

namespace ironwake {

struct RuntimeDir {
    bool ok = false;
    std::string path;
    std::string error;  // why it was refused, when not ok
};

// $ZORVEX_RUNTIME_DIR if set and not empty, else $XDG_RUNTIME_DIR/zorvex when
// that is an absolute path, else /tmp/zorvex-<uid>; created with mode 0700 when missing. A symlink,
// a non-directory, a folder of another user or one open to group or others is refused, so that no
// other user's process can post to our endpoints.
RuntimeDir OpenRuntimeDir();

// The endpoint path of a window handle inside `dir`.
std::string EndpointPath(const std::string& dir, long long handle);

}  // namespace ironwake
