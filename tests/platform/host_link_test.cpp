/*
 * Runs HostLink on a live Qt event loop: texts posted to a handle reach the receiver's onText
 * while RunFor turns the loop. The runtime folder comes from ZORVEX_RUNTIME_DIR, so the variable
 * has to be set before Open.
 */
#include "platform/transport/host_link.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "tests/support/temp_dir.h"

namespace ironwake {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// QCoreApplication keeps references to argc and argv, so they are static like the application
// itself. The first call creates it and later calls share it, as a process may have just one.
QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "host_link_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Called from inside onText, this nests a second loop in the running one; the timer quits its own
// loop, not the outer.
void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// A sender at handle 11 and a receiver at 22 in a private runtime folder.
class LinkPair : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        std::string error;
        ASSERT_TRUE(sender.Open(11, error)) << error;
        ASSERT_TRUE(receiver.Open(22, error)) << error;
    }

    // The order matters: dir is built from tmp and env from dir. Destruction runs backwards, so
    // the links go before the variable and the folder.
    TempDir tmp;
    std::string dir = tmp / "rt";
    ScopedEnv env{"ZORVEX_RUNTIME_DIR", dir.c_str()};
    HostLink sender;
    HostLink receiver;
};

// The handler of "first" stays in RunFor while the 30 others arrive, so they must be recorded at
// depth 1. A link that waited for the handler to return would record them at depth 0.
TEST_F(LinkPair, TextsArrivingDuringANestedPauseAreHandledInsideIt) {
    int depth = 0;
    std::vector<std::pair<std::string, int>> seen;
    receiver.onText = [&](const std::string& text) {
        seen.emplace_back(text, depth);
        if (text == "first") {
            ++depth;
            RunFor(300);  // as the pause of a shot does
            --depth;
        }
    };
    ASSERT_TRUE(sender.Post(22, "first"));
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(sender.Post(22, "t" + std::to_string(i)));
    }
    RunFor(600);
    ASSERT_EQ(seen.size(), 31u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("first"), 0));
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(seen[static_cast<size_t>(i) + 1], std::make_pair("t" + std::to_string(i), 1));
    }
}

TEST_F(LinkPair, FlushesAQueueLongerThanTheReceiverHolds) {
    std::vector<std::string> seen;
    receiver.onText = [&](const std::string& text) { seen.push_back(text); };
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(sender.Post(22, std::to_string(i)));
    }
    // Up to 100 rounds of 20 ms, left early once the 500 texts are in, so a fast machine does not
    // wait two seconds.
    for (int i = 0; i < 100 && seen.size() < 500; ++i) {
        RunFor(20);
    }
    ASSERT_EQ(seen.size(), 500u);
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(seen[static_cast<size_t>(i)], std::to_string(i));
    }
}

TEST(HostLink, RefusesAnOpenRuntimeFolder) {
    App();
    TempDir tmp;
    std::string dir = tmp / "rt";
    mkdir(dir.c_str(), 0777);
    // mkdir's mode is reduced by the umask, for example 0777 to 0755 under 022; chmod sets the
    // open mode for certain.
    chmod(dir.c_str(), 0777);
    ScopedEnv env("ZORVEX_RUNTIME_DIR", dir.c_str());
    HostLink link;
    std::string error;
    EXPECT_FALSE(link.Open(11, error));
    EXPECT_NE(error.find("open to other users"), std::string::npos) << error;
    EXPECT_FALSE(link.Post(22, "x"));
}

}  // namespace
}  // namespace ironwake
