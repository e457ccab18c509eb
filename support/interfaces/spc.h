// SPC: the speech system. A speaker's sentence is a series of recorded fragments, each in several
// variations and voices; their sound files are queued and played one after another through the
// sound manager's stream, and their texts are joined into a subtitle for the message system. One
// sentence: spcBeginSentence, one spcAddFragment per fragment, spcEndSentence.
#pragma once

// Operations in slot order.
class SpcInterface {
public:
    // Empty or null: ".\".
    virtual void spcSetSpeechDirectory(const char* folder) = 0;
    // Fragments, the script text table and the sound queue from the INI file.
    virtual void spcLoadSpeechData(const char* iniFile) = 0;
    virtual void spcUnloadSpeechData() = 0;
    virtual void spcShowSubtitles(int flag) = 0;
    // The index of the first fragment of that name (letter case ignored), -1 when none.
    virtual int spcFindFragment(const char* name) = 0;
    // 1, or 0 (nothing changes) when the queue has fewer free places than needed. speaker counts
    // from 0; prefix (or null) starts the subtitle as "prefix: ".
    virtual int spcBeginSentence(int sentenceTag, int placesNeeded, int speaker, const char* prefix) = 0;
    // variation -1 picks one at random; a fragment out of range adds nothing.
    virtual void spcAddFragment(int fragment, int variation) = 0;
    // Posts the subtitle when subtitles are on; the sentence text is emptied.
    virtual void spcEndSentence() = 0;
    // Starts the next queued sound when the stream is idle.
    virtual void spcUpdate() = 0;
    // 1 while sounds are queued.
    virtual int spcIsSpeaking() = 0;

protected:
    ~SpcInterface() = default;
};
