// Where the mixer's frames go. The host owns the outputs (the SDL2 audio device, a silent output
// on the real clock, or in tests a virtual clock that records); the window object hands the host's
// output to the sound layer of a module (plat::win::Window::audioOutput), and the sound object
// attaches its mixer to it as the source. Frames are interleaved 16-bit stereo.
#pragma once

#include <cstdint>

namespace plat::ad8 {

// Implemented by the sound object's mixer.
class AudioSource {
public:
    // Mixes frames (interleaved left/right, 16-bit) into out at the rate the output started with.
    virtual void render(int16_t* out, int frames) = 0;
    // Returns once the threads woken by what the renders so far signalled (position notifications)
    // have handled it. Only outputs on a virtual clock call it, between renders: so a worker that
    // refills a buffer is always done before the clock moves on.
    virtual void settle() = 0;

protected:
    ~AudioSource() = default;
};

// Implemented by the host's outputs.
class AudioOutput {
public:
    // Starts pulling frames from the source at rate frames per second. One source at a time:
    // false when another source is attached or the device cannot start.
    virtual bool start(AudioSource* source, int rate) = 0;
    // Stops pulling from the source; when it returns, render is not running and is not called again.
    virtual void stop(AudioSource* source) = 0;

protected:
    ~AudioOutput() = default;
};

// A receiver of every mixed frame besides the device (a WAV file).
class FrameSink {
public:
    virtual void write(const int16_t* frames, int count, int rate) = 0;

protected:
    ~FrameSink() = default;
};

}  // namespace plat::ad8

namespace plat::ad8 {

// An output the host program owns: it may pass every mixed frame on to a sink as well.
class HostOutput : public AudioOutput {
public:
    virtual ~HostOutput() = default;
    // The sink gets every frame mixed from now on (null: none). It must outlive the output's use.
    virtual void setSink(FrameSink* sink) = 0;
    // What plays the sound: "sdl", "silent".
    virtual const char* kind() const = 0;
};

}  // namespace plat::ad8
