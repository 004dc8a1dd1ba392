// The mixer's output device in a page: Web Audio plays what the mixer mixes. The page's audio code
// (shell/pre.js) keeps a short queue filled once a frame and hands it to an AudioWorklet where the
// browser has one, or pulls the mix from a ScriptProcessor where it has not; both call
// lanesmash_audio_mix below. Browsers start the sound only after the player's first touch or key.
#include <emscripten.h>

#include <cstdint>

#include "platform/mixer.hpp"

namespace {
// The context's sample rate, or 0 without Web Audio.
EM_JS(int, ls_audio_open, (void* mixer),
      { return Module.lanesmashAudio ? Module.lanesmashAudio.open(mixer) : 0; });
EM_JS(void, ls_audio_pause, (int paused), {
    if (Module.lanesmashAudio) Module.lanesmashAudio.pause(paused);
});
EM_JS(void, ls_audio_close, (), {
    if (Module.lanesmashAudio) Module.lanesmashAudio.close();
});
}  // namespace

// `frames` stereo frames of the mix into `out` (interleaved floats).
extern "C" EMSCRIPTEN_KEEPALIVE void lanesmash_audio_mix(void* mixer, float* out, int frames) {
    ls::platform::Mixer::callback(mixer, reinterpret_cast<std::uint8_t*>(out),
                                  frames * 2 * int(sizeof(float)));
}

namespace ls::platform {

std::string Mixer::open() {
    if (device_) return {};
    const int rate = ls_audio_open(this);
    if (rate <= 0) return "no Web Audio in this browser: sound is off";
    {
        std::lock_guard lock(mutex_);
        rate_ = rate;
        channels_ = 2;
    }
    device_ = 1;
    pauseDevice(paused_);
    return {};
}

void Mixer::close() {
    if (!device_) return;
    ls_audio_close();
    device_ = 0;
}

void Mixer::pauseDevice(bool paused) {
    ls_audio_pause(paused ? 1 : 0);
}

}  // namespace ls::platform
