#include "platform/media/sound_player.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/media/resource_loader.h"
#include "platform/media/sdl_audio_library.h"

namespace ironwake {
namespace {

// Past a sound's own length before its queue is looked at: the device's
// buffer still plays out.
constexpr int kDrainMarginMs = 200;

int PlayingMs(qsizetype bytes) {
    return static_cast<int>(bytes / 2 * 1000 / SoundPlayer::kDeviceRate);
}

}  // namespace

SoundPlayer::SoundPlayer(int closeAfterMs) : m_closeAfterMs(closeAfterMs) {
    m_drained.setSingleShot(true);
    m_idle.setSingleShot(true);
    QObject::connect(&m_drained, &QTimer::timeout, [this] { CheckQueue(); });
    QObject::connect(&m_idle, &QTimer::timeout, [this] { Close(); });
}

SoundPlayer::~SoundPlayer() {
    Close();
}

bool SoundPlayer::Available() {
    return Open();
}

bool SoundPlayer::Open() {
    if (m_device != 0) {
        return true;
    }
    // No device now most likely means none for the whole run; trying again
    // at every sound would only repeat the wait and the message.
    const SdlAudioLibrary* sdl = SdlAudio();
    if (m_openFailed || sdl == nullptr) {
        m_openFailed = true;
        return false;
    }
    if (sdl->initSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "ironwake: no sound: %s\n", sdl->getError());
        m_openFailed = true;
        return false;
    }
    m_audioInitialised = true;

    SDL_AudioSpec wanted{};
    wanted.freq = kDeviceRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = nullptr;  // sounds are queued
    // With no allowed changes SDL converts to whatever the hardware takes.
    m_device = sdl->openAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (m_device == 0) {
        // With no sound server the subsystem starts but no device opens.
        std::fprintf(stderr, "ironwake: no sound: %s\n", sdl->getError());
        m_openFailed = true;
        Close();
        return false;
    }
    return true;
}

void SoundPlayer::Close() {
    m_drained.stop();
    m_idle.stop();
    const SdlAudioLibrary* sdl = m_audioInitialised ? SdlAudio() : nullptr;
    if (sdl == nullptr) {
        return;
    }
    if (m_device != 0) {
        sdl->closeAudioDevice(m_device);
        m_device = 0;
    }
    // The subsystem too: a sound server's connection has threads of its own.
    sdl->quitSubSystem(SDL_INIT_AUDIO);
    m_audioInitialised = false;
}

uint32_t SoundPlayer::QueuedBytes() const {
    return m_device != 0 ? SdlAudio()->getQueuedAudioSize(m_device) : 0;
}

QByteArray SoundPlayer::ConvertForDevice(const QByteArray& wav) {
    const SdlAudioLibrary* sdl = SdlAudio();
    if (sdl == nullptr || wav.isEmpty() || wav.size() > std::numeric_limits<int>::max()) {
        return {};
    }
    SDL_AudioSpec format;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    SDL_RWops* source = sdl->rwFromConstMem(wav.constData(), static_cast<int>(wav.size()));
    if (source == nullptr || sdl->loadWavRw(source, 1, &format, &samples, &length) == nullptr) {
        return {};
    }
    // One whole-buffer conversion: it keeps every sample, where a one-shot
    // audio stream would drop the tail of each sound.
    SDL_AudioCVT cvt;
    const int needed = sdl->buildAudioCvt(&cvt, format.format, format.channels, format.freq,
                                          AUDIO_S16SYS, 1, kDeviceRate);
    QByteArray converted;
    if (needed == 0) {
        converted =
            QByteArray(reinterpret_cast<const char*>(samples), static_cast<qsizetype>(length));
    } else if (needed > 0) {
        QByteArray work(static_cast<qsizetype>(length) * cvt.len_mult, '\0');
        std::memcpy(work.data(), samples, length);
        cvt.buf = reinterpret_cast<Uint8*>(work.data());
        cvt.len = static_cast<int>(length);
        if (sdl->convertAudio(&cvt) == 0) {
            work.truncate(cvt.len_cvt);
            converted = work;
        }
    }
    sdl->freeWav(samples);
    return converted;
}

void SoundPlayer::Play(const QByteArray& wav) {
    if (m_openFailed) {
        return;
    }
    Queue(ConvertForDevice(wav));
}

void SoundPlayer::Play(int resourceId) {
    if (m_openFailed) {
        return;
    }
    auto found = m_converted.find(resourceId);
    if (found == m_converted.end()) {
        found = m_converted.emplace(resourceId, ConvertForDevice(LoadWave(resourceId))).first;
    }
    Queue(found->second);
}

void SoundPlayer::Queue(const QByteArray& samples) {
    if (samples.isEmpty() || !Open()) {
        return;
    }
    const SdlAudioLibrary* sdl = SdlAudio();
    // Both calls lock the device against its own thread, so the cut is clean.
    sdl->clearQueuedAudio(m_device);
    sdl->queueAudio(m_device, samples.constData(), static_cast<Uint32>(samples.size()));
    sdl->pauseAudioDevice(m_device, 0);
    m_idle.stop();
    if (QCoreApplication::instance() != nullptr) {
        m_drained.start(PlayingMs(samples.size()) + kDrainMarginMs);
    }
}

void SoundPlayer::CheckQueue() {
    if (m_device == 0) {
        return;
    }
    const SdlAudioLibrary* sdl = SdlAudio();
    const Uint32 left = sdl->getQueuedAudioSize(m_device);
    if (left > 0) {
        m_drained.start(PlayingMs(left) + kDrainMarginMs);
        return;
    }
    sdl->pauseAudioDevice(m_device, 1);
    m_idle.start(m_closeAfterMs);
}

}  // namespace ironwake
