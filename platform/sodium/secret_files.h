#pragma once
// The own secret of a match kept in a private file: one a match, named by the
// commitment's digest, in a folder of this user's only (mode 0700) under the
// runtime folder, which lives in memory and goes at logout. Nothing is ever
// followed through a link, and a file open to anyone else is not read.
#include <optional>
#include <string>

#include "fairplay/match_secret.h"

namespace ironwake {

class SecretFiles : public IMatchSecretStore {
public:
    // `folder` is made at the first keeping.
    explicit SecretFiles(std::string folder);

    bool Keep(const std::string& name, const std::string& text) override;
    std::optional<std::string> Find(const std::string& name) override;
    void Drop(const std::string& name) override;

    // Why the last keeping or finding failed, for tests and the trace.
    const std::string& Problem() const { return m_problem; }

private:
    // The folder opened, checked as this user's alone; -1 when it is not.
    int OpenFolder(bool create);

    std::string m_folder;
    std::string m_problem;
};

// `runtimeDir`/kept, the folder the games keep their secrets in.
std::string SecretFolder(const std::string& runtimeDir);

}  // namespace ironwake
