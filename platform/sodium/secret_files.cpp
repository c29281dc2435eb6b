/*
 * Keeps, finds and drops small text files in one private folder. Each operation checks the name,
 * then opens the folder afresh and reaches the file relative to that descriptor, so the folder
 * that passed the owner and mode checks is the one used, even if its path is replaced meanwhile.
 * Keeping also clears out old files before it writes. No descriptor outlives a call; the object
 * holds just the folder's path and the last problem's text.
 */
#include "platform/sodium/secret_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace ironwake {
namespace {

// Far more than any kept text; a bigger file is no secret of ours.
constexpr off_t kMostSecretBytes = 16 * 1024;

// Only a digest names a file: nothing can point outside the folder.
bool SecretName(const std::string& name) {
    // Slashes and dots fail the digit check below, so "." and ".." from a folder listing are
    // refused as well. Letters must be lower case: "0af3" passes, "0AF3" does not.
    if (name.empty() || name.size() > 128) {
        return false;
    }
    for (char c : name) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// Mode 0600 masked with 077 gives 0 and passes; 0640 gives 040 and fails.
bool Private(const struct stat& st) {
    return st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// No match lasts a day: what is older was left by a game that ended
// without its match ending, and never came back for it.
constexpr time_t kStaleSecs = 24 * 60 * 60;

void DropStale(int folder) {
    // closedir closes the descriptor the listing was made from, so it gets a duplicate; the caller
    // goes on using `folder`.
    const int listed = dup(folder);
    DIR* dir = listed < 0 ? nullptr : fdopendir(listed);
    if (dir == nullptr) {
        if (listed >= 0) {
            close(listed);
        }
        return;
    }
    // Names are gathered first and removed after the listing ends, so the folder does not change
    // under readdir.
    std::vector<std::string> stale;
    const time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(dir)) {
        struct stat st {};
        // A file exactly 86400 seconds old stays; one of 86401 goes. A link is judged as itself
        // and, not being a regular file, is left alone.
        if (SecretName(entry->d_name) &&
            fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            now - st.st_mtime > kStaleSecs) {
            stale.emplace_back(entry->d_name);
        }
    }
    closedir(dir);
    for (const std::string& name : stale) {
        unlinkat(folder, name.c_str(), 0);
    }
}

}  // namespace

SecretFiles::SecretFiles(std::string folder) : m_folder(std::move(folder)) {}

std::string SecretFolder(const std::string& runtimeDir) {
    return runtimeDir + "/kept";
}

int SecretFiles::OpenFolder(bool create) {
    // A folder that already exists is fine here, as the checks below decide whether it may be
    // used. Just the last part of the path is made; its parent must exist.
    if (create && mkdir(m_folder.c_str(), 0700) != 0 && errno != EEXIST) {
        m_problem = "cannot create " + m_folder + ": " + std::strerror(errno);
        return -1;
    }
    const int fd = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        m_problem = "cannot open " + m_folder + ": " + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || !Private(st)) {
        m_problem = m_folder + " is not a folder of this user's alone (mode 0700)";
        close(fd);
        return -1;
    }
    return fd;
}

bool SecretFiles::Keep(const std::string& name, const std::string& text) {
    m_problem.clear();
    if (!SecretName(name)) {
        m_problem = "not a name to keep a secret under";
        return false;
    }
    const int folder = OpenFolder(true);
    if (folder < 0) {
        return false;
    }
    DropStale(folder);
    // O_EXCL makes a second keeping under the same name fail rather than overwrite the first. The
    // sweep runs before this, so a stale file of that name is no obstacle.
    const int fd =
        openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_problem = "cannot create the kept file: " + std::string(std::strerror(errno));
        close(folder);
        return false;
    }
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        written += static_cast<size_t>(n);
    }
    const bool whole = written == text.size();
    close(fd);
    // A partly written file is removed, or a later Find would return a cut text as if it were
    // whole.
    if (!whole) {
        m_problem = "cannot write the kept file";
        unlinkat(folder, name.c_str(), 0);
    }
    close(folder);
    return whole;
}

// Nothing means the name was refused or the folder or file could not be opened; an empty string
// means a file was there but failed the checks. Callers must tell the two apart.
std::optional<std::string> SecretFiles::Find(const std::string& name) {
    m_problem.clear();
    if (!SecretName(name)) {
        return std::nullopt;
    }
    const int folder = OpenFolder(false);
    if (folder < 0) {
        return std::nullopt;
    }
    const int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    close(folder);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    std::optional<std::string> text;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && Private(st) &&
        st.st_size <= kMostSecretBytes) {
        std::string bytes(static_cast<size_t>(st.st_size), '\0');
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += static_cast<size_t>(n);
        }
        // Shorter than the size asked for if the file shrank or a read failed; the zero filling
        // must not pass for content.
        bytes.resize(got);
        text = std::move(bytes);
    } else {
        // Handed back as unreadable: the keeper says so and takes nothing.
        text = std::string();
    }
    close(fd);
    return text;
}

void SecretFiles::Drop(const std::string& name) {
    if (!SecretName(name)) {
        return;
    }
    const int folder = OpenFolder(false);
    if (folder >= 0) {
        unlinkat(folder, name.c_str(), 0);
        close(folder);
    }
}

}  // namespace ironwake
