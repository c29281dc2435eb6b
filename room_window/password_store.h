#pragma once
// Where the window keeps an account's password: the desktop's keyring,
// through QtKeychain, and nowhere else.
#include <functional>
#include <optional>
#include <string>

namespace ironwake::zorvex::window {

class PasswordStore {
public:
    virtual ~PasswordStore() = default;
    // `done` gets the password, or nothing and why not (empty when there is
    // simply none kept for `jid`).
    virtual void Read(const std::string& jid,
                      std::function<void(std::optional<std::string>, std::string)> done) = 0;
    // `done` gets why it could not be kept, or empty when it was.
    virtual void Write(const std::string& jid, const std::string& password,
                       std::function<void(std::string)> done) = 0;
};

// The desktop keyring (Secret Service, KWallet); never a plain file.
class KeyringStore : public PasswordStore {
public:
    void Read(const std::string& jid,
              std::function<void(std::optional<std::string>, std::string)> done) override;
    void Write(const std::string& jid, const std::string& password,
               std::function<void(std::string)> done) override;
};

}  // namespace ironwake::zorvex::window
