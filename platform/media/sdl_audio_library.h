#pragma once
// SDL's audio functions, looked up in the shared library at the first sound
// rather than linked: SDL brings its sound servers' and codecs' libraries
// with it, which a window that has not played anything yet does not need.
#include <SDL.h>

namespace ironwake {

struct SdlAudioLibrary {
    decltype(&SDL_SetHint) setHint;
    decltype(&SDL_GetError) getError;
    decltype(&SDL_InitSubSystem) initSubSystem;
    decltype(&SDL_QuitSubSystem) quitSubSystem;
    decltype(&SDL_OpenAudioDevice) openAudioDevice;
    decltype(&SDL_CloseAudioDevice) closeAudioDevice;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice;
    decltype(&SDL_QueueAudio) queueAudio;
    decltype(&SDL_ClearQueuedAudio) clearQueuedAudio;
    decltype(&SDL_GetQueuedAudioSize) getQueuedAudioSize;
    decltype(&SDL_RWFromConstMem) rwFromConstMem;
    decltype(&SDL_LoadWAV_RW) loadWavRw;
    decltype(&SDL_FreeWAV) freeWav;
    decltype(&SDL_BuildAudioCVT) buildAudioCvt;
    decltype(&SDL_ConvertAudio) convertAudio;
};

// The library, loaded on the first call and kept until the program ends;
// null when it or one of its functions cannot be found (said once on
// standard error). The program then runs without sound.
const SdlAudioLibrary* SdlAudio();

}  // namespace ironwake
