/*
 * Exercises DatagramEndpoint over Unix datagram sockets in a temporary folder. An endpoint's
 * socket file is found from the folder and a number, and Post addresses a peer by that number.
 * Texts the receiver has no room for wait in the sender, which goes on sending when OnWritable is
 * called for a socket from WaitingFds. ReceiveOne hands out one text a call and nullopt when there
 * is none.
 */
#include "platform/transport/datagram_endpoint.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/transport/runtime_dir.h"
#include "tests/support/temp_dir.h"

namespace ironwake {
namespace {

using testing::TempDir;

class EndpointPair : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(a.Bind(tmp.Path(), 101, error)) << error;
        ASSERT_TRUE(b.Bind(tmp.Path(), 202, error)) << error;
    }

    // Sends raw bytes to b's endpoint, as another program would.
    void SendRaw(const std::string& bytes) {
        int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, b.Path().c_str());
        // This goes round Post and its length limit, so b meets datagrams an endpoint would refuse
        // to send.
        ASSERT_EQ(sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&addr),
                         sizeof addr),
                  static_cast<ssize_t>(bytes.size()));
        close(fd);
    }

    // Declared first and so destroyed last: the folder outlives both endpoints and their files.
    TempDir tmp;
    DatagramEndpoint a;
    DatagramEndpoint b;
};

TEST_F(EndpointPair, CarriesTextsByteForByte) {
    // The literal is split because \xFF followed directly by C or c would be read as one longer
    // hex escape.
    std::string text =
        "G\xFFtag\xFF"
        "C\xFF"
        "chat\xFEhi";
    EXPECT_TRUE(a.Post(202, text));
    EXPECT_EQ(b.ReceiveOne(), text);
    EXPECT_EQ(b.ReceiveOne(), std::nullopt);
    EXPECT_EQ(b.Path(), EndpointPath(tmp.Path(), 202));
}

TEST_F(EndpointPair, RefusesWhatCannotBeSent) {
    // 255 bytes is the longest text, and destinations must be positive. Reading b afterwards shows
    // that the accepted text alone went out.
    EXPECT_FALSE(a.Post(202, std::string(256, 'x')));
    EXPECT_TRUE(a.Post(202, std::string(255, 'x')));
    EXPECT_FALSE(a.Post(0, "x"));
    EXPECT_FALSE(a.Post(-4, "x"));
    EXPECT_EQ(b.ReceiveOne(), std::string(255, 'x'));
    EXPECT_EQ(b.ReceiveOne(), std::nullopt);
}

TEST_F(EndpointPair, DropsOversizeDatagramsAndCutsAtZero) {
    SendRaw(std::string(256, 'y'));
    // The explicit length keeps the zero byte in the string; without it the text would already end
    // at "ab" here, before b could cut it. The same ReceiveOne call has to pass over the oversize
    // datagram in front.
    SendRaw(std::string("ab\0cd", 5));
    EXPECT_EQ(b.ReceiveOne(), "ab");
    EXPECT_EQ(b.DroppedOversize(), 1u);
}

TEST_F(EndpointPair, KeepsOrderWhenTheReceiverIsFull) {
    int waitingChanges = 0;
    a.onWaitingChanged = [&] { ++waitingChanges; };
    constexpr int kCount = 300;
    for (int i = 0; i < kCount; ++i) {
        // Nobody reads b during this loop, yet Post must still return true: a text that finds no
        // room is queued, not refused.
        ASSERT_TRUE(a.Post(202, "m" + std::to_string(i)));
    }
    EXPECT_GT(a.QueuedFor(202), 0u) << "the receiver's queue should have filled";
    EXPECT_GT(waitingChanges, 0);

    int next = 0;
    // Emptying b makes room, poll then reports a's socket writable, and OnWritable sends more of
    // the queue. Comparing with next catches a lost, doubled or overtaken text at once.
    while (next < kCount) {
        while (std::optional<std::string> text = b.ReceiveOne()) {
            ASSERT_EQ(*text, "m" + std::to_string(next));
            ++next;
        }
        for (int fd : a.WaitingFds()) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, 1000) > 0) {
                a.OnWritable(fd);
            }
        }
    }
    EXPECT_EQ(a.QueuedFor(202), 0u);
    EXPECT_TRUE(a.WaitingFds().empty());
}

TEST_F(EndpointPair, MissingDestinationIsReported) {
    // 303 was never bound and 202 has just closed; each failed Post must report its own number
    // once.
    std::vector<int64_t> gone;
    a.onDestinationGone = [&](int64_t to) { gone.push_back(to); };
    EXPECT_FALSE(a.Post(303, "x"));
    b.Close();
    EXPECT_FALSE(a.Post(202, "x"));
    EXPECT_EQ(gone, (std::vector<int64_t>{303, 202}));
}

TEST_F(EndpointPair, RemovesItsFileWhenClosedAndReplacesAStaleOne) {
    std::string path = b.Path();
    EXPECT_EQ(access(path.c_str(), F_OK), 0);
    b.Close();
    EXPECT_NE(access(path.c_str(), F_OK), 0);

    // stale stays open while fresh binds, so its file is still in place. The path must lead to
    // fresh afterwards, which the delivered text proves.
    DatagramEndpoint stale;
    std::string error;
    ASSERT_TRUE(stale.Bind(tmp.Path(), 202, error));
    // A crashed process leaves its file behind; a new one of that pid binds anyway.
    DatagramEndpoint fresh;
    EXPECT_TRUE(fresh.Bind(tmp.Path(), 202, error)) << error;
    EXPECT_TRUE(a.Post(202, "hello"));
    EXPECT_EQ(fresh.ReceiveOne(), "hello");
}

}  // namespace
}  // namespace ironwake
