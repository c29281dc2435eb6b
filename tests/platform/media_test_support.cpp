/*
 * Reads and writes the little-endian fields of binary headers for the media tests, and starts Qt
 * without a display. Le32 is built from two Le16 reads, and MakeWave8 appends its header and
 * samples front to back through Put16 and Put32. None of the readers checks its offset, so a
 * caller makes sure of the length first.
 */
#include "tests/platform/media_test_support.h"

#include <QGuiApplication>

namespace ironwake::testing {

uint32_t Le16(const QByteArray& bytes, qsizetype at) {
    // The step through uint8_t stops a byte of 0x80 or more from being sign-extended over the
    // upper bits.
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
}

uint32_t Le32(const QByteArray& bytes, qsizetype at) {
    return Le16(bytes, at) | Le16(bytes, at + 2) << 16;
}

QByteArray Tag(const QByteArray& bytes, qsizetype at) {
    return bytes.mid(at, 4);
}

namespace {

void Put32(QByteArray& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

void Put16(QByteArray& out, uint32_t value) {
    out.append(static_cast<char>(value & 0xFFu));
    out.append(static_cast<char>((value >> 8) & 0xFFu));
}

}  // namespace

QByteArray MakeWave8(int rate, const std::vector<uint8_t>& samples) {
    const auto size = static_cast<uint32_t>(samples.size());
    QByteArray out("RIFF");
    // Counts everything after this field: 3 samples give 36 + 3 + 1 = 40, while the data chunk's
    // own size stays 3, without the pad byte.
    Put32(out, 36 + size + size % 2);
    out.append("WAVEfmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate));
    Put16(out, 1);
    Put16(out, 8);
    out.append("data");
    Put32(out, size);
    out.append(reinterpret_cast<const char*>(samples.data()), static_cast<qsizetype>(size));
    if (size % 2 != 0) {
        out.append('\0');
    }
    return out;
}

void EnsureGuiApplication() {
    if (QGuiApplication::instance() != nullptr) {
        return;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps references to argc and argv, so they must live as long as the application.
    static int argc = 1;
    static char name[] = "media_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

}  // namespace ironwake::testing
