// The mixer's output device on the desktop (and the phones' SDL build): SDL's audio thread pulls the
// mix through Mixer::callback. The web build has its own (src/web/mixer_device_web.cpp).
#include <SDL.h>
#include <dlfcn.h>

#include "platform/mixer.hpp"

namespace ls::platform {

namespace {
// libasound prints a handful of lines to stderr when it finds no sound card, before SDL gets to say
// anything; the mixer's own one line ("sound is off") is what a player needs. SDL loads the library
// at run time, so it is reached the same way here: no link dependency, nothing done without it.
extern "C" void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsaErrors() {
    static const bool done = [] {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        // Kept loaded for the life of the process: the handler must outlive SDL's use of the library.
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!lib) return false;
        auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
        if (set) set(&quietAlsa);
        return set != nullptr;
    }();
    (void)done;
}
}  // namespace

std::string Mixer::open() {
    if (device_) return {};
    silenceAlsaErrors();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return std::string("no audio (") + SDL_GetError() + "): sound is off";
        ownsSubsystem_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Mixer::callback;
    want.userdata = this;
    // SDL converts the format for us; rate and channel count we take as the device likes them.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!device_) {
        std::string why = std::string("no audio device (") + SDL_GetError() + "): sound is off";
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return why;
    }
    {
        std::lock_guard lock(mutex_);
        rate_ = have.freq > 0 ? have.freq : 44100;
        channels_ = have.channels > 0 ? have.channels : 2;
    }
    SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
    return {};
}

void Mixer::close() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (ownsSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
    }
}

void Mixer::pauseDevice(bool paused) {
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace ls::platform
