#pragma once
// Plays the game's wave sounds through SDL's audio subsystem: asynchronously,
// one at a time, a new sound cutting off the one still playing.
#include <QByteArray>
#include <cstdint>
#include <map>

namespace ironwake {

class SoundPlayer {
public:
    // Sounds are converted to this rate, 16-bit mono, the one format the
    // device is opened with.
    static constexpr int kDeviceRate = 22050;

    // Opens the default output device. Without one (no sound server, no
    // driver) the player stays silent and every call is harmless.
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    bool Available() const { return m_device != 0; }

    // Starts a RIFF wave file at once and returns. A file SDL cannot read is
    // ignored: it plays nothing and the sound playing goes on.
    void Play(const QByteArray& wav);
    // Starts one of the game's own sounds (the wave resources); converted
    // once and kept. An unknown number is ignored the same way.
    void Play(int resourceId);

    // `wav` in the device's format, every sample of it; empty when SDL cannot
    // read or convert it.
    static QByteArray ConvertForDevice(const QByteArray& wav);

private:
    void Queue(const QByteArray& samples);

    bool m_audioInitialised = false;
    uint32_t m_device = 0;
    std::map<int, QByteArray> m_converted;
};

}  // namespace ironwake
