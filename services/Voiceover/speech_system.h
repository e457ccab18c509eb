// The speech system object behind SPC: the fragment table read from the speech file, the ring of
// queued sound files, the sentence being built and its subtitle. Sounds play one after another
// through the sound manager's stream; subtitles go to the message system.
#pragma once

#include <cstdint>

#include "support/interfaces/spc.h"
#include "support/record_array.h"

class SndInterface;
class MsgInterface;
class TxtInterface;

constexpr int kSpeechNameSize = 32;
constexpr int kSpeechPathSize = 260;
constexpr int kSentenceTextSize = 1024;
// The most places a speech file's queue gets: a sentence needs a few dozen at most, and a larger
// MaxSpeechFragments would only reserve and zero memory (2^31 places are over half a terabyte).
constexpr int32_t kMaxQueuedSounds = 4096;

// One fragment of the speech file.
struct SpeechFragment {
    int32_t variations;             // NumVariation
    int32_t textIndex;              // first text of the fragment in the script text table, -1 for none
    char name[kSpeechNameSize];     // Name
    char pattern[kSpeechPathSize];  // SpeechFormat in the speech folder: (speaker, variation), from 1
};
static_assert(sizeof(SpeechFragment) == 300);

// One place of the sound queue.
struct QueuedSound {
    int32_t sentenceTag;
    char soundFile[kSpeechPathSize];
};
static_assert(sizeof(QueuedSound) == 264);

class SpeechSystem final : public SpcInterface {
public:
    void spcSetSpeechDirectory(const char* folder) override;
    void spcLoadSpeechData(const char* iniFile) override;
    void spcUnloadSpeechData() override;
    void spcShowSubtitles(int flag) override;
    int spcFindFragment(const char* name) override;
    int spcBeginSentence(int sentenceTag, int placesNeeded, int speaker, const char* prefix) override;
    void spcAddFragment(int fragment, int variation) override;
    void spcEndSentence() override;
    void spcUpdate() override;
    int spcIsSpeaking() override;

    // The module object's start: speech folder ".\", empty queue and sentence; acquires SND, MSG
    // and TXT (a missing one stays null and its calls are left out). Exit: unloads the speech data,
    // frees the folder and releases TXT, MSG, SND.
    void start();
    void stop();

    int32_t fragmentCount() const { return fragments_.count(); }
    const SpeechFragment* fragment(int32_t index) const { return fragments_.record(index); }
    int32_t queueSize() const { return queueSize_; }

private:
    // Places of the ring in use between the read and the write position.
    int32_t usedPlaces() const;

    int32_t queueSize_ = 0;
    int32_t readPosition_ = 0;
    int32_t writePosition_ = 0;
    int32_t sentenceTag_ = 0;
    int32_t firstFragment_ = 0;
    int32_t speaker_ = 0;
    int32_t subtitlesOn_ = 0;
    char* speechFolder_ = nullptr;
    char* scriptTextFile_ = nullptr;
    char sentenceText_[kSentenceTextSize] = {};
    RecordArray<SpeechFragment> fragments_;
    RecordArray<QueuedSound> queue_;

    SndInterface* snd_ = nullptr;
    MsgInterface* msg_ = nullptr;
    TxtInterface* txt_ = nullptr;
};
