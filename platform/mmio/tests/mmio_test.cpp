/*
 * Checks the RIFF reader on small files written to a temporary folder. Three areas are covered:
 * walking chunks with parents and pad bytes, truncated or oversized files, and the agreement
 * between direct buffer access and plain reads. Each test opens its file through the fixture,
 * works on that one File and closes it again.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/mmio/mmio.h"
#include "testing/temp_dir.h"
#include "testing/wave_fixtures.h"

namespace {

using namespace plat::mmio;
using testkit::riffChunk;

constexpr FourCC kWave = makeFourCC('W', 'A', 'V', 'E');
constexpr FourCC kFmt = makeFourCC('f', 'm', 't', ' ');
constexpr FourCC kData = makeFourCC('d', 'a', 't', 'a');

class Mmio : public ::testing::Test {
protected:
    // Overwrites the same file name on each call, so a File from an earlier call should be closed
    // first. The caller owns the result.
    File* openFile(const std::string& bytes) {
        dir.write("t.wav", bytes);
        return open(dir.file("t.wav").c_str(), kRead | kAllocBuffer);
    }
    testkit::TempDir dir;
};

TEST_F(Mmio, ChunksAreFoundInsideTheirParentAndOddChunksArePadded) {
    testkit::WaveFields fields;
    fields.samples = "abcdef";
    // Both chunks have odd sizes, 7 and 3. Without the pad byte the search would read the next
    // header one byte off.
    fields.chunksBeforeData = riffChunk("LIST", std::string("INFOxyz", 7)) + riffChunk("junk", "123");
    File* f = openFile(makeWave(fields) + riffChunk("tail", "after the RIFF chunk"));
    ASSERT_NE(f, nullptr);

    ChunkInfo riff;
    ASSERT_EQ(descend(f, &riff, nullptr, 0), kOk);
    EXPECT_EQ(riff.id, kRiff);
    EXPECT_EQ(riff.formType, kWave);
    EXPECT_EQ(riff.dataOffset, 8u);
    ChunkInfo fmt;
    fmt.id = kFmt;
    ASSERT_EQ(descend(f, &fmt, &riff, kFindChunk), kOk);
    EXPECT_EQ(fmt.size, 16u);
    // 8 bytes of RIFF header, 4 of form type and 8 of the fmt header come before it.
    EXPECT_EQ(fmt.dataOffset, 20u);
    EXPECT_EQ(ascend(f, &fmt, 0), kOk);
    // Moving by 0 from the current position reports it: 20 + 16 = 36.
    EXPECT_EQ(seek(f, 0, 1), 36);

    ChunkInfo data;
    data.id = kData;
    ASSERT_EQ(descend(f, &data, &riff, kFindChunk), kOk);  // skips LIST (odd, padded) and junk
    EXPECT_EQ(data.size, 6u);
    char text[7] = {};
    EXPECT_EQ(read(f, text, 6), 6);
    EXPECT_STREQ(text, "abcdef");

    // A chunk behind the RIFF chunk is not inside it; without a parent it is found.
    EXPECT_EQ(seek(f, static_cast<int32_t>(riff.dataOffset + 4), 0), 12);
    ChunkInfo tail;
    tail.id = makeFourCC('t', 'a', 'i', 'l');
    EXPECT_EQ(descend(f, &tail, &riff, kFindChunk), kErrChunkNotFound);
    // The failed search left the position inside the RIFF chunk; ascend goes by the chunk's offset
    // and so lands exactly on the tail header.
    ASSERT_EQ(ascend(f, &riff, 0), kOk);
    EXPECT_EQ(descend(f, &tail, nullptr, kFindChunk), kOk);
    EXPECT_EQ(tail.dataOffset, riff.dataOffset + riff.size + 8);
    EXPECT_EQ(close(f), kOk);
}

TEST_F(Mmio, BrokenFilesEndTheSearchInsteadOfReadingPastTheirEnd) {
    struct Case {
        const char* name;
        std::string bytes;
        FourCC find;  // searched inside the first chunk; 0: only the first descend
        Result first;
        Result second;
    };
    // The intact file is the control row: it shows that the search does succeed when nothing is
    // broken.
    const std::string ok = makeWave(testkit::WaveFields{});
    // The row with the cut form type gives its length explicitly, since a string built from a
    // literal would stop at the first zero byte. Where find is 0 the second result is not looked
    // at.
    const Case cases[] = {
        {"empty file", "", 0, kErrChunkNotFound, kOk},
        {"header cut short", "RIFF\x10\x00", 0, kErrChunkNotFound, kOk},
        {"RIFF without form type", std::string("RIFF\x04\x00\x00\x00", 8), 0, kErrChunkNotFound, kOk},
        {"no data chunk", riffChunk("RIFF", "WAVE" + riffChunk("fmt ", std::string(16, '\0'))), kData, kOk,
         kErrChunkNotFound},
        {"chunk larger than the file", riffChunk("RIFF", "WAVE" + riffChunk("LIST", "", 0x7FFFFFF0)), kData,
         kOk, kErrChunkNotFound},
        {"RIFF size 0xFFFFFFFF", riffChunk("RIFF", "WAVE", 0xFFFFFFFFll), kData, kOk, kErrChunkNotFound},
        {"whole file", ok, kData, kOk, kOk},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure message, as the checks are the same for all rows.
        SCOPED_TRACE(c.name);
        File* f = openFile(c.bytes);
        ASSERT_NE(f, nullptr);
        ChunkInfo riff;
        EXPECT_EQ(descend(f, &riff, nullptr, 0), c.first);
        if (c.find != 0) {
            ChunkInfo inner;
            inner.id = c.find;
            EXPECT_EQ(descend(f, &inner, &riff, kFindChunk), c.second);
        }
        close(f);
    }
    Result error = kOk;
    EXPECT_EQ(open(dir.file("missing.wav").c_str(), kRead, &error), nullptr);
    EXPECT_EQ(error, kErrFileNotFound);
}

TEST_F(Mmio, ReadersCopyStraightOutOfTheBufferAndAdvanceIt) {
    std::string bytes;
    // The i / 251 term makes the buffers differ. i * 7 alone repeats every 256 bytes and 8192 is a
    // multiple of 256, so a refill from the wrong buffer would go unnoticed.
    for (int i = 0; i < 3 * kDefaultBufferSize + 100; ++i) bytes += static_cast<char>(i * 7 + i / 251);
    File* f = openFile(bytes);
    ASSERT_NE(f, nullptr);
    // Starting at 5 shifts the windows off multiples of the buffer size. Nothing has been read
    // yet, so the loop's first pass must call advance.
    ASSERT_EQ(seek(f, 5, 0), 5);

    std::string copied;
    IoInfo info;
    ASSERT_EQ(getInfo(f, &info), kOk);
    for (;;) {
        if (info.next == info.endRead) {
            ASSERT_EQ(advance(f, &info, kAdvanceRead), kOk);
            // advance reports success at the end of the file too; only next still being equal to
            // endRead tells it from a refill.
            if (info.next == info.endRead) break;  // end of file
        }
        copied += static_cast<char>(*info.next++);
    }
    ASSERT_EQ(setInfo(f, &info), kOk);
    EXPECT_EQ(copied, bytes.substr(5));
    // A null target is accepted when no bytes are asked for.
    EXPECT_EQ(read(f, nullptr, 0), 0);
    char c;
    EXPECT_EQ(read(f, &c, 1), 0);  // at the end

    // Plain reads across buffer borders after seeks back and from the end.
    std::string part(kDefaultBufferSize + 10, '\0');
    ASSERT_EQ(seek(f, kDefaultBufferSize - 5, 0), kDefaultBufferSize - 5);
    ASSERT_EQ(read(f, part.data(), static_cast<int32_t>(part.size())), static_cast<int32_t>(part.size()));
    EXPECT_EQ(part, bytes.substr(kDefaultBufferSize - 5, part.size()));
    EXPECT_EQ(seek(f, -3, 2), static_cast<int32_t>(bytes.size()) - 3);
    // Asks for 100 bytes with 3 left: a short count, not an error.
    EXPECT_EQ(read(f, part.data(), 100), 3);
    EXPECT_EQ(seek(f, -1, 0), -1);
    IoInfo wrong = info;
    // One byte past the whole buffer, so it is out of range however many bytes are valid.
    wrong.next = info.buffer + info.bufferSize + 1;
    EXPECT_EQ(setInfo(f, &wrong), kErrInvalidParam);
    close(f);
}

}  // namespace
