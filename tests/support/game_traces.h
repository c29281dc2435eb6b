#pragma once
// Each game's standard error, its trace, goes to a file of its own in one
// folder: `name`.trace.
#include <sys/types.h>

#include <string>
#include <vector>

namespace ironwake::testing {

class Traces {
public:
    using Lines = std::vector<std::string>;

    explicit Traces(std::string dir) : m_dir(std::move(dir)) {}
    const std::string& Dir() const { return m_dir; }

    Lines Of(const std::string& name) const;
    // How many lines hold `part`.
    size_t Count(const std::string& name, const std::string& part) const;
    // How many lines are exactly `line`.
    size_t CountLine(const std::string& name, const std::string& line) const;
    bool Wait(const std::string& name, const std::string& part, size_t times = 1,
              int ms = 15000) const;
    // The handle, which is the pid, that the game's "I" message carried; -1
    // before it identified itself.
    pid_t Pid(const std::string& name) const;

private:
    std::string m_dir;
};

}  // namespace ironwake::testing
