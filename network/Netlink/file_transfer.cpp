// The file transfer: the host's answers to file questions (messages 9, 11, 13; game thread, in the
// dispatcher) and the three blocking file operations of a machine that asks the host (game thread,
// under the module lock, pumping while they wait). The answers (10, 12, 14) are stored by the session
// layer as they arrive, from the current host only.
//
// What a peer names is checked (file_table.h): a file the host does not offer, or a refused name,
// answers "not same", {request, -1, 0} or a refused block. A download is refused when its size is not at
// least 1 or above the limit, and a block out of the file's range is refused; the downloaded bytes go to the
// cache folder only.
#include <cstring>

#include "network/Netlink/network_layer.h"
#include "platform/os/sync.h"
#include "support/interfaces/app.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/ter.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/scoped_interface.h"
#include "support/strings.h"

namespace {

// Attempts of the two operations.
constexpr int kAnnounceAttempts = 8;
constexpr int kDownloadAttempts = 4;
// A wait step's longest pause.
constexpr uint32_t kWaitStepMs = 100;
// The file questions one peer has answered in one pump. A requester asks one question at a time and
// waits for its answer; a peer that sends more at once (thousands of spellings of one name, each a
// search of the host's offer and table on the game thread) has the rest set aside.
constexpr int32_t kFileQuestionsPerPump = 8;

// Null without the application interface; netPeerFilePath then refuses the name, and strippedName
// leaves the path whole.
const char* gameFolder() {
    AppInterface* app = moduleGlobals().app;
    return app != nullptr ? app->appGetApplicationDirectory() : nullptr;
}

}  // namespace

// --- The host's answers -----------------------------------------------------------------------------

const FileTableEntry* NetworkLayer::offeredFile(const char* name) {
    // The offer is checked before the table, so a file outside it never gets an entry or an id.
    // Null stands for refused, not offered and missing alike; the callers answer all three the
    // same way.
    FmgInterface* fmg = moduleGlobals().fmg;
    ScopedInterface<TerInterface> ter("TER");
    FileOfferSources sources;
    sources.obj = obj_;
    sources.ter = ter.get();
    sources.fmg = fmg;
    if (!netHostOffersFile(sources, gameFolder(), name, &files_.refusals())) return nullptr;
    return files_.findOrAdd(fmg, gameFolder(), name);
}

// Counts the questions of each sender. The first makes an entry with 1, the second to eighth raise
// it to 8, and the ninth is turned away.
bool NetworkLayer::fileQuestionAllowed(uint32_t sender) {
    for (auto& [player, asked] : fileQuestions_) {
        if (player != sender) continue;
        if (asked < kFileQuestionsPerPump) {
            ++asked;
            return true;
        }
        // Equal only for the first question beyond the limit; the count then moves on to 9 and
        // further, so a flood gives at most one line per peer for as long as its count lasts.
        if (asked++ == kFileQuestionsPerPump && fileFloodLog_.allow())
            dbgPrint("File questions from player %u beyond %d in one update set aside", sender,
                     kFileQuestionsPerPump);
        ++setAside_;
        return false;
    }
    try {
        fileQuestions_.emplace_back(sender, 1);
    } catch (...) {
        // A sender that cannot be counted is turned away, since it would otherwise have no limit.
        return false;
    }
    return true;
}

// Only the host answers, and neither its own messages nor those of sender 0. The count comes
// before the payload is read, so malformed questions use up the sender's share too. They get no
// reply, and the requester's wait runs out.
void NetworkLayer::dispatchFiles(uint32_t type, uint32_t sender, const uint8_t* payload, int size) {
    if (!isHost() || sender == 0 || sender == localId()) return;
    if (!fileQuestionAllowed(sender)) return;
    FmgInterface* fmg = moduleGlobals().fmg;
    switch (type) {
    case kNetFileAnnounce: {
        NetFileAnnounceMsg m;
        if (!NetFileAnnounceMsg::read(payload, size, &m)) return;
        const FileTableEntry* e = offeredFile(m.name);
        NetAnnounceAnswerMsg a;
        a.request = m.request;
        // Same only when size and checksum both agree; a name that gave no entry answers 0, just
        // like a differing file.
        a.same = e != nullptr && e->size == m.size && e->crc == m.crc ? 1 : 0;
        uint8_t out[NetAnnounceAnswerMsg::kSize];
        a.write(out);
        send(sender, kNetAnnounceAnswer, sizeof out, out);
        return;
    }
    case kNetFileQuery: {
        NetFileQueryMsg m;
        if (!NetFileQueryMsg::read(payload, size, &m)) return;
        const FileTableEntry* e = offeredFile(m.name);
        NetQueryAnswerMsg a;
        a.request = m.request;
        // An empty file is answered like a missing one, with -1 and 0, since there is no block to
        // fetch.
        a.fileId = e != nullptr && e->size > 0 ? e->fileId : -1;
        a.size = e != nullptr && e->size > 0 ? e->size : 0;
        uint8_t out[NetQueryAnswerMsg::kSize];
        a.write(out);
        send(sender, kNetQueryAnswer, sizeof out, out);
        return;
    }
    case kNetBlockRequest: {
        NetBlockRequestMsg m;
        if (!NetBlockRequestMsg::read(payload, size, &m)) return;
        // A block request carries an id and no name. The name was checked when the entry was made,
        // so an id that was not given out finds nothing and is refused below.
        const FileTableEntry* e = files_.find(m.fileId);
        // Worked out in 64 bits, as a large block number times the block size can exceed 32 bits.
        const int64_t offset = static_cast<int64_t>(m.block) * NetBlockMsg::kBlockBytes;
        int32_t file = -1;
        // An offset below the size leaves at least one byte to send; a negative block number is
        // turned away before it can become an offset.
        if (e != nullptr && m.block >= 0 && offset < e->size && fmg != nullptr)
            file = fmg->fmgOpenFile(e->path, 0);
        if (file == -1) {
            send(sender, kNetBlockRefused, 0, nullptr);
            return;
        }
        NetBlockMsg b;
        b.fileId = m.fileId;
        b.block = m.block;
        // The last block may be short: a file of two and a half blocks sends half a block of data
        // as block 2. The message itself has the same length for each block.
        const int64_t left = e->size - offset;
        const int32_t n =
            left < NetBlockMsg::kBlockBytes ? static_cast<int32_t>(left) : NetBlockMsg::kBlockBytes;
        const bool read = fmg->fmgSeekFile(file, static_cast<int32_t>(offset), 0) >= 0 &&
                          fmg->fmgReadFile(file, b.data, n) == n;
        // Closed before the result is looked at, so a failed seek or a short read does not leave
        // the file open.
        fmg->fmgCloseFile(file);
        if (!read) {
            send(sender, kNetBlockRefused, 0, nullptr);
            return;
        }
        uint8_t bytes[NetBlockMsg::kSize];
        b.write(bytes);
        send(sender, kNetBlock, NetBlockMsg::kSize, bytes);
        return;
    }
    default: return;
    }
}

// --- The requester ----------------------------------------------------------------------------------

int32_t NetworkLayer::nextFileRequest() {
    // Goes back to 0 after 0x7FFFFFFF and so does not turn negative; -1 is what requesterBegin
    // gets when a question is over.
    const int32_t request = fileSequence_;
    fileSequence_ = fileSequence_ == 0x7FFFFFFF ? 0 : fileSequence_ + 1;
    return request;
}

// The separator behind the folder stays: with folder "/opt/game", "/opt/game\Objects\a.dat"
// becomes "\Objects\a.dat", the form the host reads as relative to its own folder. The comparison
// minds letter case, and a path outside the folder is sent unchanged.
void NetworkLayer::strippedName(const char* path, char* out, int size) const {
    const char* folder = gameFolder();
    const size_t n = folder != nullptr ? std::strlen(folder) : 0;
    const char* name = n > 0 && std::strncmp(path, folder, n) == 0 ? path + n : path;
    strCopy(out, name, size);
}

// Pumps until done() holds or the time is up, and tells which. The time is the session's minimum
// wait, but at least 100 ms. done() is asked after each pump and before the clock, so an answer
// that comes with the last pump still counts.
template <typename Done>
bool NetworkLayer::waitSteps(Done&& done) {
    const int32_t wait = session_->minimumWait() > static_cast<int32_t>(kWaitStepMs)
                             ? session_->minimumWait()
                             : static_cast<int32_t>(kWaitStepMs);
    const uint64_t end = plat::os::monotonicUs() + static_cast<uint64_t>(wait) * 1000;
    for (;;) {
        pump();
        if (done()) return true;
        const uint64_t now = plat::os::monotonicUs();
        if (now >= end) return false;
        // Rounded up by 1, so that a rest of 250 microseconds waits 1 ms and does not spin with
        // waits of 0.
        const uint64_t left = (end - now) / 1000 + 1;
        session_->waitForAnswer(left < kWaitStepMs ? static_cast<uint32_t>(left) : kWaitStepMs);
    }
}

// Lasts its full time, whatever arrives. Pumping goes on meanwhile, so a change of host is noticed
// before the next attempt; requestFile looks for one right after this pause.
void NetworkLayer::pauseBetweenAttempts() {
    const uint64_t end = plat::os::monotonicUs() + static_cast<uint64_t>(fileRetryMs_) * 1000;
    for (;;) {
        pump();
        const uint64_t now = plat::os::monotonicUs();
        if (now >= end) return;
        const uint64_t left = (end - now) / 1000 + 1;
        plat::os::sleepMs(left < kWaitStepMs ? static_cast<uint32_t>(left) : kWaitStepMs);
    }
}

// Asks once and returns the session's answer, or 4 when none came or there is no host.
int NetworkLayer::announceOnce(const NetFileAnnounceMsg& payload) {
    const int32_t request = payload.request;
    session_->requesterBegin(request);
    int32_t answer = session_->requesterAnnounced(request);
    if (answer == 0 && hostId() != 0) {
        uint8_t bytes[NetFileAnnounceMsg::kSize];
        payload.write(bytes);
        send(hostId(), kNetFileAnnounce, sizeof bytes, bytes);
        waitSteps([&] {
            answer = session_->requesterAnnounced(request);
            // State 0 ends the wait early, since no answer is expected any more.
            return answer != 0 || session_->requesterState() == 0;
        });
    }
    // Done on both outcomes, so the next question starts from no request and state 0.
    session_->requesterBegin(-1);
    session_->requesterSetState(0);
    return answer != 0 ? answer : 4;
}

// Gives 1 only for the answer 2. A differing file, a missing local file and a host that stays
// silent through all attempts all give 0.
int NetworkLayer::netCompareFileWithHost(const char* path) {
    LockScope scope(lock_);
    FmgInterface* fmg = moduleGlobals().fmg;
    if (!inSession() || session_ == nullptr || path == nullptr || fmg == nullptr ||
        !fmg->fmgFileExists(path, 0))
        return 0;
    // The host has its own files: there is nobody to ask.
    if (isHost()) return 1;
    NetFileAnnounceMsg payload;
    // Number, size and checksum are fixed before the loop, so each attempt repeats the same
    // question and the file is summed only once.
    payload.request = nextFileRequest();
    payload.size = fmg->fmgGetFileSize(path);
    payload.crc = fmg->fmgGetCheckSum(path);
    strippedName(path, payload.name, sizeof payload.name);
    int result = 4;
    for (int attempt = 0; attempt < kAnnounceAttempts; ++attempt) {
        if (attempt > 0) pauseBetweenAttempts();
        result = announceOnce(payload);
        // Only silence (4) is worth another try; any real answer ends the loop. With 8 attempts
        // there are at most 7 pauses.
        if (result != 4) break;
    }
    return result == 2 ? 1 : 0;
}

// One whole attempt: ask for id and size, fetch the blocks one after another, then hand the bytes
// to the cache. Each way out goes through end(), which takes back the request number and sets
// state 0. 1 means that the file was stored, not merely received.
int NetworkLayer::downloadOnce(int32_t request, const char* name, const char* path) {
    auto end = [&](int result) {
        session_->requesterBegin(-1);
        session_->requesterSetState(0);
        return result;
    };
    const uint32_t host = hostId();
    if (host == 0) return end(0);
    session_->requesterBegin(request);
    uint8_t bytes[NetFileQueryMsg::kSize];
    NetFileQueryMsg q;
    q.request = request;
    strCopy(q.name, name, sizeof q.name);
    q.write(bytes);
    send(host, kNetFileQuery, sizeof bytes, bytes);
    NetQueryAnswerMsg answer;
    bool answered = false;
    waitSteps([&] {
        answered = session_->requesterQueried(request, &answer);
        return answered || session_->requesterState() == 0;
    });
    if (!answered || session_->requesterState() == 0) return end(0);
    // Checked before requesterStartDownload gets the size, so the host's figure is held to the
    // limit first.
    if (answer.size < 1 || answer.fileId == -1 || answer.size > fileMaxBytes_) {
        if (answer.size > fileMaxBytes_)
            dbgPrint("The host offers %s with %d bytes, above the limit of %d: refused", logText(name),
                     answer.size, fileMaxBytes_);
        session_->requesterSetState(3);
        return end(0);
    }
    session_->requesterSetState(2);
    if (!session_->requesterStartDownload(answer.fileId, answer.size)) return end(0);
    // Rounded up, so one byte more than a block makes 2 blocks. The sum is made in 64 bits because
    // a size near the 32-bit limit would overflow.
    const int32_t blocks = static_cast<int32_t>(
        (static_cast<int64_t>(answer.size) + NetBlockMsg::kBlockBytes - 1) / NetBlockMsg::kBlockBytes);
    // A block that does not come within its wait is passed over; the second pass asks only for
    // those still missing. If some are missing after that, the attempt fails.
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t block = 0; block < blocks; ++block) {
            if (session_->requesterHasBlock(block)) continue;
            uint8_t ask[NetBlockRequestMsg::kSize];
            NetBlockRequestMsg m;
            m.fileId = answer.fileId;
            m.block = block;
            m.write(ask);
            send(host, kNetBlockRequest, sizeof ask, ask);
            waitSteps([&] { return session_->requesterHasBlock(block) || session_->requesterState() == 0; });
            // The host left, migrated or the session ended: the download ends without result.
            if (session_->requesterState() == 0) return end(0);
        }
        if (session_->requesterComplete()) {
            int cached = 0;
            FmgInterface* fmg = moduleGlobals().fmg;
            // The bytes are used only inside this call. Without the file manager cached stays 0,
            // and a complete download still counts as failed.
            session_->requesterUseDownload([&](const uint8_t* data, int32_t n) {
                cached = fmg != nullptr ? fmg->fmgCacheFile(path, data, n) : 0;
            });
            return end(cached != 0 ? 1 : 0);
        }
    }
    return end(0);
}

// Starts with 4 attempts and gains one per change of host: a change seen before the third attempt
// makes the limit 5. The request number stays the same throughout.
int NetworkLayer::requestFile(const char* path, const char* name) {
    const int32_t request = nextFileRequest();
    int limit = kDownloadAttempts;
    uint32_t host = hostId();
    int done = 0;
    lastFileAttempts_ = 0;
    for (int attempt = 0; attempt < limit; ++attempt) {
        if (attempt > 0) pauseBetweenAttempts();
        // Without a host, or when this machine has become the host itself, there is nobody left to
        // ask.
        if (hostId() == 0 || isHost()) break;
        if (hostId() != host) {
            // The host migrated: one more attempt, with the new host.
            host = hostId();
            ++limit;
            // Comes before the new host is asked, because file ids belong to the table of the host
            // that gave them.
            session_->requesterIdle();
        }
        ++lastFileAttempts_;
        dbgPrint("File request %s: attempt %d of %d", logText(name), attempt + 1, limit);
        if (downloadOnce(request, name, path)) {
            done = 1;
            break;
        }
    }
    // Reached on success, on an early break and after the last attempt alike.
    session_->requesterIdle();
    return done;
}

// The path serves twice: without the game folder it is the name the host is asked for, and in full
// it goes to fmgCacheFile with the data.
int NetworkLayer::netRequestFile(const char* path) {
    LockScope scope(lock_);
    if (!inSession() || session_ == nullptr || path == nullptr) return 0;
    char name[NetFileQueryMsg::kSize];
    strippedName(path, name, 260);
    return requestFile(path, name);
}

int NetworkLayer::netSyncFileFromHost(const char* path, int* inCache) {
    // The compare and request calls below take this lock again on the same thread, so it has to be
    // reentrant.
    LockScope scope(lock_);
    if (inCache != nullptr) *inCache = 0;
    FmgInterface* fmg = moduleGlobals().fmg;
    if (!inSession() || session_ == nullptr || path == nullptr || fmg == nullptr) return 0;
    // A 0 from the comparison can also mean that the host did not answer, so a download is tried
    // then too. On the host itself an existing file compares as 1 and nothing is fetched.
    if (fmg->fmgFileExists(path, 0) && netCompareFileWithHost(path)) {
        char bare[260], folder[260], cached[260];
        pathGetFileName(path, bare, sizeof bare);
        fmg->fmgGetCacheFolder(folder, sizeof folder);
        // The local file is already the host's; this only tells the caller whether a file of that
        // bare name lies in the cache folder.
        if (inCache != nullptr && folder[0] != 0 && pathJoinPlain(folder, bare, cached, sizeof cached))
            *inCache = fmg->fmgFileExists(cached, 1) ? 1 : 0;
        return 1;
    }
    const int fetched = netRequestFile(path);
    // A fetched file is stored through fmgCacheFile, so success and "in the cache" are the same
    // value here.
    if (inCache != nullptr) *inCache = fetched;
    return fetched;
}
