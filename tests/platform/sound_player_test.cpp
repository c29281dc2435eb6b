// The SDL sound player: what reaches the device (SDL's disk driver writes it
// to a file in real time), the cut of one sound by the next, and silence
// without a device.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/media/resource_loader.h"
#include "platform/media/sound_player.h"
#include "res/resource_ids.h"
#include "tests/platform/media_test_support.h"

namespace ironwake::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = SoundPlayer::kDeviceRate;

// What is written lags what is played by up to a stdio buffer (about 0.1 s);
// waiting this much longer than a sound lasts sees all of it on file.
constexpr double kSettle = 0.3;

// A sound held at one level: after any resampling it stays at that level,
// so every device frame can be told apart: this sound, another, or silence.
QByteArray Level(int rate, double seconds, uint8_t level) {
    return MakeWave8(rate, std::vector<uint8_t>(static_cast<size_t>(seconds * rate + 0.5), level));
}

// 8-bit level 192 is +0.5 of full scale, 64 is -0.5.
constexpr uint8_t kHigh = 192;
constexpr uint8_t kLow = 64;

std::vector<int16_t> Frames(const QByteArray& bytes) {
    std::vector<int16_t> frames(static_cast<size_t>(bytes.size() / 2));
    std::memcpy(frames.data(), bytes.constData(), frames.size() * 2);
    return frames;
}

enum class Heard { Silence, High, Low, Other };

Heard Classify(int16_t frame) {
    if (frame > 14000 && frame < 18500) {
        return Heard::High;
    }
    if (frame < -14000 && frame > -18500) {
        return Heard::Low;
    }
    return std::abs(frame) < 300 ? Heard::Silence : Heard::Other;
}

class DiskSound : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath("played.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_file.toLocal8Bit().constData(), 1);
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }

    qint64 Written() const { return QFileInfo(m_file).size(); }

    // Waits (the disk driver plays in real time) until `seconds` more of
    // output than `from` bytes have been written.
    void WaitPast(qint64 from, double seconds) const {
        const qint64 target = from + static_cast<qint64>(seconds * kRate) * 2;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (Written() < target && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_GE(Written(), target) << "the disk driver stopped writing";
    }

    std::vector<int16_t> Played() const {
        QFile file(m_file);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return Frames(file.readAll());
    }

    QTemporaryDir m_dir;
    QString m_file;
};

struct RunsOf {
    size_t high = 0;
    size_t low = 0;
    size_t other = 0;
    bool highAfterLow = false;
    bool soundAfterLow = false;  // anything but silence once the low level ended
};

RunsOf Count(const std::vector<int16_t>& frames) {
    RunsOf runs;
    bool lowSeen = false;
    bool lowEnded = false;
    for (int16_t frame : frames) {
        switch (Classify(frame)) {
            case Heard::High:
                ++runs.high;
                runs.highAfterLow |= lowSeen;
                runs.soundAfterLow |= lowEnded;
                break;
            case Heard::Low:
                ++runs.low;
                lowSeen = true;
                runs.soundAfterLow |= lowEnded;
                break;
            case Heard::Other:
                ++runs.other;
                break;
            case Heard::Silence:
                lowEnded |= lowSeen;
                break;
        }
    }
    return runs;
}

// The resampler softens the first and last few frames of a sound.
constexpr size_t kEdgeFrames = 40;

class DiskSoundAtRate : public DiskSound, public ::testing::WithParamInterface<int> {};

TEST_P(DiskSoundAtRate, EverySampleOfASoundReachesTheDevice) {
    const int rate = GetParam();
    const double seconds = 0.3;
    {
        SoundPlayer player;
        ASSERT_TRUE(player.Available());
        const qint64 before = Written();
        player.Play(Level(rate, seconds, kLow));
        WaitPast(before, seconds + kSettle);
    }
    const RunsOf runs = Count(Played());
    const auto expected = static_cast<size_t>(seconds * kRate);
    EXPECT_NEAR(static_cast<double>(runs.low), static_cast<double>(expected), kEdgeFrames);
    EXPECT_LE(runs.other, kEdgeFrames);
    EXPECT_EQ(runs.high, 0u);
    EXPECT_FALSE(runs.soundAfterLow);
}

INSTANTIATE_TEST_SUITE_P(BothRates, DiskSoundAtRate, ::testing::Values(8000, 5500));

TEST_F(DiskSound, ANewSoundCutsTheOneStillPlaying) {
    const double longSeconds = 4.0;
    const double shortSeconds = 0.2;
    {
        SoundPlayer player;
        ASSERT_TRUE(player.Available());
        qint64 before = Written();
        player.Play(Level(8000, longSeconds, kHigh));
        WaitPast(before, 0.3);
        before = Written();
        player.Play(Level(8000, shortSeconds, kLow));
        WaitPast(before, shortSeconds + kSettle);
    }
    const RunsOf runs = Count(Played());
    EXPECT_GT(runs.high, static_cast<size_t>(0.2 * kRate));  // the first sound played...
    EXPECT_LT(runs.high, static_cast<size_t>(3.0 * kRate));  // ...and was cut off
    EXPECT_NEAR(static_cast<double>(runs.low), shortSeconds * kRate, kEdgeFrames);
    EXPECT_FALSE(runs.highAfterLow);
    EXPECT_FALSE(runs.soundAfterLow);
}

TEST_F(DiskSound, UnreadableSoundsAreIgnored) {
    {
        SoundPlayer player;
        ASSERT_TRUE(player.Available());
        const qint64 before = Written();
        player.Play(Level(8000, 0.3, kHigh));
        player.Play(QByteArray("RIFF\x10\0\0\0WAVEjunk", 16));
        player.Play(QByteArray());
        player.Play(9999);  // no such sound
        WaitPast(before, 0.3 + kSettle);
    }
    const RunsOf runs = Count(Played());
    // the first sound plays on, whole
    EXPECT_NEAR(static_cast<double>(runs.high), 0.3 * kRate, kEdgeFrames);
}

struct DriverCase {
    const char* name;
    const char* driver;
    const char* diskFile;  // nullptr: unset
    bool available;
};

void PrintTo(const DriverCase& c, std::ostream* os) {
    *os << c.name;
}

class NoSoundDevice : public ::testing::TestWithParam<DriverCase> {
protected:
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
};

// Nothing to play on, or a device that swallows everything: every call
// returns at once and nothing breaks.
TEST_P(NoSoundDevice, PlayIsHarmless) {
    const DriverCase c = GetParam();
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    if (c.diskFile != nullptr) {
        setenv("SDL_DISKAUDIOFILE", c.diskFile, 1);
    }
    SoundPlayer player;
    EXPECT_EQ(player.Available(), c.available);
    for (int id : {IDW_DROP, IDW_SHOT, IDW_MISS, IDW_HIT, IDW_SUNK, IDW_INCOMING, 0, -7}) {
        player.Play(id);
    }
    player.Play(LoadWave(IDW_MISS));
    player.Play(QByteArray("not a wave"));
    player.Play(QByteArray());
}

INSTANTIATE_TEST_SUITE_P(Drivers, NoSoundDevice,
                         ::testing::Values(DriverCase{"UnknownDriver", "no-such-audio-driver",
                                                      nullptr, false},
                                           // the subsystem starts, but the device cannot be opened
                                           DriverCase{"DeviceFailsToOpen", "disk",
                                                      "/nonexistent-ironwake-dir/out.raw", false},
                                           DriverCase{"DummyDevice", "dummy", nullptr, true}));

// A window at rest must not wake for sound: once the queue has played out the
// device closes, and the next sound opens it again.
TEST(SoundPlayerIdle, ClosesTheDeviceAfterTheQuietTimeAndReopensForTheNextSound) {
    EnsureGuiApplication();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundPlayer player(100);
    EXPECT_FALSE(player.DeviceOpen());  // nothing opened before the first sound
    for (int round = 0; round < 2; ++round) {
        player.Play(IDW_MISS);  // 1.2 s
        EXPECT_TRUE(player.DeviceOpen());
        const auto start = std::chrono::steady_clock::now();
        while (player.DeviceOpen() && std::chrono::steady_clock::now() - start < 5s) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(10ms);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_FALSE(player.DeviceOpen()) << "round " << round;
        EXPECT_GT(seconds, 1.1) << "closed before the sound had played";
    }
    unsetenv("SDL_AUDIODRIVER");
}

// SDL would otherwise take Ctrl+C and `kill` away from the program.
TEST(SoundPlayerSignals, LeavesInterruptAndTerminateToTheProgram) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    struct sigaction before[2] = {};
    sigaction(SIGINT, nullptr, &before[0]);
    sigaction(SIGTERM, nullptr, &before[1]);
    {
        SoundPlayer player;
        EXPECT_TRUE(player.Available());
        struct sigaction during[2] = {};
        sigaction(SIGINT, nullptr, &during[0]);
        sigaction(SIGTERM, nullptr, &during[1]);
        EXPECT_EQ(during[0].sa_handler, before[0].sa_handler);
        EXPECT_EQ(during[1].sa_handler, before[1].sa_handler);
    }
    unsetenv("SDL_AUDIODRIVER");
}

struct ConvertCase {
    int id;
    int rate;
    int samples;
};

void PrintTo(const ConvertCase& c, std::ostream* os) {
    *os << "wave " << c.id;
}

class ConvertedSound : public ::testing::TestWithParam<ConvertCase> {};

// Whole-buffer conversion keeps the sound's full length.
TEST_P(ConvertedSound, KeepsEveryMomentOfTheSound) {
    const ConvertCase c = GetParam();
    const QByteArray converted = SoundPlayer::ConvertForDevice(LoadWave(c.id));
    const double expected = static_cast<double>(c.samples) * kRate / c.rate;
    EXPECT_NEAR(static_cast<double>(converted.size()) / 2.0, expected, 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    GameSounds, ConvertedSound,
    ::testing::Values(ConvertCase{IDW_DROP, 8000, 14224}, ConvertCase{IDW_SHOT, 8000, 31456},
                      ConvertCase{IDW_MISS, 8000, 9288}, ConvertCase{IDW_HIT, 8000, 33424},
                      ConvertCase{IDW_SUNK, 8000, 21688}, ConvertCase{IDW_INCOMING, 5500, 10346}));

}  // namespace
}  // namespace ironwake::testing
