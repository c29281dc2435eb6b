#pragma once
// Starting and ending the real programs from a test.
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ironwake::testing {

class ChildProcess {
public:
    // Where the child's standard input comes from.
    enum class Input {
        kInherited,  // the test's own
        kNone,       // /dev/null
        kPipe,       // a pipe the test writes through WriteStdin
        kClosed,     // no descriptor 0 at all
    };

    // Starts `argv[0]` with `argv` and the test's environment plus `env`;
    // its standard error and output go to the files given, if any. The
    // descriptor `keepFd`, if any, stays open in the child under its number.
    ChildProcess(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env, const std::string& stderrPath = "",
                 const std::string& stdoutPath = "", Input input = Input::kInherited,
                 int keepFd = -1);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    bool Running();
    void Signal(int signo);
    // Waits up to `ms`; returns the wait status, or -1 if it is still running.
    int WaitFor(int ms);

    // With Input::kPipe: writes all of `text`, or false.
    bool WriteStdin(const std::string& text);
    void CloseStdin();

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    bool m_reaped = false;
    int m_status = 0;
};

// A private X display for tests that need real windows: Xvfb on a display
// number it picks itself, ended with the object.
class VirtualDisplay {
public:
    explicit VirtualDisplay(int width = 1280, int height = 800);
    ~VirtualDisplay();
    bool Ok() const { return m_ok; }
    const std::string& Name() const { return m_name; }
    // Why there is no display, when there is none.
    const std::string& Error() const { return m_error; }

private:
    std::unique_ptr<ChildProcess> m_server;
    std::string m_name;
    std::string m_error;
    bool m_ok = false;
};

// What /proc tells of a process: the processor time it has used (user and
// system, in seconds), its resident memory in KiB, and whether it has ended
// (gone, or a zombie nobody reaps). -1 when it cannot be read.
double CpuSeconds(pid_t pid);
long ResidentKib(pid_t pid);
bool Ended(pid_t pid);

// Runs a command without a shell and returns its standard output.
std::string RunAndRead(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env = {});

}  // namespace ironwake::testing
