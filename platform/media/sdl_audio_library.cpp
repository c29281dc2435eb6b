/*
 * Opens SDL2's shared library at run time and fills one static table of function pointers, which
 * callers share for the rest of the process. SdlAudio runs Load once and keeps its answer, success
 * or failure. Load resolves the names through Find and hands out the table only if each of them
 * was found.
 */
#include "platform/media/sdl_audio_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace ironwake {
namespace {

template <typename F>
bool Find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    if (function == nullptr) {
        std::fprintf(stderr, "ironwake: no sound: %s lacks %s\n", IRONWAKE_SDL2_SONAME, name);
    }
    return function != nullptr;
}

const SdlAudioLibrary* Load() {
    // Never closed: SDL may leave threads or handlers behind until exit.
    void* library = dlopen(IRONWAKE_SDL2_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "ironwake: no sound: %s\n", dlerror());
        return nullptr;
    }
    static SdlAudioLibrary sdl;
    // The chain stops at the first missing name, so just that one is reported and the later fields
    // stay null; the table is then withheld.
    const bool found = Find(library, "SDL_SetHint", sdl.setHint) &&
                       Find(library, "SDL_GetError", sdl.getError) &&
                       Find(library, "SDL_InitSubSystem", sdl.initSubSystem) &&
                       Find(library, "SDL_QuitSubSystem", sdl.quitSubSystem) &&
                       Find(library, "SDL_OpenAudioDevice", sdl.openAudioDevice) &&
                       Find(library, "SDL_CloseAudioDevice", sdl.closeAudioDevice) &&
                       Find(library, "SDL_PauseAudioDevice", sdl.pauseAudioDevice) &&
                       Find(library, "SDL_QueueAudio", sdl.queueAudio) &&
                       Find(library, "SDL_ClearQueuedAudio", sdl.clearQueuedAudio) &&
                       Find(library, "SDL_GetQueuedAudioSize", sdl.getQueuedAudioSize) &&
                       Find(library, "SDL_RWFromConstMem", sdl.rwFromConstMem) &&
                       Find(library, "SDL_LoadWAV_RW", sdl.loadWavRw) &&
                       Find(library, "SDL_FreeWAV", sdl.freeWav) &&
                       Find(library, "SDL_BuildAudioCVT", sdl.buildAudioCvt) &&
                       Find(library, "SDL_ConvertAudio", sdl.convertAudio);
    if (!found) {
        return nullptr;
    }
    // Otherwise SDL takes SIGINT and SIGTERM away from the program.
    sdl.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return &sdl;
}

}  // namespace

const SdlAudioLibrary* SdlAudio() {
    // A local static is initialised once even when threads call together, so a failed load is
    // remembered as null and not retried.
    static const SdlAudioLibrary* library = Load();
    return library;
}

}  // namespace ironwake
