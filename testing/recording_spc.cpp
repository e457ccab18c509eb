#include "testing/recording_spc.h"

#include "support/strings.h"

namespace testkit {

namespace {

std::string text(const char* s) { return s != nullptr ? s : "(null)"; }

}  // namespace

void RecordingSpc::spcSetSpeechDirectory(const char* folder) {
    calls.push_back("spcSetSpeechDirectory " + text(folder));
}
void RecordingSpc::spcLoadSpeechData(const char* iniFile) {
    calls.push_back("spcLoadSpeechData " + text(iniFile));
}
void RecordingSpc::spcUnloadSpeechData() { calls.emplace_back("spcUnloadSpeechData"); }
void RecordingSpc::spcShowSubtitles(int flag) { calls.push_back("spcShowSubtitles " + std::to_string(flag)); }

int RecordingSpc::spcFindFragment(const char* name) {
    ++lookups;
    for (size_t i = 0; i < fragments.size(); ++i)
        if (strEqual(fragments[i].c_str(), name, 0)) return static_cast<int>(i);
    return -1;
}

int RecordingSpc::spcBeginSentence(int sentenceTag, int placesNeeded, int speaker, const char* prefix) {
    calls.push_back("spcBeginSentence " + std::to_string(sentenceTag) + " " + std::to_string(placesNeeded) +
                    " " + std::to_string(speaker) + " " + text(prefix));
    return 1;
}

void RecordingSpc::spcAddFragment(int fragment, int variation) {
    calls.push_back("spcAddFragment " + std::to_string(fragment) + " " + std::to_string(variation));
}

void RecordingSpc::spcEndSentence() { calls.emplace_back("spcEndSentence"); }
void RecordingSpc::spcUpdate() { calls.emplace_back("spcUpdate"); }

}  // namespace testkit
