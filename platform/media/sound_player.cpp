#include "platform/media/sound_player.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/media/resource_loader.h"

namespace ironwake {

SoundPlayer::SoundPlayer() {
    // Otherwise SDL takes SIGINT and SIGTERM away from the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "ironwake: no sound: %s\n", SDL_GetError());
        return;
    }
    m_audioInitialised = true;

    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = kDeviceRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = nullptr;  // sounds are queued
    // With no allowed changes SDL converts to whatever the hardware takes.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (m_device == 0) {
        // With no sound server the subsystem starts but no device opens.
        std::fprintf(stderr, "ironwake: no sound: %s\n", SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(m_device, 0);
}

SoundPlayer::~SoundPlayer() {
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
    }
    if (m_audioInitialised) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

QByteArray SoundPlayer::ConvertForDevice(const QByteArray& wav) {
    if (wav.isEmpty() || wav.size() > std::numeric_limits<int>::max()) {
        return {};
    }
    SDL_AudioSpec format;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    SDL_RWops* source = SDL_RWFromConstMem(wav.constData(), static_cast<int>(wav.size()));
    if (source == nullptr || SDL_LoadWAV_RW(source, 1, &format, &samples, &length) == nullptr) {
        return {};
    }
    // One whole-buffer conversion: it keeps every sample, where a one-shot
    // audio stream would drop the tail of each sound.
    SDL_AudioCVT cvt;
    const int needed = SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq,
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
        if (SDL_ConvertAudio(&cvt) == 0) {
            work.truncate(cvt.len_cvt);
            converted = work;
        }
    }
    SDL_FreeWAV(samples);
    return converted;
}

void SoundPlayer::Play(const QByteArray& wav) {
    if (!Available()) {
        return;
    }
    Queue(ConvertForDevice(wav));
}

void SoundPlayer::Play(int resourceId) {
    if (!Available()) {
        return;
    }
    auto found = m_converted.find(resourceId);
    if (found == m_converted.end()) {
        found = m_converted.emplace(resourceId, ConvertForDevice(LoadWave(resourceId))).first;
    }
    Queue(found->second);
}

void SoundPlayer::Queue(const QByteArray& samples) {
    if (samples.isEmpty()) {
        return;
    }
    // Both calls lock the device against its own thread, so the cut is clean.
    SDL_ClearQueuedAudio(m_device);
    SDL_QueueAudio(m_device, samples.constData(), static_cast<Uint32>(samples.size()));
}

}  // namespace ironwake
