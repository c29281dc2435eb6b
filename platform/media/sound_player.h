#pragma once
// Plays the game's wave sounds through SDL's audio subsystem: asynchronously,
// one at a time, a new sound cutting off the one still playing. SDL is loaded
// at the first sound, and the device is paused once its queue has run dry and
// closed after a few quiet seconds, so a window at rest never wakes for it.
#include <QByteArray>
#include <QTimer>
#include <cstdint>
#include <map>

namespace ironwake {

class SoundPlayer {
public:
    // Sounds are converted to this rate, 16-bit mono, the one format the
    // device is opened with.
    static constexpr int kDeviceRate = 22050;
    // How long the device stays open after a sound has ended, so that the
    // shots of a battle do not open it anew each time.
    static constexpr int kCloseAfterMs = 3000;

    // Opens nothing yet. Without a device (no sound server, no driver, no
    // SDL) the player stays silent and every call is harmless. The pause and
    // the close need the thread's event loop; without one the device stays
    // open once opened.
    explicit SoundPlayer(int closeAfterMs = kCloseAfterMs);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Whether sounds can play; opens the device when it is closed.
    bool Available();
    bool DeviceOpen() const { return m_device != 0; }
    // Bytes of sound the device has not taken yet; 0 when it is closed.
    uint32_t QueuedBytes() const;

    // Starts a RIFF wave file at once and returns. A file SDL cannot read is
    // ignored: it plays nothing and the sound playing goes on.
    void Play(const QByteArray& wav);
    // Starts one of the game's own sounds (the wave resources); converted
    // once and kept. An unknown number is ignored the same way.
    void Play(int resourceId);

    // `wav` in the device's format, every sample of it; empty when SDL cannot
    // be loaded, or cannot read or convert it.
    static QByteArray ConvertForDevice(const QByteArray& wav);

private:
    bool Open();
    void Close();
    void Queue(const QByteArray& samples);
    // Pauses the device once the queue is empty, and closes it later.
    void CheckQueue();

    int m_closeAfterMs;
    bool m_openFailed = false;
    bool m_audioInitialised = false;
    uint32_t m_device = 0;
    QTimer m_drained;
    QTimer m_idle;
    std::map<int, QByteArray> m_converted;
};

}  // namespace ironwake
