/*
 * Builds a complete wave file in memory, header first, then one byte for each sample.
 */
#include "tools/resgen/wave_file.h"

#include <algorithm>
#include <cmath>

namespace ironwake::resgen {

Bytes EncodeWave8(const Signal& signal, int rate) {
    const auto dataBytes = static_cast<uint32_t>(signal.size());
    const uint32_t pad = dataBytes % 2;  // chunks keep an even length
    Bytes out;
    PutText(out, "RIFF");
    // Counts what follows this field: three samples need one pad byte, so 4 + 24 + 12 = 40. The
    // data chunk's own size leaves the pad out.
    PutLe32(out, 4 + (8 + 16) + (8 + dataBytes + pad));
    PutText(out, "WAVE");
    PutText(out, "fmt ");
    PutLe32(out, 16);
    PutLe16(out, 1);  // PCM
    PutLe16(out, 1);  // mono
    PutLe32(out, static_cast<uint32_t>(rate));
    PutLe32(out, static_cast<uint32_t>(rate));  // bytes a second
    PutLe16(out, 1);                            // bytes a frame
    PutLe16(out, 8);                            // bits a sample
    PutText(out, "data");
    PutLe32(out, dataBytes);
    for (double v : signal) {
        // Maps -1 to 1, 0 to 128 and 1 to 255; louder values are clamped.
        const long level = std::lround(128.0 + 127.0 * std::clamp(v, -1.0, 1.0));
        PutU8(out, static_cast<unsigned>(std::clamp(level, 0L, 255L)));
    }
    if (pad != 0) {
        PutU8(out, 0);
    }
    return out;
}

}  // namespace ironwake::resgen
