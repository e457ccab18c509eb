// A double of the sound manager SND for the tests of modules that play sounds: every call is
// written down as a line ("sndPlayStream Speech\a.wav 0"), sound types get ids in the order they
// are created (the same name the same id), plays get handles that stay valid until stopped, and the
// stream plays until the test says it ended (streamPlaying) or it is stopped.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/interfaces/snd.h"

namespace testkit {

class RecordingSnd final : public SndInterface {
public:
    int sndSetSoundFolder(const char* folder) override;
    int sndLoadSoundList(const char* file) override;
    int sndCreateSoundTypeEx(int* id, const char* name, IniFile* ini) override;
    int sndCreateSoundTypeFrom(int* id, const char* name, int baseId) override;
    int sndCreateSoundType(int* id, const char* name) override;
    void sndReleaseSoundType(int* id) override;
    void sndFreeAllSoundTypes() override;
    int sndFindSoundType(const char* name) override;
    int sndIsSoundType3D(int id) override;
    int sndIsSoundTypeLooped(int id) override;
    float sndGetSoundTypeRange(int id) override;
    void sndSetOutputFormat(int bits, int rate) override;
    void sndSetNumChannels(int count) override;
    void sndSetRolloffFactor(float factor) override;
    void sndSetDistanceFactor(float factor) override;
    void sndSetDopplerFactor(float factor) override;
    void sndSetStreamRelativeVolume(int offset) override;
    void sndSetStreamRelativeVolumeLevel(int level) override;
    void sndSetMasterVolume(int volume) override;
    void sndSetMasterVolumeLevel(int level) override;
    int sndGetMasterVolumeLevel() override { return masterLevel; }
    void sndStopAllSounds() override;
    void sndPlaySound(int* handle, int id, int looped) override;
    void sndPlaySound3D(int* handle, int id, const double position[3], int looped) override;
    void sndStopSound(int* handle) override;
    int sndIsSoundPlaying(int handle) override;
    void sndSetSoundVolume(int handle, int volume) override;
    void sndSetSoundVolumeLevel(int handle, int level) override;
    void sndSetSoundDopplerVelocity(int handle, const float velocity[3]) override;
    void sndSetSoundConeDirection(int handle, const float direction[3]) override;
    void sndSetSoundFrequency(int handle, float factor) override;
    void sndResetListener() override;
    void sndSetListenerPosition(const double position[3]) override;
    void sndSetListenerVelocity(const float velocity[3]) override;
    void sndSetListenerOrientation(const float matrix[9]) override;
    void sndUpdate() override;
    int sndIsStreamPlaying() override { return streamPlaying; }
    int sndPlayStream(const char* file, int looped) override;
    void sndStopStream() override;
    void sndSetStreamVolume(int volume) override;
    void sndSetStreamVolumeLevel(int level) override;

    // Lines of the calls whose name starts with the prefix ("" for all), in order.
    std::vector<std::string> callsOf(const std::string& prefix) const;

    std::vector<std::string> calls;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    std::vector<std::string> types;    // names by id
    std::map<int, float> ranges;       // sndGetSoundTypeRange by id; 10 for the others
    std::vector<std::string> streams;  // every file sndPlayStream started
    std::vector<int> playing;          // valid handles
    int streamPlaying = 0;             // set back to 0 by a test to end the stream
    int masterLevel = 100;
    int updates = 0;

private:
    void call(const std::string& line) {
        if (journal != nullptr) journal->emplace_back(line);
        calls.emplace_back(line);
    }
    int nextHandle_ = 1;
};

}  // namespace testkit
