// The host's sound: the audio output it gives its window (SDL2 audio in a window, silent on the real
// clock when headless), the WAV file of --sound-wav that every mixed frame also goes to, and the
// menu music the host plays through the sound module (SND) while it shows its front end.
#pragma once

#include <memory>
#include <string>

#include "platform/ad8/audio_output.h"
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
    // Gives the window its output (before the modules start).
    void attach(plat::win::BackendWindow& window);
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
