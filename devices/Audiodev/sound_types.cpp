// Sound types: the sound list, creation (from the type's own INI file, a caller's INI object or
// another type), the buffer pools, release and look-ups.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devices/Audiodev/sound_manager.h"
#include "devices/Audiodev/wave_reader.h"
#include "support/ini_file.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace audiodev {

using namespace plat::ad8;

namespace {

constexpr int kPathSize = 260;

// The section of a sound's keys: its file name without folder and extension.
void sectionOf(const char* path, char* out, int size) {
    char file[kPathSize];
    // For "Sounds\Horn.wav" this step leaves "Horn.wav" and the next one "Horn".
    pathGetFileName(path, file, sizeof file);
    pathGetBaseName(file, out, size);
}

}  // namespace

// A released type still yields a pointer here, because its entry stays in the list. Code that
// needs a live type must also check that file is not null.
SoundType* SoundManager::typeAt(int id) const { return static_cast<SoundType*>(types_.item(id)); }

const SoundType* SoundManager::soundType(int id) const { return typeAt(id); }

// Released entries have no file and are skipped, so creating their path again makes a new type
// with a new id. If the list holds a path twice, the lowest id wins.
int SoundManager::findByPath(const char* path) const {
    for (int32_t i = 0; i < types_.count(); ++i) {
        const SoundType* t = typeAt(i);
        if (t != nullptr && t->file != nullptr && strEqual(t->file, path, 0)) return i;
    }
    return -1;
}

// Returns a type with one reference and no buffers, owned by the caller until appendType() takes
// it. The defaults set here matter for 2-D types, since readTypeKeys() reads distances and cone
// angles for 3-D types only.
SoundType* SoundManager::newType(const char* path) {
    auto* t = static_cast<SoundType*>(modAlloc(sizeof(SoundType)));
    if (t == nullptr) return nullptr;
    std::memset(t, 0, sizeof *t);
    t->file = strDuplicate(path);
    if (t->file == nullptr) {
        modFree(t);
        return nullptr;
    }
    t->numBuffers = 1;
    t->maxDistance = 10.0f;
    t->insideConeAngle = 360;
    t->outsideConeAngle = 360;
    t->frequencyControl = 1;
    t->baseFrequency = -1.0f;
    t->refCount = 1;
    return t;
}

// default3D decides what a sound without a "3DSound" key becomes: 3-D when it is created from its
// own INI file, 2-D when the settings come from a sound list or a caller's INI object.
void SoundManager::readTypeKeys(IniFile& ini, const char* path, int default3D, SoundType& t) {
    char section[kPathSize];
    sectionOf(path, section, sizeof section);
    char text[32];
    ini.iniGetString(section, "Priority", "LOW", text, sizeof text);
    // Any other text, like a missing key, counts as low priority.
    t.priority = strEqual(text, "HIGH", 0)     ? kPriorityHigh
                 : strEqual(text, "NORMAL", 0) ? kPriorityNormal
                                               : kPriorityLow;
    const bool looped = ini.iniGetBool(section, "Looped", 0) != 0;
    // More copies than channels can never play at once: the pool is held to the channel limit.
    t.numBuffers = std::clamp(ini.iniGetInt(section, "NumBuffers", 1), 0, kMaxChannels);
    t.is3D = ini.iniGetBool(section, "3DSound", default3D) != 0;
    t.playFlags = looped ? kPlayLooping : 0;
    if (t.is3D) {
        t.playFlags |= kPlayTerminateByDistance;
        t.doppler = ini.iniGetBool(section, "DopplerEffect", 0) != 0;
        t.maxDistance = ini.iniGetFloat(section, "MaxDist", 10.0f);
        t.minDistance = ini.iniGetFloat(section, "MinDist", 0.0f);
        t.insideConeAngle = ini.iniGetInt(section, "InsideConeAngle", 360);
        t.outsideConeAngle = ini.iniGetInt(section, "OutsideConeAngle", 360);
        t.coneOutsideVolume = levels_.levelToVolume(ini.iniGetInt(section, "ConeOutsideVolume", 100));
    }
    t.frequencyControl = ini.iniGetBool(section, "FrequencyControl", 1) != 0;
    // Squared like Channel::distanceSq, so the two can be compared without a square root. The
    // default distance of 10 gives 100.
    t.maxDistanceSq = t.maxDistance * t.maxDistance;
}

// Loads the wave file into one buffer and duplicates that for the rest of the pool, so the file is
// read once however many copies there are. Failures are only logged: the type then has no pool,
// but its creation still succeeds and it gets an id, and takeBuffer() finds nothing to hand out.
void SoundManager::createBuffers(SoundType& t) {
    WaveFormat* format = nullptr;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!waveLoadFile(t.file, &format, &data, &size)) {
        dbgPrint("Unable to load sound .wav file %s", logText(t.file));
        return;
    }
    BufferDesc desc;
    desc.bytes = size;
    desc.format = format;
    if (t.is3D) {
        desc.flags = kBufCtrl3D | kBufCtrlVolume | kBufMute3DAtMaxDistance | kBufLocDefer;
        desc.algorithm = kAlgorithmNoVirtualization;
    } else {
        desc.flags = kBufCtrlVolume | kBufLocSoftware;
    }
    if (t.frequencyControl) desc.flags |= kBufCtrlFrequency;
    Buffer* first = nullptr;
    Result r = audio_->createBuffer(desc, &first);
    if (failed(r)) {
        dbgPrint("Unable to create Audiodev buffer! <HRRESULT: %d>", r);
    } else {
        void* p = nullptr;
        uint32_t n = 0;
        r = first->lock(0, size, &p, &n, nullptr, nullptr, kLockEntireBuffer);
        if (failed(r)) {
            dbgPrint("Unable to lock Audiodev buffer! <HRRESULT: %d>", r);
        } else {
            std::memcpy(p, data, n);
            first->unlock(p, n, nullptr, 0);
        }
    }
    // The samples were copied into the buffer above, so the loaded wave memory is released here on
    // success and failure alike.
    modFree(format);
    if (data != nullptr) modFree(data);
    // r holds the result of the last step tried. first is set only if the buffer was made and the
    // lock then failed.
    if (failed(r)) {
        if (first) first->release();
        return;
    }

    // A count of 0 is allowed by readTypeKeys() and ends like a failed allocation: no pool, and
    // the first buffer is released.
    const size_t count = t.numBuffers > 0 ? static_cast<size_t>(t.numBuffers) : 0;
    t.pool =
        count > 0 ? static_cast<SoundBufferRecord*>(modAlloc(count * sizeof(SoundBufferRecord))) : nullptr;
    if (t.pool == nullptr) {
        dbgPrint("Unable to allocate sound buffer interface!");
        first->release();
        return;
    }
    std::memset(t.pool, 0, count * sizeof(SoundBufferRecord));
    t.buffersCreated = 0;
    bool ok = true;
    for (size_t i = 0; i < count && ok; ++i) {
        SoundBufferRecord& rec = t.pool[i];
        rec.index = static_cast<int32_t>(i);
        if (i == 0) {
            rec.buffer = first;
        } else {
            r = audio_->duplicateBuffer(first, &rec.buffer);
            if (failed(r)) {
                dbgPrint("Unable to duplicate Audiodev Interface! <HRRESULT: %d>", r);
                ok = false;
                break;
            }
        }
        // Counted before the 3-D interface is requested, so that freeBuffers() also releases this
        // buffer if the request fails. If duplication fails at i = 2, the count is still 2 and
        // only records 0 and 1 are released.
        t.buffersCreated = static_cast<int32_t>(i + 1);
        if (t.is3D) {
            r = rec.buffer->get3D(&rec.buffer3D);
            if (failed(r)) {
                dbgPrint("Unable to obtain Audiodev3D Interface! <HRRESULT: %d>", r);
                ok = false;
                break;
            }
            // Distances the sound layer refuses (0 or less) leave its defaults.
            rec.buffer3D->setMaxDistance(t.maxDistance, kApplyImmediate);
            rec.buffer3D->setMinDistance(t.minDistance, kApplyImmediate);
            rec.buffer3D->setConeAngles(static_cast<uint32_t>(t.insideConeAngle),
                                        static_cast<uint32_t>(t.outsideConeAngle), kApplyImmediate);
            rec.buffer3D->setConeOutsideVolume(t.coneOutsideVolume, kApplyImmediate);
        }
        // Read once, from the first buffer that answers, because the value is no longer negative
        // after that. Without frequency control it stays -1.
        if (t.frequencyControl && t.baseFrequency < 0) {
            uint32_t hz = 0;
            if (!failed(rec.buffer->getFrequency(&hz))) t.baseFrequency = static_cast<float>(hz);
        }
    }
    // The pool is all or nothing: one failed copy discards those already made.
    if (!ok) {
        freeBuffers(t);
        return;
    }
    t.nextFree = 0;
}

// Channels hold pointers to these records, so any channel playing the type must be stopped first.
// The counters end at 0, which makes takeBuffer() refuse the type. Calling it for a type without a
// pool is harmless.
void SoundManager::freeBuffers(SoundType& t) {
    for (int32_t i = 0; t.pool != nullptr && i < t.buffersCreated; ++i) {
        SoundBufferRecord& rec = t.pool[i];
        if (rec.buffer3D) rec.buffer3D->release();
        if (rec.buffer) {
            rec.buffer->stop();
            rec.buffer->release();
        }
        rec.buffer3D = nullptr;
        rec.buffer = nullptr;
    }
    if (t.pool != nullptr) modFree(t.pool);
    t.pool = nullptr;
    t.buffersCreated = 0;
    t.nextFree = 0;
}

// Frees the type itself but leaves its pointer in types_. Callers either clear the list afterwards
// or pass a type that was never added.
void SoundManager::freeType(SoundType* t) {
    if (t == nullptr) return;
    // Channels still playing the type stop first: their buffers are about to go.
    for (int32_t i = 0; i < channelCount_; ++i)
        if (channels_[i].inUse && channels_[i].type == t) stopChannel(channels_[i]);
    freeBuffers(*t);
    strFree(&t->file);
    modFree(t);
}

int SoundManager::appendType(SoundType* t) {
    // On failure the type still belongs to the caller, who must free it.
    if (!types_.arrPush(t)) return -1;
    return types_.count() - 1;
}

// A path that is already known only gains a reference: setUp is not called and the existing
// settings stay. Two creations of the same name therefore need two releases before the buffers go.
// For a new type setUp fills in the settings, on which createBuffers() depends, and a false result
// abandons the type. The lock is held throughout, so the search and the append form one step.
template <typename SetUp>
int SoundManager::createType(int* id, const char* name, SetUp&& setUp) {
    if (id == nullptr) return 0;
    LockScope lock(lock_);
    char path[kPathSize];
    pathMakeFileName(soundFolder_ ? soundFolder_ : ".\\", name, "wav", path, sizeof path);
    const int existing = strIsEmpty(path) ? -1 : findByPath(path);
    if (existing >= 0) {
        ++typeAt(existing)->refCount;
        *id = existing;
        return 1;
    }
    SoundType* t = strIsEmpty(path) ? nullptr : newType(path);
    if (t != nullptr && setUp(*t)) {
        createBuffers(*t);
        *id = appendType(t);
        if (*id >= 0) return 1;
    }
    // Reached when setUp refused or the list took no more entries, so the type is in no list and
    // can be freed outright.
    if (t != nullptr) freeType(t);
    dbgPrint("Unable to create new sound type %s!", logText(name));
    *id = -1;
    return 0;
}

int SoundManager::sndCreateSoundType(int* id, const char* name) {
    if (!initialized_) return 0;
    return createType(id, name, [this](SoundType& t) {
        char ini[kPathSize];
        // The settings file lies beside the sound: "Horn.wav" has "Horn.INI", with its keys in
        // section "Horn".
        pathReplaceExtension(t.file, "INI", ini, sizeof ini);
        // The sound's own settings file is optional: without it the keys take their defaults, and
        // nothing is opened (the file manager would log every missing file).
        IniFile file(ini, 0, fileExists(ini, 0) ? 0 : 1, kIniReadReserve);
        readTypeKeys(file, t.file, 1, t);
        return true;
    });
}

int SoundManager::sndCreateSoundTypeEx(int* id, const char* name, IniFile* ini) {
    if (!initialized_) return 0;
    return createType(id, name, [this, ini](SoundType& t) {
        // Checked for new types only. A name that already exists succeeds even without an INI
        // object, since this function is not run for it.
        if (ini == nullptr) return false;
        readTypeKeys(*ini, t.file, 0, t);
        return true;
    });
}

int SoundManager::sndCreateSoundTypeFrom(int* id, const char* name, int baseId) {
    if (!initialized_) return 0;
    if (id == nullptr) return 0;
    {
        LockScope lock(lock_);
        // Tests only that the entry exists. A released type can still be a base, because its
        // settings outlive its buffers and file name.
        if (typeAt(baseId) == nullptr) {
            dbgPrint("Unable to create new sound type %s, base Sound Type ID %d not found!", logText(name),
                     baseId);
            *id = -1;
            return 0;
        }
    }
    return createType(id, name, [this, baseId](SoundType& t) {
        // Copies settings, not state. The new type keeps its own path and reference count, gets
        // its own pool, and reads its base frequency from its own buffer.
        const SoundType& base = *typeAt(baseId);
        t.priority = base.priority;
        t.numBuffers = base.numBuffers;
        t.playFlags = base.playFlags;
        t.is3D = base.is3D;
        t.maxDistance = base.maxDistance;
        t.minDistance = base.minDistance;
        t.insideConeAngle = base.insideConeAngle;
        t.outsideConeAngle = base.outsideConeAngle;
        t.coneOutsideVolume = base.coneOutsideVolume;
        t.doppler = base.doppler;
        t.frequencyControl = base.frequencyControl;
        t.maxDistanceSq = base.maxDistanceSq;
        return true;
    });
}

// Reads the keys SoundFile001, SoundFile002 and so on, as many as the section has keys. Each
// sound's settings come from a section of the same file named after the sound. An entry that
// cannot be added is logged and skipped and the result is still 1, so ids need not match the
// numbers in the list.
int SoundManager::sndLoadSoundList(const char* file) {
    if (!initialized_) return 0;
    LockScope lock(lock_);
    if (strIsEmpty(file) || !fileExists(file, 0)) {
        dbgPrint("...Sound Type List %s not found!", logText(file));
        return 0;
    }
    IniFile list(file, 0, 0, kIniReadReserve);
    const int keys = list.iniGetKeyCount("SoundList");
    for (int i = 1; i <= keys; ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "SoundFile%03d", i);
        char name[kPathSize];
        list.iniGetString("SoundList", key, "", name, sizeof name);
        char path[kPathSize];
        pathMakeFileName(soundFolder_ ? soundFolder_ : ".\\", name, "wav", path, sizeof path);
        SoundType* t = newType(strIsEmpty(path) ? name : path);
        if (t == nullptr) {
            dbgPrint("...error while loading Sound Type %d (%s)!", i, name);
            continue;
        }
        readTypeKeys(list, t->file, 0, *t);
        createBuffers(*t);
        if (appendType(t) < 0) {
            dbgPrint("...error while loading Sound Type %d (%s)!", i, name);
            freeType(t);
        }
    }
    return 1;
}

void SoundManager::sndReleaseSoundType(int* id) {
    if (!initialized_ || id == nullptr) return;
    LockScope lock(lock_);
    SoundType* t = typeAt(*id);
    // The check on file keeps a second release of an emptied entry from touching the count again.
    if (t != nullptr && t->file != nullptr && --t->refCount <= 0) {
        // Stopped while their buffer records still exist, as in freeType().
        for (int32_t i = 0; i < channelCount_; ++i)
            if (channels_[i].inUse && channels_[i].type == t) stopChannel(channels_[i]);
        freeBuffers(*t);
        strFree(&t->file);  // the entry stays, empty: ids never move
    }
    *id = -1;
}

void SoundManager::sndFreeAllSoundTypes() {
    if (!initialized_) return;
    LockScope lock(lock_);
    for (int32_t i = 0; i < types_.count(); ++i) freeType(typeAt(i));
    // The entries point to freed types by now. Ids start again from 0, so those handed out earlier
    // no longer name the same sounds.
    types_.arrClear();
}

int SoundManager::sndFindSoundType(const char* name) {
    if (!initialized_ || strIsEmpty(name)) return -1;
    char path[kPathSize];
    pathMakeFileName(soundFolder_ ? soundFolder_ : ".\\", name, "wav", path, sizeof path);
    return findByPath(path);
}

int SoundManager::sndIsSoundType3D(int id) {
    if (!initialized_) return 0;
    const SoundType* t = typeAt(id);
    // A released type still answers from the settings left in its entry.
    return t ? t->is3D : 0;
}

int SoundManager::sndIsSoundTypeLooped(int id) {
    if (!initialized_) return 0;
    const SoundType* t = typeAt(id);
    return t && (t->playFlags & kPlayLooping) ? 1 : 0;
}

float SoundManager::sndGetSoundTypeRange(int id) {
    if (!initialized_) return 0.0f;
    const SoundType* t = typeAt(id);
    // For a 2-D type set up from keys this is the default of 10 from newType().
    return t ? t->maxDistance : 0.0f;
}

// --- Buffer pools ---

SoundBufferRecord* SoundManager::takeBuffer(SoundType& t, int want3D) {
    // The reverse is allowed: a 3-D type may be played without a position.
    if (want3D && !t.is3D) {
        dbgPrint("Unable to play 2D sound in 3D!");
        return nullptr;
    }
    // nextFree is the lowest free record, and every record below it is in use. It equals
    // buffersCreated when the pool is exhausted.
    if (t.pool == nullptr || t.nextFree >= t.buffersCreated) return nullptr;
    SoundBufferRecord* rec = &t.pool[t.nextFree];
    rec->inUse = 1;
    // With three records, 1 in use and 0 just given back, record 0 is taken, the search passes 1
    // and nextFree becomes 2.
    int32_t next = t.nextFree + 1;
    while (next < t.buffersCreated && t.pool[next].inUse) ++next;
    t.nextFree = next;
    return rec;
}

void SoundManager::giveBack(SoundType& t, SoundBufferRecord* rec) {
    // Refuses a record that lies outside the current pool, for example one left from a pool that
    // has been freed.
    if (t.pool == nullptr || rec < t.pool || rec >= t.pool + t.buffersCreated) {
        dbgPrint("Invalid Sound Interface!");
        return;
    }
    rec->inUse = 0;
    // Lowered only, which keeps it at the lowest free record: giving back 0 while it is 2 makes it
    // 0, giving back 2 while it is 1 changes nothing.
    if (rec->index < t.nextFree) t.nextFree = rec->index;
}

}  // namespace audiodev
