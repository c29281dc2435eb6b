#include "platform/transport/registry_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "host/cp1252.h"

namespace ironwake {
namespace {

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
    return l.size() >= 2 && l.front() == '[' && l.back() == ']' &&
           EqualsNoCase(l.substr(1, l.size() - 2), key);
}

// The name of a value line ("name"=...), if it is one.
std::optional<std::string> ValueName(const std::string& line, size_t* afterEquals = nullptr) {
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

bool Continues(const std::string& line) {
    std::string l = StripCr(line);
    return !l.empty() && l.back() == '\\';
}

std::vector<std::string> ReadLines(const std::string& file, bool& exists) {
    std::ifstream in(file, std::ios::binary);
    exists = static_cast<bool>(in);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::string RegistryFilePath() {
    if (const char* explicitFile = std::getenv("ZORVEX_REGISTRY");
        explicitFile != nullptr && *explicitFile != '\0') {
        return explicitFile;
    }
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
        config = xdg;
    } else {
        const char* home = std::getenv("HOME");
        config = std::string(home != nullptr ? home : "") + "/.config";
    }
    return config + "/zorvex/registry.reg";
}

bool WriteRegistryString(const std::string& file, const std::string& key, const std::string& name,
                         const std::string& value, std::string& error) {
    bool exists = false;
    std::vector<std::string> lines = ReadLines(file, exists);
    const bool crlf = !lines.empty() && !lines[0].empty() && lines[0].back() == '\r';
    const std::string cr = crlf ? "\r" : "";
    const std::string valueLine = Quote(name) + "=" + Quote(value) + cr;

    if (lines.empty()) {
        lines = {"REGEDIT4" + cr, cr};
    }
    size_t section = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (IsSectionFor(lines[i], key)) {
            section = i;
            break;
        }
    }
    if (section == lines.size()) {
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
    std::string tmp = file + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) {
        error = "cannot write in " + target.parent_path().string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    fchmod(fd, exists && stat(file.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += ok ? static_cast<size_t>(n) : 0;
    }
    ok = ok && fsync(fd) == 0;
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
                                              const std::string& name) {
    bool exists = false;
    std::vector<std::string> lines = ReadLines(file, exists);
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
            return Unquote(line, pos);
        }
    }
    return std::nullopt;
}

}  // namespace ironwake
