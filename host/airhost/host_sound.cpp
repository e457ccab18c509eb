/*
 * Carries the host's sound from the window's audio output to an optional WAV file, and drives the
 * viewer's engine loop and spoken sentence. The WAV file has to be opened before the output is
 * attached, because that is when it is made the output's sink. On stepped time the frame loop
 * pushes the mixing forward by clock time; otherwise follow does nothing. Service pointers are
 * acquired at start and tested for null before use, so a missing service just leaves its part out.
 */
#include "host/airhost/host_sound.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/core/debug_log.h"
#include "platform/ad8/host_output.h"
#include "platform/win/backend_window.h"
#include "support/ini_file.h"
#include "support/interfaces/im.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/spc.h"

HostSound::HostSound() = default;

// Covers a run that ended without calling finish; the result is lost here. It also takes the
// writer out of the output, which matters because wav_ is declared after output_ and so is
// destroyed first.
HostSound::~HostSound() { finish(); }

bool HostSound::openWav(const std::string& path) {
    wavOpen_ = wav_.open(path.c_str());
    wavPath_ = path;
    return wavOpen_;
}

void HostSound::attach(plat::win::BackendWindow& window, bool steppedTime) {
    const bool sdl = window.backend() == plat::win::BackendWindow::Backend::kSdl;
    if (steppedTime && !sdl) {
        // The speech and every sound then reach the recording as the flight's time moves, however
        // fast or slow this machine runs the frames.
        auto stepped = std::make_unique<plat::ad8::RecordingOutput>();
        stepped->setKeep(false);
        // Taken before the move below empties the local pointer; output_ remains the owner.
        stepped_ = stepped.get();
        output_ = std::move(stepped);
    } else {
        output_ = plat::ad8::createHostOutput(sdl);
    }
    if (wavOpen_) output_->setSink(&wav_);
    // The window gets a plain pointer, so this object must outlive the window's use of it.
    window.setAudioOutput(output_.get());
}

void HostSound::follow(uint32_t elapsedMs) {
    if (stepped_ == nullptr) return;
    if (!stepped_->attached()) {
        following_ = false;  // nothing to mix; a source that starts is followed from then on
        return;
    }
    // The first call with a source, or a clock that went backwards, just sets a new starting point
    // and mixes nothing. The subtraction below therefore cannot wrap.
    if (!following_ || elapsedMs < lastMs_) {
        following_ = true;
        lastMs_ = elapsedMs;
        followedMs_ = 0;
        mixedFrames_ = 0;
        return;
    }
    followedMs_ += elapsedMs - lastMs_;
    lastMs_ = elapsedMs;
    // Computed from the totals so that rounding does not add up. At 44100 frames a second, 16 ms
    // give 705 frames; at 32 ms the total is 1411, so 706 are due and the lost fraction is made
    // up.
    const int64_t due = followedMs_ * stepped_->rate() / 1000 - mixedFrames_;
    if (due <= 0) return;
    stepped_->advance(due);
    mixedFrames_ += due;
}

void HostSound::startMusic(ImInterface* im, const std::string& music) {
    if (!imGet(im, "SND", &snd_)) return;
    // SND stays acquired even when the name is empty or the music fails, so stopMusic is still
    // needed to release it.
    if (!music.empty() && !snd_->sndPlayStream(music.c_str(), 1))
        sayOnError("Airhost: the music %s cannot be played", music.c_str());
}

void HostSound::stopMusic(ImInterface* im) {
    if (snd_ == nullptr) return;
    snd_->sndStopStream();
    imRelease(im, "SND", &snd_);
}

bool HostSound::finish(std::string* problem) {
    // Detached first, so that the output no longer points to a writer that is being closed.
    if (output_) output_->setSink(nullptr);
    if (!wavOpen_) return true;
    // Cleared before closing, so a second call, such as the destructor's, returns true and does
    // not close or remove anything again.
    wavOpen_ = false;
    if (wav_.close()) return true;
    if (problem != nullptr) *problem = wav_.error() != 0 ? std::strerror(wav_.error()) : "a write failed";
    std::remove(wavPath_.c_str());
    return false;
}

void ViewerSound::start(ImInterface* im, IniFile& ini) {
    const char* s = "Sound";
    char text[260];
    if (imGet(im, "MSG", &msg_))
        msg_->msgLoadSettings(ini.iniGetString(s, "Notices", "Notices.ini", text, sizeof text));
    if (imGet(im, "SND", &snd_)) {
        snd_->sndSetSoundFolder(ini.iniGetString(s, "SoundFolder", "Sounds", text, sizeof text));
        snd_->sndLoadSoundList(ini.iniGetString(s, "SoundList", "Sounds\\SoundList.ini", text, sizeof text));
        // A negative type leaves the engine loop out of frame.
        engineType_ = snd_->sndFindSoundType(ini.iniGetString(s, "EngineSound", "", text, sizeof text));
        engineRadius_ = ini.iniGetFloat(s, "EngineRadius", 100.0f);
        engineTurnSeconds_ = ini.iniGetFloat(s, "EngineTurnSeconds", 4.0f);
    }
    if (imGet(im, "SPC", &spc_)) {
        spc_->spcSetSpeechDirectory(ini.iniGetString(s, "SpeechFolder", "Speech", text, sizeof text));
        spc_->spcLoadSpeechData(ini.iniGetString(s, "SpeechFile", "Speech.ini", text, sizeof text));
        spc_->spcShowSubtitles(1);
        // The string takes a copy, since the next read reuses the buffer.
        sentence_ = ini.iniGetString(s, "Sentence", "", text, sizeof text);
        speaker_ = ini.iniGetInt(s, "Speaker", 0);
        sentenceDelay_ = ini.iniGetFloat(s, "SentenceDelay", 1.0f);
    }
}

void ViewerSound::frame(float frameSeconds, float seconds, const double listener[3],
                        const float orientation[9]) {
    // The flag is set before the lookup, so the sentence gets one try, even if no fragment is
    // found.
    if (spc_ != nullptr && !spoken_ && !sentence_.empty() && seconds >= sentenceDelay_) {
        spoken_ = true;
        std::vector<int> fragments;
        // Splits at commas without trimming spaces. For "a,b" the start goes 0, 2, 4 and the loop
        // ends past size 3; "a, b" looks up " b" with its space. The <= lets a trailing comma
        // yield one last empty piece.
        for (size_t at = 0; at <= sentence_.size();) {
            size_t end = sentence_.find(',', at);
            if (end == std::string::npos) end = sentence_.size();
            const int f = spc_->spcFindFragment(sentence_.substr(at, end - at).c_str());
            if (f >= 0) fragments.push_back(f);
            at = end + 1;
        }
        // The count announced here must equal the number of fragments added below, which is why
        // unknown ones were dropped beforehand.
        if (!fragments.empty() &&
            spc_->spcBeginSentence(1, static_cast<int>(fragments.size()), speaker_, nullptr)) {
            for (int f : fragments) spc_->spcAddFragment(f, -1);
            spc_->spcEndSentence();
        }
    }
    if (spc_ != nullptr) spc_->spcUpdate();
    if (msg_ != nullptr) msg_->msgUpdate(frameSeconds);
    // Speech and messages were updated above, so they work without SND.
    if (snd_ == nullptr) return;
    snd_->sndSetListenerPosition(listener);
    snd_->sndSetListenerOrientation(orientation);
    if (engineType_ >= 0 && engineTurnSeconds_ > 0.0f) {
        // Round the listener in the horizontal plane, starting on its right and turning left.
        const float turn = 6.2831853f / engineTurnSeconds_;
        // With the fallbacks of 4 s and radius 100 the turn is about 1.57 radians a second: the
        // engine is 100 to the right at 0 s and 100 ahead at 1 s.
        const float angle = turn * seconds;
        const float* right = orientation;
        const float* forward = orientation + 3;
        const float c = std::cos(angle) * engineRadius_, sn = std::sin(angle) * engineRadius_;
        double at[3];
        float velocity[3];
        for (int k = 0; k < 3; ++k) {
            at[k] = listener[k] + c * right[k] + sn * forward[k];
            // The derivative of the position above, so the Doppler shift matches the circle; with
            // the same fallbacks the speed is about 157 units a second.
            velocity[k] = turn * (-sn * right[k] + c * forward[k]);
        }
        snd_->sndPlaySound3D(&engineHandle_, engineType_, at, 1);
        snd_->sndSetSoundDopplerVelocity(engineHandle_, velocity);
    }
    // Comes last, after the listener and the engine have their places for this frame.
    snd_->sndUpdate();
}

void ViewerSound::render() {
    if (msg_ != nullptr) msg_->msgRender();
}

void ViewerSound::stop(ImInterface* im) {
    // What a service is playing or has loaded is ended before its pointer is released.
    if (snd_ != nullptr) {
        snd_->sndStopSound(&engineHandle_);
        snd_->sndStopStream();
        imRelease(im, "SND", &snd_);
    }
    if (spc_ != nullptr) {
        spc_->spcUnloadSpeechData();
        imRelease(im, "SPC", &spc_);
    }
    if (msg_ != nullptr) {
        msg_->msgUnloadSettings();
        imRelease(im, "MSG", &msg_);
    }
}
