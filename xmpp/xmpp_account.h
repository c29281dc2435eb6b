#pragma once
// Who zorvex-host logs in as on a chat server. A password never comes from
// the command line (others see it in the process list): it is read from a
// file only its owner can read, or from the environment.
#include <optional>
#include <string>

namespace ironwake::zorvex {

inline constexpr const char* kPasswordVariable = "ZORVEX_XMPP_PASSWORD";

struct XmppAccount {
    std::string jid;       // empty: anonymous login
    std::string password;  // never printed
    std::string domain;    // the server's domain (the JID's, or where to log in anonymously)
};

// Why `jid` is not an account's address (name@server, with any resource
// after "/"), or empty when it is one. The one check of a JID, for the
// command line and the room window alike.
std::string JidProblem(const std::string& jid);

// The domain a login goes to: the JID's, or without one (anonymous)
// `domain` when given, else the service's parent domain
// ("conference.example.org" gives "example.org").
std::string LoginDomain(const std::string& jid, const std::string& domain,
                        const std::string& service);

// `jid` and `passwordFile` as given (either may be empty), `envPassword` the
// variable's value or null, `domain` as given by --domain, `service` the
// room's service. Without a JID: anonymous on LoginDomain's domain.
std::optional<XmppAccount> ChooseXmppAccount(const std::string& jid,
                                             const std::string& passwordFile,
                                             const char* envPassword, const std::string& domain,
                                             const std::string& service, std::string& error);

// The first line of a file that is the user's own and closed to everyone
// else (mode 0600 or stricter).
std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& error);

// The first line read from descriptor `fd`, a pipe that another program of
// the player's (the room window) wrote the password to and closed; `fd` is
// closed after.
std::optional<std::string> ReadPasswordPipe(int fd, std::string& error);

}  // namespace ironwake::zorvex
