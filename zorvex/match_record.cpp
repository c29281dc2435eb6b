/*
 * Keeps a running file of what passes in the room during a match, fed by the watcher calls that
 * report members, the owner and relayed commands. The owner's "start" leads to Open, and the
 * owner's next "start" or "reset" to Close. m_fd is the switch between them: while it is -1, Write
 * drops its event, so the callers need not ask whether a match is on. Members and owner are
 * tracked between matches too, because Open puts them at the head of the next file.
 */
#include "zorvex/match_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "protocol/cp1252.h"

namespace ironwake::zorvex {
namespace {

// Compares the beginning alone, ignoring case: "Start 5" matches "start", "restart" does not.
bool HasKeyword(const std::string& command, std::string_view keyword) {
    return command.size() >= keyword.size() &&
           EqualsNoCase(std::string_view(command).substr(0, keyword.size()), keyword);
}

// Creates each missing folder of `dir`, for the user alone; false and the
// reason when one cannot be made.
bool MakeFolders(const std::string& dir, std::string& error) {
    // Starting at 1 keeps a leading slash from yielding an empty path, and the end of the string
    // counts as a slash. "/a/b" stops at 2 and 4, making "/a", then "/a/b".
    for (size_t at = 1; at <= dir.size(); ++at) {
        if (at != dir.size() && dir[at] != '/') {
            continue;
        }
        const std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + part + ": " + std::strerror(errno);
            return false;
        }
    }
    // mkdir gives EEXIST for a plain file too, so the whole path must still prove to be a folder.
    struct stat info {};
    if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = dir + " is not a folder";
        return false;
    }
    return true;
}

std::string UtcNow(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The longer format used here fills 20 characters; one that did not fit would leave the text
    // undefined.
    char text[32];
    std::strftime(text, sizeof text, format, &utc);
    return text;
}

}  // namespace

std::string DefaultRecordDir() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative or empty value is passed over, and HOME is tried next.
    if (data != nullptr && data[0] == '/') {
        return std::string(data) + "/ironwake/matches";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/share/ironwake/matches";
    }
    return {};
}

MatchRecorder::MatchRecorder(RecordSettings settings, std::string room,
                             std::vector<std::string> players, std::function<int64_t()> nowMs,
                             std::function<void(const std::string&)> complain)
    : m_settings(std::move(settings)),
      m_room(std::move(room)),
      m_players(std::move(players)),
      m_nowMs(std::move(nowMs)),
      m_complain(std::move(complain)) {
    if (m_settings.dir.empty()) {
        m_settings.dir = DefaultRecordDir();
    }
}

MatchRecorder::~MatchRecorder() {
    Close();
}

void MatchRecorder::Entered(const std::string& name) {
    m_members.push_back(name);
    Write(RecordEvent::Kind::Enter, name);
}

void MatchRecorder::Left(const std::string& name) {
    auto it = std::find_if(m_members.begin(), m_members.end(),
                           [&](const std::string& member) { return EqualsNoCase(member, name); });
    if (it != m_members.end()) {
        m_members.erase(it);
    }
    // Written even when the name was not among the members.
    Write(RecordEvent::Kind::Exit, name);
}

void MatchRecorder::OwnerIs(const std::string& name) {
    // An exact comparison, so a change of case alone is written as a new owner, though Relayed
    // ignores case when it looks for the owner's commands.
    if (name == m_owner) {
        return;
    }
    m_owner = name;
    Write(RecordEvent::Kind::Owner, name);
}

void MatchRecorder::Relayed(const std::string& sender, const std::string& command) {
    // The games dispatch "chat" before every other keyword.
    if (HasKeyword(command, "chat")) {
        if (m_settings.chat) {
            Write(RecordEvent::Kind::Command, sender, command);
        }
        return;
    }
    // Only the owner's start and reset end a match, as only they do in the games.
    const bool byOwner = !m_owner.empty() && EqualsNoCase(sender, m_owner);
    const bool start = byOwner && HasKeyword(command, "start");
    const bool reset = byOwner && HasKeyword(command, "reset");
    // Comes before Close so that the command that ends a match is the last line of its file. A
    // "start" is written again after Open, as the first command of the new file; with no match
    // open, this first write is dropped.
    Write(RecordEvent::Kind::Command, sender, command);
    if (start || reset) {
        Close();
    }
    if (start) {
        Open();
        Write(RecordEvent::Kind::Command, sender, command);
    }
}

void MatchRecorder::Announced(const std::string& sender, const std::string& text) {
    Write(RecordEvent::Kind::Announce, sender, text);
}

void MatchRecorder::Open() {
    if (!m_settings.on) {
        return;
    }
    std::string error;
    if (m_settings.dir.empty()) {
        m_complain("no match record: neither XDG_DATA_HOME nor HOME says where to keep it");
        return;
    }
    if (!MakeFolders(m_settings.dir, error)) {
        m_complain("no match record: " + error);
        return;
    }
    // The name holds nothing a member chose: only the time and a number.
    const std::string stem = m_settings.dir + "/match-" + UtcNow("%Y%m%d-%H%M%S");
    // O_EXCL refuses a name already taken, so no earlier record is overwritten: the second file of
    // a second gets "-2", and after "-99" it gives up.
    for (int n = 1; n < 100 && m_fd < 0; ++n) {
        std::string path = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".record";
        m_fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd >= 0) {
            m_path = path;
        } else if (errno != EEXIST) {
            m_complain("no match record: cannot create " + path + ": " + std::strerror(errno));
            return;
        }
    }
    if (m_fd < 0) {
        m_complain("no match record: too many records of this second in " + m_settings.dir);
        return;
    }
    // Must be set before the first event, whose time is counted from here.
    m_openedMs = m_nowMs();
    m_written.push_back(m_path);
    MatchRecord header;
    header.room = m_room;
    header.players = m_players;
    header.started = UtcNow("%Y-%m-%dT%H:%M:%SZ");
    WriteText(RecordHeader(header));
    for (const std::string& member : m_members) {
        Write(RecordEvent::Kind::Enter, member);
    }
    if (!m_owner.empty()) {
        Write(RecordEvent::Kind::Owner, m_owner);
    }
}

void MatchRecorder::Close() {
    if (m_fd >= 0) {
        close(m_fd);
    }
    m_fd = -1;
    m_path.clear();
}

void MatchRecorder::Write(RecordEvent::Kind kind, const std::string& name,
                          const std::string& text) {
    if (m_fd < 0) {
        return;
    }
    // With the match opened at 5000, an event at 5200 is written as 200; an earlier reading
    // becomes 0.
    WriteText(RecordEventLine({std::max<int64_t>(0, m_nowMs() - m_openedMs), kind, name, text}));
}

void MatchRecorder::WriteText(const std::string& text) {
    // Straight to the file, so that a host that is killed keeps its record.
    size_t done = 0;
    while (m_fd >= 0 && done < text.size()) {
        ssize_t n = write(m_fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // The complaint goes first because Close clears m_path. Later events are dropped until
            // the owner's next "start".
            m_complain("the match record " + m_path + " stops here: " + std::strerror(errno));
            Close();
            return;
        }
        done += static_cast<size_t>(n);
    }
}

}  // namespace ironwake::zorvex
