/*
 * Gives a test a folder and environment settings of its own, and undoes both in destructors, so
 * the cleanup also happens when a failed assertion leaves the test early.
 */
#pragma once
// A private folder for one test, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace ironwake::testing {

class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ironwake-test-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs a buffer it can change.
        m_path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied before setenv, which may invalidate getenv's pointer. m_had
        // tells an unset variable from an empty one.
        if (const char* old = std::getenv(name)) {
            m_old = old;
            m_had = true;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_had) {
            setenv(m_name.c_str(), m_old.c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

}  // namespace ironwake::testing
