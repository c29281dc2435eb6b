#pragma once
// RIFF wave files: uncompressed PCM, one channel, 8 bits a sample.
#include "tools/resgen/byte_writer.h"
#include "tools/resgen/synth.h"

namespace ironwake::resgen {

// `signal` in [-1, 1]; 8-bit samples are unsigned with silence at 128.
Bytes EncodeWave8(const Signal& signal, int rate);

}  // namespace ironwake::resgen
