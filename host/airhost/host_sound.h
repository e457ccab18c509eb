// The host's sound: the audio output it gives its window (SDL2 audio in a window; headless, silent
// on the real clock, or on the flight's clock in a flight on stepped time), the WAV file of --sound-wav that
// every mixed frame also goes to, and the menu music the host plays through the sound module (SND) while it
// shows its front end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ad8/audio_output.h"
#include "platform/ad8/recording_output.h"
#include "platform/ad8/wav_writer.h"

class ImInterface;
class IniFile;
class MsgInterface;
class SndInterface;
class SpcInterface;
namespace plat::win {
class BackendWindow;
}

class HostSound {
public:
    HostSound();
    ~HostSound();
    HostSound(const HostSound&) = delete;
    HostSound& operator=(const HostSound&) = delete;

    // Creates the WAV file (a path of this machine); false when it cannot be written.
    bool openWav(const std::string& path);
    // Gives the window its output (before the modules start). steppedTime: the run's frame clock
    // steps (a headless flight), and a headless window's sound follows it through follow().
    void attach(plat::win::BackendWindow& window, bool steppedTime = false);
    // With an output on the flight's clock: mixes what is due up to the clock's elapsed time (in ms;
    // a clock started again is followed from its new time). Does nothing otherwise.
    void follow(uint32_t elapsedMs);
    // When SND is registered, plays the music file in a loop (an empty name plays nothing).
    void startMusic(ImInterface* im, const std::string& music);
    // Stops the music and releases SND (before the modules are freed).
    void stopMusic(ImInterface* im);
    // Closes the WAV file (after the modules are freed: nothing is mixed any more). False when the
    // file could not be written whole (why in *problem); the incomplete file is then removed.
    bool finish(std::string* problem = nullptr);
    // What plays the sound: "sdl" or "silent" (after attach).
    const char* kind() const { return output_ ? output_->kind() : "none"; }

private:
    std::unique_ptr<plat::ad8::HostOutput> output_;
    plat::ad8::RecordingOutput* stepped_ = nullptr;  // output_ when it follows the flight's clock
    bool following_ = false;
    uint32_t lastMs_ = 0;
    int64_t followedMs_ = 0;  // clock time followed since the source started
    int64_t mixedFrames_ = 0;
    plat::ad8::WavWriter wav_;
    bool wavOpen_ = false;
    std::string wavPath_;
    SndInterface* snd_ = nullptr;
};

// The viewer's sound and texts: an engine loop circling the listener (the camera) and, once, a
// spoken sentence whose subtitle the message window shows. Read from the [Sound] section of the
// viewer file; each service (SND, SPC, MSG) is used when it is registered.
class ViewerSound {
public:
    ViewerSound() = default;
    ~ViewerSound() = default;
    ViewerSound(const ViewerSound&) = delete;
    ViewerSound& operator=(const ViewerSound&) = delete;

    // After the graphics device and its camera are set up (the message window makes its font).
    void start(ImInterface* im, IniFile& viewerFile);
    // One frame: the listener at the camera, the engine on its circle, the sentence when due, the
    // speech queue, the messages' ageing, then the sound manager.
    void frame(float frameSeconds, float seconds, const double listener[3], const float orientation[9]);
    // Inside the scene, with the frame's other 2-D drawing.
    void render();
    void stop(ImInterface* im);

private:
    SndInterface* snd_ = nullptr;
    SpcInterface* spc_ = nullptr;
    MsgInterface* msg_ = nullptr;
    int engineType_ = -1;
    int engineHandle_ = -1;
    float engineRadius_ = 0.0f;
    float engineTurnSeconds_ = 0.0f;
    float sentenceDelay_ = 0.0f;
    int speaker_ = 0;
    bool spoken_ = false;
    std::string sentence_;
};
