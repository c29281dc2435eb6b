#pragma once
// The command line of zorvex-host.
#include <optional>
#include <string>
#include <vector>

namespace ironwake::zorvex {

// A room on a chat server (--xmpp) in place of the local one.
struct XmppOptions {
    std::string room;  // room@service
    std::string nick;  // UTF-8, checked separately
    bool owner = false;
    std::string server;  // empty: found through the domain's DNS records
    int port = -1;       // -1: the default or the DNS records'
    bool insecure = false;
    std::string jid;           // empty: anonymous
    std::string passwordFile;  // with --jid
    std::string domain;        // anonymous login's domain
};

struct HostOptions {
    bool help = false;
    std::optional<std::string> gamePath;  // --game
    std::optional<std::string> botPath;   // --bot
    std::optional<std::string> botLevel;  // --bot-level: easy, normal or hard
    std::vector<std::string> names;       // as typed, UTF-8, "bot:" kept
    std::optional<XmppOptions> xmpp;
};

// Reads the arguments after the program's name. Nothing and the reason in
// `error` when they cannot be used; names are checked separately.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args,
                                            std::string& error);

// What --help prints.
std::string HostHelpText();

}  // namespace ironwake::zorvex
