#pragma once
// ZORVEX_XMPP_TRACE set: every byte on the wire to stderr, for finding out
// what a server does.
#include <gloox/loghandler.h>

#include <cstdio>
#include <string>

namespace ironwake::zorvex {

class XmppTraceLog : public gloox::LogHandler {
public:
    void handleLog(gloox::LogLevel, gloox::LogArea area, const std::string& message) override {
        std::fprintf(stderr, "xmpp %s %s\n",
                     area == gloox::LogAreaXmlIncoming   ? "<<"
                     : area == gloox::LogAreaXmlOutgoing ? ">>"
                                                         : "--",
                     message.c_str());
    }
};

}  // namespace ironwake::zorvex
