// The speech data's lifecycle (no data, no queue, unloading, loading again), the module without the
// services it uses, and the sample game's speech file.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "services/Voiceover/speech_system.h"
#include "services/Voiceover/tests/speech_fixture.h"

namespace spctest {
namespace {

// A printf format whose one live argument is the queue size. The doubled percent signs come out
// single, so the file holds Copy%d_%02d.wav for spcAddFragment to fill in. With no TextDefine key,
// the loader looks up each fragment's text by its Name.
constexpr const char* kTwoFragments =
    "[Voiceover]\r\nMaxSpeechFragments=%d\r\nScriptTextFilename=Script.str\r\n"
    "[Fragment001]\r\nName=Copy\r\nSpeechFormat=Copy%%d_%%02d.wav\r\nNumVariation=1\r\n"
    "[Fragment002]\r\nName=Splash\r\nSpeechFormat=Splash%%d_%%02d.wav\r\n"
    "NumVariation=1\r\n";

std::string speechFile(int queueSize) {
    char text[512];
    std::snprintf(text, sizeof text, kTwoFragments, queueSize);
    return text;
}

// A queue size of 0 or below allocates no ring, so queueSize_ stays 0 and every call that needs a
// place must cope with that.
TEST(SpeechLifecycle, WithoutQueueStorageNothingIsQueued) {
    SpeechHost host;
    host.writeTexts("Script.str", {{"Copy", "Copy"}, {"Splash", "Splash one"}});
    host.core.dir.write("NoQueue.ini", speechFile(0));
    host.core.dir.write("Negative.ini", speechFile(-4));
    SpcInterface* spc = host.spc;
    for (const char* file : {"", "NoQueue.ini", "Negative.ini"}) {
        SCOPED_TRACE(file);
        if (*file) spc->spcLoadSpeechData(file);
        spc->spcShowSubtitles(1);
        EXPECT_EQ(spc->spcBeginSentence(1, 1, 0, "Two"), 0);
        // A request for 0 places passes, since 0 free is not less than 0. This opens a sentence,
        // so the spcAddFragment calls below run with no ring to write to.
        EXPECT_EQ(spc->spcBeginSentence(1, 0, 0, "Two"), 1);
        spc->spcAddFragment(0, 0);
        spc->spcAddFragment(1, 0);
        EXPECT_EQ(spc->spcIsSpeaking(), 0);
        spc->spcUpdate();
        EXPECT_TRUE(host.snd.streams.empty());
        spc->spcEndSentence();
    }
    // The fragments were read all the same; only the queue is missing.
    EXPECT_EQ(spc->spcFindFragment("splash"), 1);
    // One message per pass, holding the prefix alone: spcAddFragment returns before it appends any
    // text when there is no place to write.
    EXPECT_EQ(host.msg.texts(), (std::vector<std::string>{"Two: ", "Two: ", "Two: "}));
}

TEST(SpeechLifecycle, AQueueLargerThanTheLimitIsCutToIt) {
    // A file asking for 2^31 - 1 places once tried to reserve and zero over half a terabyte.
    SpeechHost host;
    host.writeTexts("Script.str", {{"Copy", "Copy"}, {"Splash", "Splash one"}});
    SpcInterface* spc = host.spc;
    // One place over the limit, then the largest int; both must end at 4096 places.
    for (int32_t asked : {kMaxQueuedSounds + 1, 2147483647}) {
        SCOPED_TRACE(asked);
        host.core.dir.write("Speech.ini", speechFile(asked));
        spc->spcLoadSpeechData("Speech.ini");
        // A refused sentence changes nothing, so the accepted one can follow at once. Together the
        // two calls pin the ring at exactly 4096 free places.
        EXPECT_EQ(spc->spcBeginSentence(1, kMaxQueuedSounds + 1, 0, nullptr), 0);
        EXPECT_EQ(spc->spcBeginSentence(1, kMaxQueuedSounds, 0, nullptr), 1);
        spc->spcAddFragment(1, 0);
        spc->spcEndSentence();
        // spcUpdate sends nothing while the stream reports playing, so the sound of the previous
        // pass has to count as finished.
        host.snd.streamPlaying = 0;
        spc->spcUpdate();
        ASSERT_FALSE(host.snd.streams.empty());
        // Speaker 0 and variation 0 are both shown counted from one, giving 1 and 01.
        EXPECT_EQ(host.snd.streams.back(), ".\\Splash1_01.wav");
        EXPECT_TRUE(
            host.core.log.contains("Speech queue of " + std::to_string(asked) + " places cut to 4096"));
    }
}

TEST(SpeechLifecycle, UnloadingEmptiesTheQueueAndLoadingAgainReplacesTheData) {
    SpeechHost host;
    host.writeTexts("Script.str", {{"Copy", "Copy"}, {"Splash", "Splash one"}});
    host.core.dir.write("Speech.ini", speechFile(4));
    SpcInterface* spc = host.spc;
    // Taken before the first load, so whatever a load allocates shows up as a difference.
    const size_t baseline = host.core.heapBlocks();

    spc->spcLoadSpeechData("Speech.ini");
    ASSERT_EQ(spc->spcBeginSentence(1, 3, 2, nullptr), 1);
    // Queues Copy, Splash, Copy. The update below sends the first, which leaves two entries for
    // the unload to drop.
    for (int i = 0; i < 3; ++i) spc->spcAddFragment(i % 2, 0);
    spc->spcEndSentence();
    spc->spcUpdate();
    EXPECT_EQ(spc->spcIsSpeaking(), 1);
    spc->spcUnloadSpeechData();
    EXPECT_EQ(spc->spcIsSpeaking(), 0);
    EXPECT_EQ(host.core.heapBlocks(), baseline) << "fragments, queue, table name and table freed";

    // A new flight starts silent: nothing of the last one is left to play.
    spc->spcLoadSpeechData("Speech.ini");
    host.snd.streamPlaying = 0;
    spc->spcUpdate();
    // Still only the file sent before the unload. Had the read and write positions survived,
    // Splash3_01.wav would have followed.
    EXPECT_EQ(host.snd.streams, std::vector<std::string>{".\\Copy3_01.wav"});
    // Loading over a load lets the first one's table and texts go.
    spc->spcLoadSpeechData("Speech.ini");
    // A single unload is enough after two loads, because spcLoadSpeechData unloads the earlier
    // data itself.
    spc->spcUnloadSpeechData();
    EXPECT_EQ(host.core.heapBlocks(), baseline);
    EXPECT_EQ(host.txt->txtLoadTextFile(".\\Script.str"), 1) << "the table was unloaded";
    host.txt->txtUnloadTextFile(".\\Script.str");
}

// None of the three interfaces is registered here, so their pointers stay null and each use of
// them must be skipped.
TEST(SpeechLifecycle, WithoutSoundMessagesAndTextsTheQueueStillDrains) {
    testkit::CoreBringup core;
    core.install(std::string(AIRHOST_GAME_DIR) + "/Voiceover.so");
    core.dir.write("Speech.ini", speechFile(4));
    ASSERT_EQ(core.load("Voiceover"), 1);
    for (const char* code : {"SND", "MSG", "TXT"})
        EXPECT_TRUE(core.log.contains(std::string("Unable to get Interface ") + code + "!"));
    auto* spc = core.acquire<SpcInterface>("SPC");
    spc->spcShowSubtitles(1);
    spc->spcLoadSpeechData("Speech.ini");
    ASSERT_EQ(spc->spcBeginSentence(1, 2, 0, "Lead"), 1);
    spc->spcAddFragment(0, 0);
    // With one variation the random pick is clamped to 0 .. 0, so the result does not depend on
    // the draw.
    spc->spcAddFragment(1, -1);
    spc->spcEndSentence();
    // Each update takes one entry off the ring. Without a sound manager there is no playing stream
    // to wait for, so two calls in a row empty it.
    spc->spcUpdate();
    spc->spcUpdate();
    EXPECT_EQ(spc->spcIsSpeaking(), 0);
    // A module whose interface is still held stays loaded, so SPC goes back before the unload.
    core.release("SPC", spc);
    EXPECT_EQ(core.unload("Voiceover"), 1);
}

TEST(SpeechLifecycle, TheSampleGamesSpeechNamesGeneratedFilesAndItsTexts) {
    SpeechHost host(AIRHOST_GAME_DIR);
    SpcInterface* spc = host.spc;
    // The folder must be set before the load, which joins it into each fragment's pattern.
    spc->spcSetSpeechDirectory("Speech");
    spc->spcLoadSpeechData("Speech.ini");
    spc->spcShowSubtitles(1);
    const int engaging = spc->spcFindFragment("Engaging");
    const int bandit = spc->spcFindFragment("Bandit");
    const int rtb = spc->spcFindFragment("ReturningToBase");
    // A missing name gives -1, so the test stops here instead of passing that on as a fragment
    // index.
    ASSERT_GE(engaging, 0);
    ASSERT_GE(bandit, 0);
    ASSERT_GE(rtb, 0);
    ASSERT_EQ(spc->spcBeginSentence(1, 3, 2, "Two"), 1);
    spc->spcAddFragment(engaging, 0);
    // The variation selects both file and text: 2 gives 03 in the file name and the text two after
    // the fragment's first.
    spc->spcAddFragment(bandit, 2);
    spc->spcAddFragment(rtb, 1);
    spc->spcEndSentence();
    EXPECT_EQ(host.msg.texts(), std::vector<std::string>{"Two: Engaging bogey RTB"});
    while (spc->spcIsSpeaking()) {
        // Without this reset spcUpdate would leave the read position alone while a stream plays,
        // and the loop would not end.
        host.snd.streamPlaying = 0;
        spc->spcUpdate();
    }
    EXPECT_EQ(host.snd.streams,
              (std::vector<std::string>{"Speech\\Engaging3_01.wav", "Speech\\Bandit3_03.wav",
                                        "Speech\\ReturningToBase3_02.wav"}));
    for (std::string file : host.snd.streams) {
        // The queued names use backslashes, which are not path separators on every platform. The
        // loop variable is a copy, so the recorded list stays as it was.
        std::replace(file.begin(), file.end(), '\\', '/');
        EXPECT_TRUE(std::filesystem::exists(std::string(AIRHOST_GAME_DIR) + "/" + file)) << file;
    }
    spc->spcUnloadSpeechData();
    EXPECT_FALSE(host.core.log.contains("Error reading Text File SpeechText.str!"));
}

}  // namespace
}  // namespace spctest
