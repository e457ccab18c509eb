#include "host/airhost/host_sound.h"

#include <cstdio>

#include "platform/ad8/host_output.h"
#include "platform/win/backend_window.h"
#include "support/interfaces/im.h"
#include "support/interfaces/snd.h"

HostSound::HostSound() = default;

HostSound::~HostSound() { finish(); }

bool HostSound::openWav(const std::string& path) {
    wavOpen_ = wav_.open(path.c_str());
    return wavOpen_;
}

void HostSound::attach(plat::win::BackendWindow& window) {
    output_ = plat::ad8::createHostOutput(window.backend() == plat::win::BackendWindow::Backend::kSdl);
    if (wavOpen_) output_->setSink(&wav_);
    window.setAudioOutput(output_.get());
}

void HostSound::startMusic(ImInterface* im, const std::string& music) {
    if (!imGet(im, "SND", &snd_)) return;
    if (!music.empty() && !snd_->sndPlayStream(music.c_str(), 1))
        std::fprintf(stderr, "Airhost: the music %s cannot be played\n", music.c_str());
}

void HostSound::stopMusic(ImInterface* im) {
    if (snd_ == nullptr) return;
    snd_->sndStopStream();
    imRelease(im, "SND", &snd_);
}

void HostSound::finish() {
    if (output_) output_->setSink(nullptr);
    if (wavOpen_ && !wav_.close()) std::fprintf(stderr, "Airhost: the sound file could not be completed\n");
    wavOpen_ = false;
}
