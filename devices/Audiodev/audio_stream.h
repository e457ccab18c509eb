// The audio stream: one long ".wav" at a time (music, briefings, speech) played without loading it
// whole. The file is read in blocks of 3/16 s into a looping buffer of 16 blocks; position
// notifications at the end of each block and at the stop wake a thread of the stream's own, which
// refills the block just played (under the sound manager's lock, then the stream's) while the other
// fifteen play, and releases everything once the buffer stops.
#pragma once

#include <atomic>
#include <cstdint>

#include "devices/Audiodev/wave_reader.h"
#include "platform/ad8/audio.h"
#include "support/reentrant_lock.h"

namespace plat::os {
struct Event;
struct Thread;
}  // namespace plat::os

namespace audiodev {

constexpr uint32_t kStreamBlocks = 16;

// The mix's headroom, in hundredths of a decibel: every channel and the stream play this much below
// the volume the sound manager gives them (their own + E). The game's sounds are made near full
// scale, so a loud scene (engines, guns, blasts and the radio at once) would sum past it and the
// output's limiter would bend much of the mix; 6 dB down they sum below full scale and the limiter
// acts on their peaks alone.
constexpr int32_t kMixHeadroom = -600;

// Block alignment x rate x 3 / 16, cut to a multiple of the alignment (0 for a format without
// alignment or rate).
uint32_t streamBlockSize(const plat::ad8::WaveFormat& format);

class AudioStream {
public:
    AudioStream() = default;
    ~AudioStream() { destroy(); }
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Binds the stream to the sound object, the sound manager's lock (held around every handling
    // of a notification) and its effective volume; creates the two events. False on failure.
    bool create(plat::ad8::Audio* audio, ReentrantLock* managerLock, const int32_t* effectiveVolume);
    // Stops the stream and closes the events.
    void destroy();

    int isPlaying() const { return playing_.load(); }
    // Plays a file (looped or once); the same file (letter case ignored) goes on, another one
    // replaces it. 1 while it plays, 0 when it cannot.
    int play(const char* file, int looped);
    // Stops and waits until the thread has released the file and the buffer.
    void stop();
    // The stream's own volume (hundredths of a decibel).
    void setVolume(int32_t volume);
    // Own volume + the manager's effective volume, to the buffer.
    void applyVolume();
    // The thread's work: a block played (stopped 0) or the buffer stopped (stopped 1).
    int handleNotification(int stopped);

    uint32_t blockSize() const { return blockSize_; }
    uint32_t bufferSize() const { return bufferSize_; }

private:
    static uint32_t threadMain(void* self);
    void applyVolumeLocked();
    bool setUpBuffer(const char* file);
    bool setUpNotification();
    bool fillWholeBuffer();
    // Reads up to size bytes of samples, going back to the start of the data for a looped stream;
    // what cannot be read is silence and marks the end. whole: the first fill (its log texts).
    bool fillRegion(uint8_t* out, uint32_t size, bool whole);
    void releaseBuffer();
    // The silent sample byte of the file's format.
    uint8_t silence() const { return reader_.format() && reader_.format()->bitsPerSample == 8 ? 128 : 0; }
    void joinFinishedThread();

    plat::ad8::Audio* audio_ = nullptr;
    ReentrantLock* managerLock_ = nullptr;
    const int32_t* effectiveVolume_ = nullptr;

    std::atomic<int32_t> playing_{0};
    int32_t volume_ = 0;
    int32_t looped_ = 0;
    int32_t endReached_ = 0;
    WaveReader reader_;
    char name_[260] = {};
    uint32_t blockSize_ = 0;
    uint32_t bufferSize_ = 0;
    uint32_t writeOffset_ = 0;
    uint64_t bytesPlayed_ = 0;
    uint32_t lastCursor_ = 0;
    uint64_t stopAfter_ = 0;  // bytes played after which a stream that reached its end stops
    plat::ad8::Buffer* buffer_ = nullptr;
    plat::os::Thread* thread_ = nullptr;    // the running thread
    plat::os::Thread* finished_ = nullptr;  // a thread that released everything, still to be joined
    plat::ad8::PositionNotify notifications_[kStreamBlocks + 1];
    ReentrantLock lock_;

    plat::os::Event* blockEvent_ = nullptr;
    plat::os::Event* stopEvent_ = nullptr;
    std::atomic<int32_t> threadRunning_{0};  // changed by atomic exchange
};

}  // namespace audiodev
