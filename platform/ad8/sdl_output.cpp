// The SDL2 audio output: SDL's audio thread pulls the mix through a callback. When the device
// cannot be opened the output runs silent on the real clock instead, so playback still advances.
#include <cstring>
#include <mutex>

#include "platform/ad8/clocked_output.h"
#include "platform/ad8/host_output.h"

#if AIRHOST_HAVE_SDL2
#include <SDL.h>
#endif

namespace plat::ad8 {

#if AIRHOST_HAVE_SDL2

namespace {

// Runs in one of two modes from start to stop: an open SDL device whose callback renders the
// source, or the clocked fallback with silent_ set. source_ being non-null marks the output as
// started in either mode.
class SdlOutput final : public HostOutput {
public:
    ~SdlOutput() override { stop(source_); }

    bool start(AudioSource* source, int rate) override {
        if (source == nullptr || rate <= 0 || source_ != nullptr) return false;
        // Set before the device opens, because the callback uses source_ and rate_ without
        // checking them.
        source_ = source;
        rate_ = rate;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec want{};
            want.freq = rate;
            want.format = AUDIO_S16SYS;
            want.channels = 2;
            want.samples = 1024;
            want.callback = &SdlOutput::callback;
            want.userdata = this;
            SDL_AudioSpec have{};
            // No format changes allowed: SDL converts to what the device plays.
            device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (device_ != 0) {
                // SDL opens a device paused, so the callback first runs after this call.
                SDL_PauseAudioDevice(device_, 0);
                return true;
            }
            // Balances the successful init above, since SDL counts the users of each subsystem.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        fallback_.setSink(sink_);
        if (fallback_.start(source, rate)) {
            silent_ = true;
            return true;
        }
        // Without this reset a later start would be refused as already started.
        source_ = nullptr;
        return false;
    }

    // Only the source that was started can stop the output. The device is closed before source_ is
    // cleared, since a callback still running would dereference it.
    void stop(AudioSource* source) override {
        if (source == nullptr || source != source_) return;
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);  // waits for a running callback
            device_ = 0;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            // SDL as a whole is shut down only when no other subsystem, such as video, is still in
            // use.
            if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        }
        if (silent_) fallback_.stop(source);
        silent_ = false;
        source_ = nullptr;
    }

    void setSink(FrameSink* sink) override {
        // SDL holds this lock while it runs the callback, so the sink cannot change between the
        // callback's null check and its write. After the unlock the callback no longer uses the
        // old sink.
        if (device_ != 0) SDL_LockAudioDevice(device_);
        sink_ = sink;
        if (device_ != 0) SDL_UnlockAudioDevice(device_);
        fallback_.setSink(sink);
    }

    const char* kind() const override { return silent_ ? "silent" : "sdl"; }

private:
    static void callback(void* self, Uint8* stream, int length) {
        auto* out = static_cast<SdlOutput*>(self);
        // A frame is two 16-bit samples, 4 bytes, so a 4096-byte stream holds 1024 frames.
        const int frames = length / 4;
        auto* samples = reinterpret_cast<int16_t*>(stream);
        out->source_->render(samples, frames);
        if (out->sink_ != nullptr) out->sink_->write(samples, frames, out->rate_);
        // The callback has to fill the whole stream, so 1 to 3 bytes left after the last full
        // frame are zeroed.
        if (length % 4) std::memset(stream + frames * 4, 0, static_cast<size_t>(length % 4));
    }

    AudioSource* source_ = nullptr;
    FrameSink* sink_ = nullptr;
    int rate_ = 0;
    SDL_AudioDeviceID device_ = 0;
    ClockedOutput fallback_;
    bool silent_ = false;
};

}  // namespace

bool sdlAudioBuilt() { return true; }

std::unique_ptr<HostOutput> createHostOutput(bool sdlWindow) {
    if (sdlWindow) return std::make_unique<SdlOutput>();
    return std::make_unique<ClockedOutput>();
}

#else

bool sdlAudioBuilt() { return false; }

std::unique_ptr<HostOutput> createHostOutput(bool) { return std::make_unique<ClockedOutput>(); }

#endif

}  // namespace plat::ad8
