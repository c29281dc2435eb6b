/*
 * Locates a registry text file and reads or edits one string value in it, treating the text as a
 * list of lines. Reading and writing both load the whole file, split it, look for the section line
 * of the key and then for a value line inside that section. Writing changes just the lines
 * concerned, puts the result into a temporary file and renames that over the old one, so a reader
 * meets either the old text or the new one, never a half-written mix.
 */
#include "platform/transport/registry_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "protocol/cp1252.h"

namespace ironwake {
namespace {

// Backslashes and quotes get a backslash in front, which Unquote takes off again: C:\Games is
// stored as "C:\\Games".
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Reads a quoted string at `pos`; leaves `pos` after the closing quote.
std::optional<std::string> Unquote(const std::string& line, size_t& pos) {
    if (pos >= line.size() || line[pos] != '"') {
        return std::nullopt;
    }
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        // The character after a backslash is taken as it is, so an escaped quote does not end the
        // string. A line that runs out before the closing quote gives nullopt.
        if (c == '\\' && pos + 1 < line.size()) {
            out += line[++pos];
        } else if (c == '"') {
            ++pos;
            return out;
        } else {
            out += c;
        }
    }
    return std::nullopt;
}

std::string StripCr(const std::string& line) {
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

bool IsSection(const std::string& line) {
    return !line.empty() && line[0] == '[';
}

bool IsSectionFor(const std::string& line, const std::string& key) {
    std::string l = StripCr(line);
    // The length test comes first because front and back need a non-empty line and the substr
    // length must not go below zero.
    return l.size() >= 2 && l.front() == '[' && l.back() == ']' &&
           EqualsNoCase(l.substr(1, l.size() - 2), key);
}

// The name of a value line ("name"=...), if it is one.
std::optional<std::string> ValueName(const std::string& line, size_t* afterEquals = nullptr) {
    // For "Path"="x", Unquote leaves pos at 6, the equals sign, and afterEquals becomes 7, where
    // the value starts. A line that does not begin with a quote, such as the default value @=, has
    // no name here.
    size_t pos = 0;
    std::optional<std::string> name = Unquote(line, pos);
    if (!name || pos >= line.size() || line[pos] != '=') {
        return std::nullopt;
    }
    if (afterEquals != nullptr) {
        *afterEquals = pos + 1;
    }
    return name;
}

// Long hex values are wrapped with a backslash at the end of each line but the last. A complete
// string value ends in a quote and so never continues.
bool Continues(const std::string& line) {
    std::string l = StripCr(line);
    return !l.empty() && l.back() == '\\';
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // getline drops the newline but keeps a carriage return, so untouched lines of a CRLF file are
    // written back as they were. A final newline does not produce an extra empty line, and an
    // empty text gives no lines.
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

enum class ReadResult { Read, Missing, Failed };

// The whole file. A FIFO or a device in its place is refused without
// blocking; any failure but "does not exist" is one, with the reason.
ReadResult ReadWholeFile(const std::string& file, std::string& text, std::string& error) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Missing leaves `error` untouched, so a reader reports no problem for a file that is not
        // there yet, while a writer goes on to create it.
        if (errno == ENOENT) {
            return ReadResult::Missing;
        }
        error = "cannot read " + file + ": " + std::strerror(errno);
        return ReadResult::Failed;
    }
    struct stat st {};
    // The open descriptor is examined, not the path, so the check and the reads below concern the
    // same file.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot read " + file + ": it is not a regular file";
        close(fd);
        return ReadResult::Failed;
    }
    char buffer[8192];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = "cannot read " + file + ": " + std::strerror(errno);
            close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return ReadResult::Read;
}

// The file a chain of symbolic links at `file` ends at, which need not exist
// yet; `file` itself when it is no link.
bool FinalTarget(const std::string& file, std::string& target, std::string& error) {
    namespace fs = std::filesystem;
    fs::path path(file);
    // The limit ends a loop of links such as a to b to a. The last pass still has to find
    // something that is no link, so a chain of 39 links resolves and one of 40 is refused.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        fs::file_status status = fs::symlink_status(path, ec);
        // A path that does not exist ends the walk as well and becomes the target, which lets a
        // dangling link lead to a newly created file.
        if (ec || !fs::is_symlink(status)) {
            target = path.string();
            return true;
        }
        fs::path next = fs::read_symlink(path, ec);
        if (ec) {
            error = "cannot follow the link " + path.string() + ": " + ec.message();
            return false;
        }
        // A relative link counts from the folder that holds it: /a/r.reg pointing to ../b/r.reg
        // continues at /a/../b/r.reg.
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    error = "cannot follow the link " + file + ": too many levels of links";
    return false;
}

}  // namespace

std::string RegistryFilePath(std::string* error) {
    if (const char* explicitFile = std::getenv("ZORVEX_REGISTRY");
        explicitFile != nullptr && *explicitFile != '\0') {
        return explicitFile;
    }
    // A relative value does not count, as for every XDG folder.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/zorvex/registry.reg";
    }
    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr && env[0] == '/') {
        // The password entry lies in storage that later calls may overwrite, so its folder is
        // copied into `home` at once.
        home = env;
    } else if (const passwd* entry = getpwuid(getuid());
               entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
        home = entry->pw_dir;
    } else {
        if (error != nullptr) {
            *error =
                "no place for the registry file: HOME is not set and this user has no home "
                "folder; set ZORVEX_REGISTRY or XDG_CONFIG_HOME";
        }
        return {};
    }
    return home + "/.config/zorvex/registry.reg";
}

bool WriteRegistryString(const std::string& link, const std::string& key, const std::string& name,
                         const std::string& value, std::string& error) {
    if (link.empty()) {
        error = "no registry file given";
        return false;
    }
    // A linked file (dotfile managers do that) stays linked: the file
    // rewritten is the link's target, in its own folder.
    std::string file;
    if (!FinalTarget(link, file, error)) {
        return false;
    }
    std::string old;
    ReadResult read = ReadWholeFile(file, old, error);
    if (read == ReadResult::Failed) {
        return false;
    }
    const bool exists = read == ReadResult::Read;
    std::vector<std::string> lines = SplitLines(old);
    // Refused before anything is written. A missing or empty file has no lines and passes; it gets
    // its header further down.
    if (!lines.empty() && StripCr(lines[0]) != "REGEDIT4") {
        error =
            file + " is not a registry text (its first line is not REGEDIT4); it is left as it is";
        return false;
    }
    // The first line decides the line ending of the lines added here; a new file gets plain
    // newlines.
    const bool crlf = !lines.empty() && !lines[0].empty() && lines[0].back() == '\r';
    const std::string cr = crlf ? "\r" : "";
    const std::string valueLine = Quote(name) + "=" + Quote(value) + cr;

    if (lines.empty()) {
        lines = {"REGEDIT4" + cr, cr};
    }
    // lines.size() stands for "not found". The first matching section is the one edited, and
    // ReadRegistryString takes the first match in file order, so it finds the new value even if
    // the key appears again further down.
    size_t section = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (IsSectionFor(lines[i], key)) {
            section = i;
            break;
        }
    }
    if (section == lines.size()) {
        // Keeps one blank line before the new section; a header created above already ends in one.
        if (!StripCr(lines.back()).empty()) {
            lines.push_back(cr);
        }
        lines.push_back("[" + key + "]" + cr);
        lines.push_back(valueLine);
    } else {
        size_t end = section + 1;
        while (end < lines.size() && !IsSection(lines[end])) {
            ++end;
        }
        bool replaced = false;
        for (size_t i = section + 1; i < end; ++i) {
            std::optional<std::string> existing = ValueName(lines[i]);
            if (existing && EqualsNoCase(*existing, name)) {
                size_t last = i;
                while (Continues(lines[last]) && last + 1 < end) {
                    ++last;
                }
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                            lines.begin() + static_cast<std::ptrdiff_t>(last) + 1);
                lines[i] = valueLine;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            // Steps back over blank lines so that the gap before the next section stays. With the
            // section at 2, a value at 3, a blank at 4 and the next section at 5, the new line
            // goes in at 4.
            size_t at = end;
            while (at > section + 1 && StripCr(lines[at - 1]).empty()) {
                --at;
            }
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), valueLine);
        }
    }

    std::filesystem::path target(file);
    std::error_code ec;
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) {
            error = "cannot create " + target.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    // The temporary file sits beside the target because rename replaces a file atomically only
    // within one file system. mkstemp fills in the X characters of `tmp` itself.
    std::string tmp = file + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) {
        error = "cannot write in " + target.parent_path().string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // mkstemp creates the file with mode 0600, so the old file's permission bits are carried over,
    // or 0644 set for a new one, whatever the umask.
    fchmod(fd, exists && stat(file.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    bool ok = true;
    // write may take only part of the text, so each pass goes on from `done`.
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += ok ? static_cast<size_t>(n) : 0;
    }
    // The data is flushed before the rename, so that the file's name does not come to point at
    // contents still unwritten after a crash.
    ok = ok && fsync(fd) == 0;
    // close and unlink can change errno, so the reason is kept from the call that failed: here for
    // writing, below for the rename.
    int savedErrno = errno;
    close(fd);
    if (!ok || rename(tmp.c_str(), file.c_str()) != 0) {
        if (ok) {
            savedErrno = errno;
        }
        unlink(tmp.c_str());
        error = "cannot write " + file + ": " + std::strerror(savedErrno);
        return false;
    }
    return true;
}

std::optional<std::string> ReadRegistryString(const std::string& file, const std::string& key,
                                              const std::string& name, std::string* problem) {
    std::string text;
    std::string error;
    if (problem != nullptr) {
        problem->clear();
    }
    if (file.empty() || ReadWholeFile(file, text, error) != ReadResult::Read) {
        if (problem != nullptr) {
            *problem = error;
        }
        return std::nullopt;
    }
    std::vector<std::string> lines = SplitLines(text);
    // This sets `problem` but does not stop the search: a value found below is still returned.
    if (problem != nullptr && !lines.empty() && StripCr(lines[0]) != "REGEDIT4") {
        *problem = file + " is not a registry text (its first line is not REGEDIT4)";
    }
    bool inSection = false;
    for (const auto& raw : lines) {
        std::string line = StripCr(raw);
        if (IsSection(line)) {
            inSection = IsSectionFor(line, key);
            continue;
        }
        size_t pos = 0;
        std::optional<std::string> existing = inSection ? ValueName(line, &pos) : std::nullopt;
        if (existing && EqualsNoCase(*existing, name)) {
            // The first line with this name settles the result. A value that is not a quoted
            // string, such as dword:00000001, gives nothing.
            return Unquote(line, pos);
        }
    }
    return std::nullopt;
}

}  // namespace ironwake
