// The six wave sounds as embedded: PCM, mono, 8 bits, each at its rate and
// length to the sample, loud enough to hear and never clipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/media/resource_loader.h"
#include "res/resource_ids.h"
#include "tests/platform/media_test_support.h"

namespace ironwake::testing {
namespace {

// One expected sound; both parameterized tests run once for each case and load the wave afresh, so
// neither depends on the other having run.
struct WaveCase {
    int id;
    uint32_t rate;
    uint32_t samples;  // the length in seconds times the rate, rounded
};

// GoogleTest finds this by argument lookup and names the case by its id instead of dumping the
// struct's bytes.
void PrintTo(const WaveCase& c, std::ostream* os) {
    *os << "wave " << c.id;
}

class WaveResource : public ::testing::TestWithParam<WaveCase> {};

TEST_P(WaveResource, IsEightBitMonoPcmOfItsRateAndLength) {
    const WaveCase c = GetParam();
    const QByteArray wav = LoadWave(c.id);
    // Stops here on a missing or short wave, since the header reads below need 44 bytes.
    ASSERT_GE(wav.size(), 44);
    EXPECT_EQ(Tag(wav, 0), "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes together.
    EXPECT_EQ(Le32(wav, 4), static_cast<uint32_t>(wav.size()) - 8);
    EXPECT_EQ(Tag(wav, 8), "WAVE");
    EXPECT_EQ(Tag(wav, 12), "fmt ");
    EXPECT_EQ(Le32(wav, 16), 16u);
    EXPECT_EQ(Le16(wav, 20), 1u);  // PCM
    EXPECT_EQ(Le16(wav, 22), 1u);  // mono
    EXPECT_EQ(Le32(wav, 24), c.rate);
    EXPECT_EQ(Le32(wav, 28), c.rate);  // bytes a second
    EXPECT_EQ(Le16(wav, 32), 1u);
    EXPECT_EQ(Le16(wav, 34), 8u);
    EXPECT_EQ(Tag(wav, 36), "data");
    EXPECT_EQ(Le32(wav, 40), c.samples);
    // RIFF pads an odd data chunk with one byte that the chunk's size leaves out: 5 samples would
    // make 50 bytes.
    EXPECT_EQ(static_cast<uint32_t>(wav.size()), 44 + c.samples + c.samples % 2);
}

TEST_P(WaveResource, IsAudibleUnclippedAndStartsAndEndsInSilence) {
    const WaveCase c = GetParam();
    const QByteArray wav = LoadWave(c.id);
    // The exact size keeps every sample index below in range.
    ASSERT_EQ(static_cast<uint32_t>(wav.size()), 44 + c.samples + c.samples % 2);
    int lowest = 255;
    int highest = 0;
    for (uint32_t i = 0; i < c.samples; ++i) {
        // Plain char may be signed; the cast gives 0 to 255, with silence at 128.
        const int level = static_cast<uint8_t>(wav[44 + static_cast<qsizetype>(i)]);
        lowest = std::min(lowest, level);
        highest = std::max(highest, level);
    }
    EXPECT_GT(lowest, 0) << "clipped";
    EXPECT_LT(highest, 255) << "clipped";
    // A swing to one side is enough: a highest of 208 or a lowest of 48 passes.
    EXPECT_GE(std::max(highest - 128, 128 - lowest), 80) << "too quiet";
    // no click at either end
    EXPECT_LE(std::abs(static_cast<uint8_t>(wav[44]) - 128), 4);
    // Indexed by the sample count, so a pad byte is never taken for the last sample.
    EXPECT_LE(std::abs(static_cast<uint8_t>(wav[44 + c.samples - 1]) - 128), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, WaveResource,
    ::testing::Values(WaveCase{IDW_DROP, 8000, 14224}, WaveCase{IDW_SHOT, 8000, 31456},
                      WaveCase{IDW_MISS, 8000, 9288}, WaveCase{IDW_HIT, 8000, 33424},
                      WaveCase{IDW_SUNK, 8000, 21688}, WaveCase{IDW_INCOMING, 5500, 10346}));

TEST(WaveLoader, UnknownNumbersGiveNothing) {
    for (int id : {0, -1, 144, 149, 150, 151, 153, 155, 157, 132, 100000}) {
        EXPECT_TRUE(LoadWave(id).isEmpty()) << id;
    }
}

}  // namespace
}  // namespace ironwake::testing
