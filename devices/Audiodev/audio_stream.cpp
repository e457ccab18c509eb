/*
 * Plays a wave file through a ring buffer that a thread of its own keeps filled. play() opens the
 * file, creates the buffer, arms the notifications, starts the thread, and then fills and starts
 * the buffer. From then on the thread owns the clean-up: stop() and the natural end both merely
 * stop the buffer, and the stop event makes the thread close the file and release the buffer. The
 * thread takes the manager's lock before lock_, and play(), stop() and destroy() may wait for that
 * thread, so their caller must not hold the manager's lock.
 */
#include "devices/Audiodev/audio_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/os/sync.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace audiodev {

using namespace plat::ad8;

uint32_t streamBlockSize(const WaveFormat& format) {
    const uint64_t align = format.blockAlign;
    if (align == 0 || format.samplesPerSec == 0) return 0;
    // For 16-bit stereo at 44100 Hz the alignment is 4: 4 x 44100 x 3 / 16 = 33075, cut to 33072,
    // so sixteen blocks make 529152 bytes or about three seconds. Rates below 6 give less than one
    // aligned sample and so 0, which setUpBuffer() refuses.
    const uint64_t block = align * format.samplesPerSec * 3 / 16;
    const uint64_t cut = block - block % align;
    return static_cast<uint32_t>(std::min<uint64_t>(cut, 0xFFFFFFFFu));
}

bool AudioStream::create(Audio* audio, ReentrantLock* managerLock, const int32_t* effectiveVolume) {
    audio_ = audio;
    managerLock_ = managerLock;
    effectiveVolume_ = effectiveVolume;
    lock_.init(1);
    blockEvent_ = plat::os::eventCreate(false);
    stopEvent_ = plat::os::eventCreate(false);
    if (blockEvent_ == nullptr || stopEvent_ == nullptr) {
        destroy();
        return false;
    }
    return true;
}

// Can be called again, or after a create() that failed halfway. A null audio_ means there is
// nothing to stop, and also keeps stop() from taking a lock that create() never initialized. The
// thread has to be gone before the events it waits on are destroyed.
void AudioStream::destroy() {
    if (audio_ != nullptr) stop();
    joinFinishedThread();
    if (blockEvent_) plat::os::eventDestroy(blockEvent_);
    if (stopEvent_) plat::os::eventDestroy(stopEvent_);
    blockEvent_ = stopEvent_ = nullptr;
    audio_ = nullptr;
}

void AudioStream::joinFinishedThread() {
    if (finished_ != nullptr) plat::os::threadJoin(finished_);
    finished_ = nullptr;
}

void AudioStream::releaseBuffer() {
    if (buffer_ != nullptr) buffer_->release();
    buffer_ = nullptr;
}

int AudioStream::play(const char* file, int looped) {
    if (audio_ == nullptr || strIsEmpty(file)) return 0;
    if (isPlaying()) {
        if (strEqual(name_, file, 0)) return 1;  // that one goes on
        stop();
    }
    // A stream that ended by itself has left its thread in finished_; it is joined before thread_
    // and the events are used again.
    joinFinishedThread();
    bool started = false;
    {
        LockScope lock(lock_);
        strCopy(name_, file, sizeof name_);
        playing_ = 1;
        if (!setUpBuffer(file)) {
            dbgPrint("Unable to setup stream buffer!");
            reader_.close();
            releaseBuffer();
            playing_ = 0;
            return 0;
        }
        applyVolumeLocked();
        looped_ = looped != 0;
        endReached_ = 0;
        // Up to this point a failure is cleaned up here, since no thread is running yet. Once this
        // has succeeded the thread exists, and later failures must go through stop().
        if (!setUpNotification()) {
            dbgPrint("Unable to setup buffer notification!");
            reader_.close();
            releaseBuffer();
            playing_ = 0;
            return 0;
        }
        if (fillWholeBuffer()) {
            Result r = buffer_->setCurrentPosition(0);
            if (failed(r)) {
                dbgPrint("Unable to set current position! <HRESULT: %d>", r);
            } else {
                // The buffer loops even for a file played once, because it is a ring;
                // handleNotification() decides when the sound is over.
                r = buffer_->play(kPlayLooping);
                if (failed(r)) dbgPrint("Unable to play stream buffer! <HRESULT: %d>", r);
                started = !failed(r);
            }
        }
    }
    // Outside the lock's scope on purpose: stop() waits for the thread, and the thread needs lock_
    // to release the file and the buffer.
    if (!started) {
        dbgPrint("Unable to fill stream buffer!");
        stop();
        return 0;
    }
    return 1;
}

bool AudioStream::setUpBuffer(const char* file) {
    if (!reader_.open(file)) {
        dbgPrint("Unable to open audio stream file %s!", logText(file));
        return false;
    }
    if (!reader_.seekData()) {
        dbgPrint("Unable to seek audio stream file %s!", logText(file));
        return false;
    }
    const WaveFormat& format = *reader_.format();
    // A format without alignment or rate has no blocks (and would divide by zero).
    blockSize_ = streamBlockSize(format);
    // Multiplied in 64 bits, since sixteen blocks of a large size could wrap in 32 bits and pass
    // the check.
    if (blockSize_ == 0 || static_cast<uint64_t>(blockSize_) * kStreamBlocks > kBufferSizeMax) return false;
    bufferSize_ = blockSize_ * kStreamBlocks;
    BufferDesc desc;
    desc.flags = kBufCtrlVolume | kBufCtrlPositionNotify | kBufLocSoftware | kBufGetCurrentPosition2;
    desc.bytes = bufferSize_;
    desc.format = &format;
    const Result r = audio_->createBuffer(desc, &buffer_);
    if (failed(r)) {
        dbgPrint("Unable to create audio stream buffer! <HRESULT: %d>", r);
        buffer_ = nullptr;
        return false;
    }
    writeOffset_ = 0;
    // Counts what has been heard, not what has been read; the end is judged against stopAfter_
    // below. The 8 taken from the file size is the RIFF chunk's own header, which the RIFF size
    // does not include.
    bytesPlayed_ = 0;
    lastCursor_ = 0;
    // The end of play: the RIFF size, but no later than the file really ends.
    stopAfter_ = std::min<uint64_t>(reader_.riffSize(), reader_.fileSize() > 8 ? reader_.fileSize() - 8 : 0);
    return true;
}

bool AudioStream::setUpNotification() {
    // A signal left from the previous stream would otherwise make the new thread refill a block
    // too early or shut down at once.
    plat::os::eventReset(blockEvent_);
    plat::os::eventReset(stopEvent_);
    Notify* notify = nullptr;
    Result r = buffer_->getNotify(&notify);
    if (failed(r)) {
        dbgPrint("Unable to get direct sound notify interface! <HRESULT: %d>", r);
        return false;
    }
    // Each position is the last byte of a block: with blocks of 33072 bytes these are 33071, 66143
    // and so on up to 529151.
    for (uint32_t i = 0; i < kStreamBlocks; ++i) notifications_[i] = {(i + 1) * blockSize_ - 1, blockEvent_};
    notifications_[kStreamBlocks] = {kOffsetStop, stopEvent_};
    r = notify->setNotificationPositions(kStreamBlocks + 1, notifications_);
    notify->release();
    if (failed(r)) {
        dbgPrint("Unable to set notification positions! <HRESULT: %d>", r);
        return false;
    }
    // The flag and the handle are in place before the thread runs, so that a stop right after
    // this waits for the thread.
    threadRunning_.exchange(1);
    thread_ = plat::os::threadStart(&AudioStream::threadMain, this);
    if (thread_ == nullptr) {
        // Without this, the next stop() would wait for ever for a thread that never started.
        threadRunning_.exchange(0);
        dbgPrint("Unable to get create buffer notification thread!");
        return false;
    }
    return true;
}

bool AudioStream::fillWholeBuffer() {
    void* p = nullptr;
    uint32_t n = 0;
    const Result r = buffer_->lock(0, bufferSize_, &p, &n, nullptr, nullptr, kLockEntireBuffer);
    if (failed(r)) {
        dbgPrint("Unable to lock audio stream buffer in _FillDataBuffer()! <HRESULT: %d>", r);
        return false;
    }
    const bool ok = fillRegion(static_cast<uint8_t*>(p), n, true);
    buffer_->unlock(p, n, nullptr, 0);
    return ok;
}

// When a looped file has 10000 bytes left and the region takes 33072, the first read gives 10000
// and, after going back to the start, the next is asked for 23072; a very short file goes round
// several times. A file that ends exactly at the region's end is noticed only at the next call,
// which reads 0. A read error after the first fill turns the region into silence and ends the
// stream, looped or not.
bool AudioStream::fillRegion(uint8_t* out, uint32_t size, bool whole) {
    const int32_t got = reader_.read(size, out);
    if (got < 0) {
        dbgPrint("Unable to read from I/O buffer!");
        if (whole) return false;
    }
    uint32_t done = got > 0 ? static_cast<uint32_t>(got) : 0;
    if (done < size) {
        if (whole) dbgPrint("FillDataBuffer: Actual written is less than length!");
        bool more = looped_ != 0 && got >= 0;
        while (more && done < size) {
            if (!reader_.seekData()) {
                if (!whole) dbgPrint("Unable to prep I/O buffer!");
                break;
            }
            const int32_t again = reader_.read(size - done, out + done);
            if (again < 0) dbgPrint("Unable to read from I/O buffer!");
            // A pass that reads nothing would loop for ever (empty data): the stream ends here.
            more = again > 0;
            if (more) done += static_cast<uint32_t>(again);
        }
        if (done < size) {
            endReached_ = 1;
            std::memset(out + done, silence(), size - done);
        }
    }
    return true;
}

int AudioStream::handleNotification(int stopped) {
    LockScope lock(lock_);
    if (!isPlaying()) return 0;
    if (stopped) {
        reader_.close();
        releaseBuffer();
        // This runs on the stream's own thread, which cannot join itself. The handle is stored
        // before playing_ is cleared, so a caller that sees the stream as not playing also finds
        // the thread to join.
        finished_ = thread_;  // it ends after this; joined by the next play, stop or destroy
        thread_ = nullptr;
        playing_ = 0;
        return 1;
    }
    uint32_t cursor = 0;
    buffer_->getCurrentPosition(&cursor, nullptr);
    // The remainder handles the cursor's wrap: from 496100 to 20 in a buffer of 529152 bytes gives
    // 33072. It holds as long as less than one whole turn passes between two notifications.
    bytesPlayed_ += (cursor + bufferSize_ - lastCursor_) % bufferSize_;
    lastCursor_ = cursor;
    // The block just played gets the next part of the file; once the file has ended it gets
    // silence, so that nothing played three seconds ago comes back before the buffer stops.
    void* p = nullptr;
    uint32_t n = 0;
    const Result r = buffer_->lock(writeOffset_, blockSize_, &p, &n, nullptr, nullptr, 0);
    if (failed(r)) {
        dbgPrint("Unable to lock audio stream buffer in sndHandleNotification()! <HRESULT: %d>", r);
    } else {
        if (!endReached_) {
            fillRegion(static_cast<uint8_t*>(p), n, false);
        } else {
            std::memset(p, silence(), n);
        }
        buffer_->unlock(p, n, nullptr, 0);
    }
    // Moves on even when the lock failed, so that the write position stays in step with the
    // notifications.
    writeOffset_ = (writeOffset_ + blockSize_) % bufferSize_;
    // The end is reached in the file up to a whole buffer before it is heard, so both conditions
    // are needed; stopping on endReached_ alone would cut off the last seconds.
    if (endReached_ && bytesPlayed_ >= stopAfter_) buffer_->stop();  // signals the stop event
    return 1;
}

uint32_t AudioStream::threadMain(void* self) {
    auto* stream = static_cast<AudioStream*>(self);
    plat::os::Event* events[2] = {stream->blockEvent_, stream->stopEvent_};
    for (;;) {
        const int which = plat::os::eventWaitAny(events, 2, plat::os::kWaitInfinite);
        LockScope manager(*stream->managerLock_);
        if (which == 0) {
            stream->handleNotification(0);
            continue;
        }
        stream->handleNotification(1);
        break;
    }
    // The manager's lock was released on leaving the loop, so from here the thread needs no lock
    // and can be joined by a caller holding lock_.
    stream->threadRunning_.exchange(0);
    return 0;
}

// The lock is dropped before the wait, because the thread must take it to finish. With no thread
// running the wait ends at once.
void AudioStream::stop() {
    {
        LockScope lock(lock_);
        if (isPlaying() && buffer_ != nullptr) {
            uint32_t status = 0;
            // Read before the buffer is stopped; afterwards it would be reported as not playing in
            // either case.
            buffer_->getStatus(&status);
            buffer_->stop();
            // A buffer that was not playing signals nothing: wake the thread directly.
            if (!(status & kStatusPlaying)) plat::os::eventSet(stopEvent_);
        }
    }
    while (threadRunning_.load() != 0) plat::os::sleepMs(10);
    LockScope lock(lock_);
    joinFinishedThread();
}

void AudioStream::setVolume(int32_t volume) {
    LockScope lock(lock_);
    volume_ = volume;
    applyVolumeLocked();
}

void AudioStream::applyVolume() {
    LockScope lock(lock_);
    applyVolumeLocked();
}

void AudioStream::applyVolumeLocked() {
    if (buffer_ == nullptr) return;
    // Summed in 64 bits so that extreme settings are clamped instead of wrapping. An own volume of
    // -300 and an effective one of -500 give -1400. The manager's volume is read only here, so a
    // change to it is heard once applyVolume() or setVolume() runs.
    const int64_t v =
        static_cast<int64_t>(volume_) + (effectiveVolume_ ? *effectiveVolume_ : 0) + kMixHeadroom;
    buffer_->setVolume(static_cast<int32_t>(std::clamp<int64_t>(v, kVolumeMin, kVolumeMax)));
}

}  // namespace audiodev
