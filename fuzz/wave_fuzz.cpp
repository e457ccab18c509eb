// Wave files (.wav) through the RIFF layer: opened and streamed a block at a time as the sound
// stream does, and loaded whole as sound types are; what is read never exceeds what the file holds.
#include <cstring>
#include <string>

#include "devices/Audiodev/wave_reader.h"
#include "fuzz/fuzz_target.h"
#include "platform/ad8/wav_writer.h"
#include "support/module_globals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    fuzz::writeScratchFile("Fuzz.wav", std::string_view(reinterpret_cast<const char*>(data), size));
    {
        // The inner scope destroys the reader before waveLoadFile opens the same file again.
        audiodev::WaveReader reader;
        if (reader.open("Fuzz.wav") && reader.seekData()) {
            uint8_t block[4096];
            uint64_t total = 0;
            // The loop ends at the first result of zero or less, so an error return is never added
            // to the total.
            for (int32_t got; (got = reader.read(sizeof block, block)) > 0;)
                total += static_cast<uint64_t>(got);
            // The data size can come from a header that claims too much, so the total is also held
            // against the real length of the input.
            fuzz::fuzzCheck(total <= reader.dataSize() && total <= size, "more samples than the file holds");
            // Seeks back after the data has been read through, then asks for 7 bytes, which is no
            // whole number of 4-byte stereo 16-bit frames.
            reader.seekData();
            reader.read(7, block);
        }
    }
    // Null and zero to begin with, so a load that fails before setting them leaves no stray
    // pointer for the modFree calls below, which run whatever the result.
    plat::ad8::WaveFormat* format = nullptr;
    uint8_t* samples = nullptr;
    uint32_t bytes = 0;
    if (audiodev::waveLoadFile("Fuzz.wav", &format, &samples, &bytes))
        fuzz::fuzzCheck(format != nullptr && bytes <= size, "a loaded file holds more than its bytes");
    modFree(format);
    modFree(samples);
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    struct Kind {
        const char* name;
        uint16_t channels, bits;
        uint32_t rate, bytes;
    } kinds[] = {
        {"mono8.wav", 1, 8, 11025, 21}, {"stereo16.wav", 2, 16, 22050, 64}, {"empty.wav", 1, 16, 44100, 0}};
    for (const Kind& k : kinds) {
        plat::ad8::WaveFormat f;
        f.channels = k.channels;
        f.bitsPerSample = k.bits;
        f.samplesPerSec = k.rate;
        // For stereo16.wav this gives 2 * 16 / 8 = 4 bytes a frame, and 22050 * 4 = 88200 bytes a
        // second.
        f.blockAlign = static_cast<uint16_t>(k.channels * k.bits / 8);
        f.avgBytesPerSec = k.rate * f.blockAlign;
        std::string file(plat::ad8::kWavHeaderSize, '\0');
        plat::ad8::encodeWavHeader(f, k.bytes, reinterpret_cast<uint8_t*>(file.data()));
        for (uint32_t i = 0; i < k.bytes; ++i) file += static_cast<char>(i * 13);
        // RIFF chunks are padded to an even length: the 21 bytes of mono8.wav get one zero more,
        // which the size in the header leaves out.
        if (k.bytes & 1) file += '\0';
        seeds.emplace_back(k.name, file);
    }
}
