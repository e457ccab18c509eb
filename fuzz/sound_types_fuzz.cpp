// Sound lists and sound INIs (devices/Audiodev/sound_types.cpp): the sound manager, started on a
// headless window whose audio goes to a recording output, loads the list, creates a type from its own
// INI, one from the list's INI object and one from another type, plays every type in 2-D and 3-D over
// a few mixed frames, releases the types and frees them. The scratch folder holds three small waves.
// What must hold: pools within the channel limit, no more buffers than the pool, the free place within
// the pool, and every channel on a type of the list.
#include <string>

#include "devices/Audiodev/sound_manager.h"
#include "fuzz/fuzz_target.h"
#include "platform/ad8/recording_output.h"
#include "platform/win/headless_window.h"
#include "support/ini_file.h"

namespace {

void put16(std::string& s, uint16_t v) { s.append({static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}); }
void put32(std::string& s, uint32_t v) {
    put16(s, static_cast<uint16_t>(v & 0xFFFF));
    put16(s, static_cast<uint16_t>(v >> 16));
}

// A PCM wave of a few hundred frames: a square tone.
std::string wave(uint16_t channels, uint16_t bits, uint32_t rate) {
    const uint32_t frames = 400;
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    std::string samples;
    for (uint32_t i = 0; i < frames * channels; ++i) {
        const bool high = (i / channels / 20) % 2 != 0;
        if (bits == 8)
            samples.push_back(static_cast<char>(high ? 200 : 56));
        else
            put16(samples, static_cast<uint16_t>(high ? 12000 : -12000));
    }
    std::string s = "RIFF";
    put32(s, static_cast<uint32_t>(36 + samples.size()));
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, channels);
    put32(s, rate);
    put32(s, rate * block);
    put16(s, block);
    put16(s, bits);
    s += "data";
    put32(s, static_cast<uint32_t>(samples.size()));
    return s + samples;
}

struct Sound {
    Sound() {
        window.setAudioOutput(&output);
        fuzz::fuzzCheck(snd.start(&window) == 1, "the sound manager does not start");
        fuzz::writeScratchFile("Jet.wav", wave(1, 16, 22050));
        fuzz::writeScratchFile("Gun.wav", wave(2, 8, 11025));
        fuzz::writeScratchFile("Tone.wav", wave(1, 16, 44100));
    }
    plat::ad8::RecordingOutput output;
    plat::win::HeadlessWindow window;
    audiodev::SoundManager snd;
};

void checkTypes(const audiodev::SoundManager& snd, int count) {
    for (int id = 0; id < count; ++id) {
        const audiodev::SoundType* t = snd.soundType(id);
        if (t == nullptr) continue;
        fuzz::fuzzCheck(t->numBuffers >= 0 && t->numBuffers <= audiodev::kMaxChannels,
                        "a pool over the channels");
        fuzz::fuzzCheck(t->buffersCreated >= 0 && t->buffersCreated <= t->numBuffers,
                        "more buffers than the pool");
        fuzz::fuzzCheck(t->nextFree >= 0 && t->nextFree <= t->buffersCreated, "a free place off the pool");
        fuzz::fuzzCheck(t->priority >= audiodev::kPriorityLow && t->priority <= audiodev::kPriorityHigh,
                        "a priority of no kind");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    static Sound* sound = new Sound;  // one manager for the run, as the game keeps one
    audiodev::SoundManager& snd = sound->snd;
    const auto parts = fuzz::splitParts({reinterpret_cast<const char*>(data), size}, 2);
    fuzz::writeScratchFile("SoundList.ini", parts[0]);
    fuzz::writeScratchFile("Tone.INI", parts.size() > 1 ? parts[1] : std::string_view());

    snd.sndSetSoundFolder(".\\");
    snd.sndLoadSoundList("SoundList.ini");
    int own = -1, fromList = -1, copied = -1;
    snd.sndCreateSoundType(&own, "Tone");
    {
        IniFile list("SoundList.ini", 0, 0, kIniReadReserve);
        snd.sndCreateSoundTypeEx(&fromList, "Jet", &list);
    }
    snd.sndCreateSoundTypeFrom(&copied, "Gun", own);
    int types = 0;
    while (types < 64 && snd.soundType(types) != nullptr) ++types;
    checkTypes(snd, types);

    const double listener[3] = {0, 0, 0};
    snd.sndSetListenerPosition(listener);
    for (int id = 0; id < types; ++id) {
        int handle = -1, handle3D = -1;
        const double at[3] = {30.0 * id, 10.0, -20.0 * id};
        snd.sndPlaySound(&handle, id, snd.sndIsSoundTypeLooped(id));
        snd.sndPlaySound3D(&handle3D, id, at, 0);
        snd.sndSetSoundFrequency(handle, 1.5f);
    }
    for (int frame = 0; frame < 3; ++frame) {
        snd.sndUpdate();
        sound->output.advanceMs(10);
    }
    for (int c = 0; c < snd.channelCount(); ++c) {
        const audiodev::Channel* channel = snd.channel(c);
        if (channel == nullptr || !channel->inUse) continue;
        bool known = false;
        for (int id = 0; id < types; ++id) known = known || snd.soundType(id) == channel->type;
        fuzz::fuzzCheck(known, "a channel plays no type of the list");
    }
    checkTypes(snd, types);
    snd.sndStopAllSounds();
    for (int id : {own, fromList, copied}) snd.sndReleaseSoundType(&id);
    snd.sndFreeAllSoundTypes();
    sound->output.clear();
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::string cut(fuzz::kPartSeparator);
    seeds.emplace_back("SoundList.ini", fuzz::sourceFile("data/game/Sounds/SoundList.ini") + cut +
                                            "[Tone]\r\nPriority=NORMAL\r\nNumBuffers=3\r\n3DSound=FALSE\r\n");
    seeds.emplace_back("small.ini", "[SoundList]\nSoundFile001=Jet\nSoundFile002=Gun\nSoundFile003=Missing\n"
                                    "[Jet]\nNumBuffers=300\n3DSound=TRUE\nMaxDist=0\nMinDist=-5\n"
                                    "InsideConeAngle=-90\nOutsideConeAngle=720\nConeOutsideVolume=-40\n"
                                    "[Gun]\nLooped=TRUE\nNumBuffers=0\nFrequencyControl=FALSE\n" +
                                        cut + "[Tone]\nPriority=HIGH\nDopplerEffect=TRUE\nMaxDist=1e30\n");
}
