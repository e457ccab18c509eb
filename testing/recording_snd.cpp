/*
 * Stands in for the sound system by logging commands as text lines and keeping just enough state
 * to answer queries. A sound type's id is its index in the list of names, and a sound counts as
 * playing while its handle is in the playing list, until it is stopped. Sounds do not finish by
 * themselves here, and the stream has its own flag apart from that list. Queries leave no line, so
 * the log holds commands alone.
 */
#include "testing/recording_snd.h"

#include <algorithm>
#include <cstdio>

#include "testing/call_text.h"

namespace testkit {

namespace {

// Writes three components with commas and no spaces, so a vector stays one word in a line.
std::string triple(const double* v) {
    return v ? callNumber(v[0]) + "," + callNumber(v[1]) + "," + callNumber(v[2]) : "(null)";
}

std::string triple(const float* v) {
    return v ? callNumber(v[0]) + "," + callNumber(v[1]) + "," + callNumber(v[2]) : "(null)";
}

}  // namespace

int RecordingSnd::sndSetSoundFolder(const char* folder) {
    call("sndSetSoundFolder " + callText(folder));
    return 1;
}

int RecordingSnd::sndLoadSoundList(const char* file) {
    call("sndLoadSoundList " + callText(file));
    return 1;
}

int RecordingSnd::sndCreateSoundType(int* id, const char* name) {
    call("sndCreateSoundType " + callText(name));
    const int found = sndFindSoundType(name);
    // A known name gets its existing id, so creating "a", "b", "a" yields 0, 1, 0 on an empty
    // list.
    if (found >= 0) {
        *id = found;
    } else {
        types.push_back(callText(name));
        *id = static_cast<int>(types.size()) - 1;
    }
    return 1;
}

int RecordingSnd::sndCreateSoundTypeEx(int* id, const char* name, IniFile*) {
    const int r = sndCreateSoundType(id, name);
    // Replaces the line the inner call just logged, so one line remains, under this name. This
    // relies on sndCreateSoundType() logging exactly once; sndCreateSoundTypeFrom() does the same.
    calls.back() = "sndCreateSoundTypeEx " + callText(name);
    return r;
}

int RecordingSnd::sndCreateSoundTypeFrom(int* id, const char* name, int baseId) {
    const int r = sndCreateSoundType(id, name);
    calls.back() = "sndCreateSoundTypeFrom " + callText(name) + " " + std::to_string(baseId);
    return r;
}

void RecordingSnd::sndReleaseSoundType(int* id) {
    call("sndReleaseSoundType " + std::to_string(id ? *id : -1));
    // Resets the caller's id but leaves the name listed, since erasing it would shift the ids of
    // later types. Creating the name again returns the same id.
    if (id) *id = -1;
}

void RecordingSnd::sndFreeAllSoundTypes() {
    call("sndFreeAllSoundTypes");
    // Numbering restarts at 0, so ids from before this call may come to mean other names.
    types.clear();
}

// Compares in the callText() form in which names are stored; both sides must use it. It must not
// log, or the calls that rewrite calls.back() would replace the wrong line.
int RecordingSnd::sndFindSoundType(const char* name) {
    auto it = std::find(types.begin(), types.end(), callText(name));
    return it == types.end() ? -1 : static_cast<int>(it - types.begin());
}

int RecordingSnd::sndIsSoundType3D(int) { return 1; }
int RecordingSnd::sndIsSoundTypeLooped(int) { return 0; }
float RecordingSnd::sndGetSoundTypeRange(int id) {
    // Uses find() so that asking for an id without a set range adds no entry; such an id gets 10.
    const auto it = ranges.find(id);
    return it != ranges.end() ? it->second : 10.0f;
}

void RecordingSnd::sndSetOutputFormat(int bits, int rate) {
    call("sndSetOutputFormat " + std::to_string(bits) + " " + std::to_string(rate));
}
void RecordingSnd::sndSetNumChannels(int count) { call("sndSetNumChannels " + std::to_string(count)); }
void RecordingSnd::sndSetRolloffFactor(float f) { call("sndSetRolloffFactor " + callNumber(f)); }
void RecordingSnd::sndSetDistanceFactor(float f) { call("sndSetDistanceFactor " + callNumber(f)); }
void RecordingSnd::sndSetDopplerFactor(float f) { call("sndSetDopplerFactor " + callNumber(f)); }
void RecordingSnd::sndSetStreamRelativeVolume(int v) {
    call("sndSetStreamRelativeVolume " + std::to_string(v));
}
void RecordingSnd::sndSetStreamRelativeVolumeLevel(int l) {
    call("sndSetStreamRelativeVolumeLevel " + std::to_string(l));
}
void RecordingSnd::sndSetMasterVolume(int v) { call("sndSetMasterVolume " + std::to_string(v)); }
void RecordingSnd::sndSetMasterVolumeLevel(int l) {
    call("sndSetMasterVolumeLevel " + std::to_string(l));
    masterLevel = l;
}

void RecordingSnd::sndStopAllSounds() {
    call("sndStopAllSounds");
    // Callers' handles keep their numbers but no longer count as playing, so the next play through
    // one gets a new handle.
    playing.clear();
}

void RecordingSnd::sndPlaySound(int* handle, int id, int looped) {
    // Logged before the check, so a repeated play adds a line though the running sound and its
    // handle are kept. The handle is read on entry and must be initialised, for example to -1.
    call("sndPlaySound " + std::to_string(id) + " " + std::to_string(looped));
    if (handle == nullptr || sndIsSoundPlaying(*handle)) return;
    *handle = nextHandle_++;
    playing.push_back(*handle);
}

void RecordingSnd::sndPlaySound3D(int* handle, int id, const double position[3], int looped) {
    call("sndPlaySound3D " + std::to_string(id) + " " + triple(position) + " " + std::to_string(looped));
    if (handle == nullptr || sndIsSoundPlaying(*handle)) return;
    *handle = nextHandle_++;
    playing.push_back(*handle);
}

void RecordingSnd::sndStopSound(int* handle) {
    // Logged first, while the handle still has its old number.
    call("sndStopSound " + std::to_string(handle ? *handle : -1));
    if (handle == nullptr) return;
    playing.erase(std::remove(playing.begin(), playing.end(), *handle), playing.end());
    *handle = -1;
}

int RecordingSnd::sndIsSoundPlaying(int handle) {
    return handle >= 0 && std::find(playing.begin(), playing.end(), handle) != playing.end();
}

void RecordingSnd::sndSetSoundVolume(int h, int v) {
    call("sndSetSoundVolume " + std::to_string(h) + " " + std::to_string(v));
}
void RecordingSnd::sndSetSoundVolumeLevel(int h, int l) {
    call("sndSetSoundVolumeLevel " + std::to_string(h) + " " + std::to_string(l));
}
void RecordingSnd::sndSetSoundDopplerVelocity(int h, const float v[3]) {
    call("sndSetSoundDopplerVelocity " + std::to_string(h) + " " + triple(v));
}
void RecordingSnd::sndSetSoundConeDirection(int h, const float v[3]) {
    call("sndSetSoundConeDirection " + std::to_string(h) + " " + triple(v));
}
void RecordingSnd::sndSetSoundFrequency(int h, float f) {
    call("sndSetSoundFrequency " + std::to_string(h) + " " + callNumber(f));
}
void RecordingSnd::sndResetListener() { call("sndResetListener"); }
void RecordingSnd::sndSetListenerPosition(const double p[3]) { call("sndSetListenerPosition " + triple(p)); }
void RecordingSnd::sndSetListenerVelocity(const float v[3]) { call("sndSetListenerVelocity " + triple(v)); }
void RecordingSnd::sndSetListenerOrientation(const float m[9]) {
    // Writes elements 3 to 5 and 6 to 8 of the matrix; the first three are left out of the line.
    call("sndSetListenerOrientation " + (m ? triple(m + 3) + " " + triple(m + 6) : std::string("(null)")));
}

void RecordingSnd::sndUpdate() {
    ++updates;  // every frame: counted, not written down
}

int RecordingSnd::sndPlayStream(const char* file, int looped) {
    call("sndPlayStream " + callText(file) + " " + std::to_string(looped));
    // Keeps every file started, in order, while streamPlaying just tells whether a stream is on.
    streams.push_back(callText(file));
    streamPlaying = 1;
    return 1;
}

void RecordingSnd::sndStopStream() {
    call("sndStopStream");
    streamPlaying = 0;
}

void RecordingSnd::sndSetStreamVolume(int v) { call("sndSetStreamVolume " + std::to_string(v)); }
void RecordingSnd::sndSetStreamVolumeLevel(int l) { call("sndSetStreamVolumeLevel " + std::to_string(l)); }

// A prefix test: "sndCreateSoundType" also returns the Ex and From lines, while a trailing space
// limits it to the plain call.
std::vector<std::string> RecordingSnd::callsOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

}  // namespace testkit
