// A double of the speech system SPC for the tests of modules that look speech fragments up or
// speak: a list of fragment names that the test sets (spcFindFragment finds them without regard to
// case), and a line written down for every call ("spcBeginSentence 3 2 1 Lead").
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/interfaces/spc.h"

namespace testkit {

class RecordingSpc final : public SpcInterface {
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
    int spcIsSpeaking() override { return speaking; }

    // The fragments by index.
    std::vector<std::string> fragments;
    std::vector<std::string> calls;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    void record(std::string line) {
        if (journal != nullptr) journal->push_back(line);
        calls.push_back(std::move(line));
    }
    int speaking = 0;
    // What spcBeginSentence answers (0: the queue is full).
    int beginAnswer = 1;
    // How many look-ups were made.
    int lookups = 0;
};

}  // namespace testkit
