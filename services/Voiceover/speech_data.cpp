// The speech file: [Voiceover] with the queue size and the script text table, then the sections
// Fragment001, Fragment002, ... in a row, each a fragment's name, sound-file pattern, number of
// variations and, optionally, the name of its first text.
#include <cstdio>

#include "services/Voiceover/speech_system.h"
#include "support/ini_file.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr const char* kSettingsSection = "Voiceover";
constexpr const char* kFragmentSection = "Fragment%03d";

}  // namespace

void SpeechSystem::spcLoadSpeechData(const char* iniFile) {
    // A second load replaces the first: its text table, queue and fragments are let go first.
    spcUnloadSpeechData();
    IniFile ini(iniFile, 0, 0, kIniReadReserve);
    const char* folder = speechFolder_ != nullptr ? speechFolder_ : ".\\";

    int32_t queueSize = ini.iniGetInt(kSettingsSection, "MaxSpeechFragments", 0);
    if (queueSize > kMaxQueuedSounds) {
        dbgPrint("Speech queue of %d places cut to %d", queueSize, kMaxQueuedSounds);
        queueSize = kMaxQueuedSounds;
    }
    char name[kSpeechPathSize];
    char path[kSpeechPathSize];
    ini.iniGetString(kSettingsSection, "ScriptTextFilename", "", name, sizeof name);
    pathJoin(folder, name, path, sizeof path);
    // Without a table name the fragments simply have no texts.
    if (!strIsEmpty(path)) {
        scriptTextFile_ = strDuplicate(path);
        if (scriptTextFile_ != nullptr && txt_ != nullptr) txt_->txtLoadTextFile(scriptTextFile_);
    }

    const int count = ini.iniCountSections(kFragmentSection);
    if (count > 0) fragments_.blockArrayAlloc(count);
    for (int32_t i = 0; i < fragments_.count(); ++i) {
        SpeechFragment* f = fragments_.record(i);
        char section[32];
        std::snprintf(section, sizeof section, kFragmentSection, i + 1);
        f->textIndex = -1;
        ini.iniGetString(section, "Name", "", f->name, sizeof f->name);
        ini.iniGetString(section, "SpeechFormat", "", name, sizeof name);
        pathJoin(folder, name, f->pattern, sizeof f->pattern);
        f->variations = ini.iniGetInt(section, "NumVariation", 0);
        if (txt_ == nullptr || scriptTextFile_ == nullptr) continue;
        if (ini.iniKeyExists(section, "TextDefine")) {
            ini.iniGetString(section, "TextDefine", "", name, sizeof name);
            f->textIndex = txt_->txtGetTextIndex(scriptTextFile_, name);
        }
        if (f->textIndex == -1) f->textIndex = txt_->txtGetTextIndex(scriptTextFile_, f->name);
    }

    // The ring's size is what could be allocated: none for a size of 0 or below.
    if (queueSize > 0) queue_.blockArrayAlloc(queueSize);
    queueSize_ = queue_.count();
}

void SpeechSystem::spcUnloadSpeechData() {
    if (scriptTextFile_ != nullptr) {
        if (txt_ != nullptr) txt_->txtUnloadTextFile(scriptTextFile_);
        strFree(&scriptTextFile_);
    }
    queue_.blockArrayFree();
    fragments_.blockArrayFree();
    // Sounds still queued belong to the flight that ends: the next load starts with an empty queue.
    queueSize_ = readPosition_ = writePosition_ = 0;
}
