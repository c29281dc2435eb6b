/*
 * Settles which address, password and domain a login uses, and reads passwords from files or
 * pipes. ChooseXmppAccount handles the command line's settings: it works out the domain, checks
 * the address, then takes the password from the file or, when no file is named, from the
 * environment value. A failure comes back as an empty result with a sentence in `error`. Both
 * password readers fetch the text with ReadSome, close the descriptor and then cut the text with
 * FirstLine.
 */
#include "xmpp/xmpp_account.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ironwake::zorvex {

namespace {

// Up to 64 KiB of `fd`; false when a read failed.
bool ReadSome(int fd, std::string& text) {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.size() < 65536) {
        text.append(buffer, static_cast<size_t>(n));
    }
    // When the size limit ends the loop, `n` is still positive, so a text cut short there counts
    // as read.
    return n >= 0;
}

// Without a newline, find gives npos and the whole text stays. "secret\r\nmore" gives "secret";
// blanks are kept as part of the password.
std::string FirstLine(std::string text) {
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    return text;
}

// Spaces, tabs and control bytes: an address never holds them.
bool HasBlankOrControl(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would pass for control
        // bytes without this cast.
        const auto b = static_cast<unsigned char>(c);
        return b <= 0x20 || b == 0x7F;
    });
}

}  // namespace

std::string JidProblem(const std::string& jid) {
    // A resource after "/" may hold anything but control bytes.
    const std::string bare = jid.substr(0, jid.find('/'));
    const size_t at = bare.find('@');
    if (at == std::string::npos || at == 0 || at + 1 == bare.size() ||
        bare.find('@', at + 1) != std::string::npos || HasBlankOrControl(bare) ||
        std::any_of(jid.begin(), jid.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        return "an account is written name@server, such as you@example.org";
    }
    return {};
}

std::string LoginDomain(const std::string& jid, const std::string& domain,
                        const std::string& service) {
    if (const size_t at = jid.find('@'); at != std::string::npos) {
        return jid.substr(at + 1, jid.find('/', at) - at - 1);
    }
    const size_t dot = service.find('.');
    return !domain.empty() ? domain : dot == std::string::npos ? service : service.substr(dot + 1);
}

std::optional<std::string> ReadPasswordPipe(int fd, std::string& error) {
    const std::string what = "the password descriptor " + std::to_string(fd);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        error = "cannot read " + what + ": it is not open";
        return std::nullopt;
    }
    std::string text;
    // `error` doubles as the failure flag after the close, so text left by the caller must go
    // first.
    error.clear();
    // A pipe only: never a terminal, which would wait on the keyboard.
    if (!S_ISFIFO(st.st_mode)) {
        error = what + " is not a pipe";
    } else if (!ReadSome(fd, text)) {
        error = "cannot read " + what + ": " + std::strerror(errno);
    }
    // Reached by the failed cases too. The strerror text is already made, since close may change
    // errno.
    close(fd);
    if (!error.empty()) {
        return std::nullopt;
    }
    text = FirstLine(text);
    if (text.empty()) {
        error = what + " gave no password";
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& error) {
    // Opened first and checked through the descriptor, so the file read is
    // the file checked; without blocking, so that a FIFO cannot hold us.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // O_NOFOLLOW makes open fail this way when the last part of the path is a link; links
        // among the parent directories are still followed.
        if (errno == ELOOP) {
            error = "the password file " + path +
                    " is a symbolic link; give the path of the file itself";
        } else {
            error = "cannot open the password file " + path + ": " + std::strerror(errno);
        }
        return std::nullopt;
    }
    struct stat st {};
    std::string text;
    error.clear();
    // Reading is the last step of the chain, so a refused file is not read. Mode 0640 leaves 040
    // under the mask and is refused; 0600 leaves 0.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "the password file " + path + " is not a regular file";
    } else if (st.st_uid != geteuid()) {
        error = "the password file " + path + " is not yours";
    } else if ((st.st_mode & 077) != 0) {
        error = "the password file " + path +
                " can be read by others; make it yours alone (chmod 600 " + path + ")";
    } else if (!ReadSome(fd, text)) {
        error = "cannot read the password file " + path + ": " + std::strerror(errno);
    }
    close(fd);
    if (!error.empty()) {
        return std::nullopt;
    }
    text = FirstLine(text);
    if (text.empty()) {
        error = "the password file " + path + " holds no password on its first line";
        return std::nullopt;
    }
    return text;
}

std::optional<XmppAccount> ChooseXmppAccount(const std::string& jid,
                                             const std::string& passwordFile,
                                             const char* envPassword, const std::string& domain,
                                             const std::string& service, std::string& error) {
    XmppAccount account;
    account.domain = LoginDomain(jid, domain, service);
    if (jid.empty()) {
        if (!passwordFile.empty()) {
            error = "--password-file needs --jid (without one the login is anonymous)";
            return std::nullopt;
        }
        return account;
    }
    if (std::string problem = JidProblem(jid); !problem.empty()) {
        error = "--jid " + jid + ": " + problem;
        return std::nullopt;
    }
    account.jid = jid;
    // A named file wins over the environment, and when it fails there is no falling back to the
    // variable.
    if (!passwordFile.empty()) {
        std::optional<std::string> password = ReadPasswordFile(passwordFile, error);
        if (!password) {
            return std::nullopt;
        }
        account.password = *password;
    } else if (envPassword != nullptr && *envPassword != '\0') {
        account.password = envPassword;
    } else {
        error = std::string("--jid needs a password: --password-file FILE (mode 600) or $") +
                kPasswordVariable;
        return std::nullopt;
    }
    return account;
}

}  // namespace ironwake::zorvex
