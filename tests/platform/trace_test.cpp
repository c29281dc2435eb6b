/*
 * Tests the text HostTrace writes to stderr. StderrOf points the process's stderr descriptor at a
 * temporary file while a callback runs, then restores it and returns the file's content for
 * comparison.
 */
#include "platform/run/qt_trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace ironwake {
namespace {

// What `write` puts on stderr.
template <typename Write>
std::string StderrOf(Write write) {
    testing::TempDir tmp;
    std::string path = tmp / "stderr";
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    FILE* file = std::fopen(path.c_str(), "w");
    dup2(fileno(file), STDERR_FILENO);
    write();
    // Must come before the descriptor is restored, or text still buffered would go to the real
    // stderr.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HostTrace, MirrorsWholeLogLinesAndHostTextsWithVisibleSeparators) {
    std::string out = StderrOf([] {
        HostTrace trace(true);
        trace.Log("Bob's Destroyer was destroyed!");
        // The literal is split because a hex escape takes in every hex digit after it: \xFF
        // followed directly by C would be read as one escape.
        trace.Sent(
            "G\xFFtag\xFF"
            "C\xFFready");
        trace.Log("\r\nAnn is ready.\r\nBob");  // the second line is still open
        trace.Received(
            "Ann\xFF"
            "chat\xFEhi");
    });
    // The first log text has no line end, so it appears only after the send line, once the next
    // Log call closes it. The trailing "Bob" is never closed and never printed.
    EXPECT_EQ(out,
              "send: G<FF>tag<FF>C<FF>ready\n"
              "log: Bob's Destroyer was destroyed!\n"
              "log: Ann is ready.\n"
              "recv: Ann<FF>chat<FE>hi\n");
}

TEST(HostTrace, PrintsNothingWhenOff) {
    EXPECT_EQ(StderrOf([] {
                  HostTrace trace(false);
                  trace.Log("line\r\n");
                  trace.Sent("x");
                  trace.Received("y");
              }),
              "");
}

}  // namespace
}  // namespace ironwake
