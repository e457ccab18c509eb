#include "services/Voiceover/speech_system.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "support/checked_format.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

constexpr const char* kCurrentFolder = ".\\";

// The number a pattern shows for a speaker or a variation counted from 0: one more, the largest
// int staying the largest (a speech file may give any count of variations).
int countedFromOne(int value) { return value < INT_MAX ? value + 1 : INT_MAX; }

}  // namespace

void SpeechSystem::start() {
    queueSize_ = readPosition_ = writePosition_ = 0;
    sentenceTag_ = firstFragment_ = speaker_ = subtitlesOn_ = 0;
    sentenceText_[0] = '\0';
    speechFolder_ = strDuplicate(kCurrentFolder);
    scriptTextFile_ = nullptr;
    ImInterface* im = moduleGlobals().im;
    imGet(im, "SND", &snd_);
    imGet(im, "MSG", &msg_);
    imGet(im, "TXT", &txt_);
}

void SpeechSystem::stop() {
    spcUnloadSpeechData();
    strFree(&speechFolder_);
    ImInterface* im = moduleGlobals().im;
    imRelease(im, "TXT", &txt_);
    imRelease(im, "MSG", &msg_);
    imRelease(im, "SND", &snd_);
    txt_ = nullptr;
    msg_ = nullptr;
    snd_ = nullptr;
}

void SpeechSystem::spcSetSpeechDirectory(const char* folder) {
    strFree(&speechFolder_);
    speechFolder_ = strDuplicate(strIsEmpty(folder) ? kCurrentFolder : folder);
}

void SpeechSystem::spcShowSubtitles(int flag) { subtitlesOn_ = flag; }

int SpeechSystem::spcFindFragment(const char* name) {
    if (strIsEmpty(name)) return -1;
    for (int32_t i = 0; i < fragments_.count(); ++i)
        if (strEqual(fragments_.record(i)->name, name, 0)) return i;
    return -1;
}

int32_t SpeechSystem::usedPlaces() const {
    const int32_t used = writePosition_ - readPosition_;
    return used < 0 ? used + queueSize_ : used;
}

int SpeechSystem::spcBeginSentence(int sentenceTag, int placesNeeded, int speaker, const char* prefix) {
    if (queueSize_ - usedPlaces() < placesNeeded) return 0;
    sentenceTag_ = sentenceTag;
    speaker_ = speaker;
    firstFragment_ = 1;
    if (prefix != nullptr) {
        strCopy(sentenceText_, prefix, sizeof sentenceText_);
        strAppend(sentenceText_, ": ", sizeof sentenceText_);
    }
    return 1;
}

void SpeechSystem::spcAddFragment(int fragment, int variation) {
    const SpeechFragment* f = fragments_.record(fragment);
    QueuedSound* place = queue_.record(writePosition_);
    // Without queue storage (no speech data, MaxSpeechFragments 0) there is nowhere to write.
    if (f == nullptr || place == nullptr || queueSize_ <= 0) return;
    if (variation == -1) {
        RndInterface* rnd = moduleGlobals().rnd;
        const int32_t count = std::max(f->variations, 0);
        const float drawn = rnd ? rnd->rndRandomFloat(static_cast<float>(count)) : 0.0f;
        // Kept within 0 .. count - 1 as a double: a float rounds a large count up past the last
        // variation, and past the largest int.
        const double last = std::max(count - 1, 0);
        variation = static_cast<int>(std::clamp(std::isfinite(drawn) ? double{drawn} : 0.0, 0.0, last));
    }
    // The pattern comes from the speech file: only the two numbers it is meant to take are passed.
    formatChecked(place->soundFile, sizeof place->soundFile, f->pattern, "dd", countedFromOne(speaker_),
                  countedFromOne(variation));
    place->sentenceTag = sentenceTag_;

    if (firstFragment_)
        firstFragment_ = 0;
    else
        strAppend(sentenceText_, " ", sizeof sentenceText_);
    // A fragment without a text of its own adds none, whatever the variation.
    // A variation that takes the index past the int range names no text.
    const int64_t textIndex = int64_t{f->textIndex} + variation;
    if (f->textIndex >= 0 && textIndex <= INT_MAX && txt_ != nullptr && scriptTextFile_ != nullptr) {
        const char* text = txt_->txtGetTextByIndex(scriptTextFile_, static_cast<int>(textIndex));
        if (text != nullptr) strAppend(sentenceText_, text, sizeof sentenceText_);
    }

    if (++writePosition_ >= queueSize_) writePosition_ = 0;
}

void SpeechSystem::spcEndSentence() {
    if (sentenceText_[0] == '\0') return;
    // The subtitle is text, never a pattern: a "%" of a fragment's text is shown as it is.
    if (subtitlesOn_ && msg_ != nullptr) msg_->msgAddMessage("%s", sentenceText_);
    sentenceText_[0] = '\0';
}

void SpeechSystem::spcUpdate() {
    if (readPosition_ == writePosition_ || queueSize_ <= 0) return;
    if (snd_ != nullptr && snd_->sndIsStreamPlaying()) return;
    // Without a sound manager the entry is handed to nobody, so the queue still drains.
    const QueuedSound* place = queue_.record(readPosition_);
    if (place != nullptr && snd_ != nullptr) snd_->sndPlayStream(place->soundFile, 0);
    if (++readPosition_ >= queueSize_) readPosition_ = 0;
}

int SpeechSystem::spcIsSpeaking() { return readPosition_ != writePosition_ ? 1 : 0; }
