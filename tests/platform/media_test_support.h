#pragma once
// Small helpers of the media tests: reading little-endian fields of file
// headers, a wave file built on the spot, a Qt application for cursors/icons.
#include <QByteArray>
#include <cstdint>
#include <vector>

namespace ironwake::testing {

uint32_t Le16(const QByteArray& bytes, qsizetype at);
uint32_t Le32(const QByteArray& bytes, qsizetype at);
QByteArray Tag(const QByteArray& bytes, qsizetype at);  // four characters

// An 8-bit mono PCM wave file holding `samples`.
QByteArray MakeWave8(int rate, const std::vector<uint8_t>& samples);

// A QGuiApplication on the offscreen platform, made once.
void EnsureGuiApplication();

}  // namespace ironwake::testing
