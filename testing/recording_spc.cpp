/*
 * Writes the SPC calls that act down as text lines through record, while fragment look-ups leave
 * no line and are only counted and answered from the names the test listed.
 */
#include "testing/recording_spc.h"

#include "support/strings.h"
#include "testing/call_text.h"

namespace testkit {

void RecordingSpc::spcSetSpeechDirectory(const char* folder) {
    record("spcSetSpeechDirectory " + callText(folder));
}
void RecordingSpc::spcLoadSpeechData(const char* iniFile) {
    record("spcLoadSpeechData " + callText(iniFile));
}
void RecordingSpc::spcUnloadSpeechData() { record("spcUnloadSpeechData"); }
void RecordingSpc::spcShowSubtitles(int flag) { record("spcShowSubtitles " + std::to_string(flag)); }

int RecordingSpc::spcFindFragment(const char* name) {
    ++lookups;
    // The first match wins: of two names that differ only in case, the lower index is returned and
    // the other cannot be found by name. -1 means no match.
    for (size_t i = 0; i < fragments.size(); ++i)
        if (strEqual(fragments[i].c_str(), name, 0)) return static_cast<int>(i);
    return -1;
}

int RecordingSpc::spcBeginSentence(int sentenceTag, int placesNeeded, int speaker, const char* prefix) {
    record("spcBeginSentence " + std::to_string(sentenceTag) + " " + std::to_string(placesNeeded) + " " +
           std::to_string(speaker) + " " + callText(prefix));
    return beginAnswer;
}

void RecordingSpc::spcAddFragment(int fragment, int variation) {
    record("spcAddFragment " + std::to_string(fragment) + " " + std::to_string(variation));
}

void RecordingSpc::spcEndSentence() { record("spcEndSentence"); }
void RecordingSpc::spcUpdate() { record("spcUpdate"); }

}  // namespace testkit
