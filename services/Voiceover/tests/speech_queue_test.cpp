// Sentences through the queue: what reaches the stream, the subtitles and the speaking flag, as
// scripts of SPC calls over one speech file.
#include <sstream>

#include "services/Voiceover/tests/speech_fixture.h"

namespace spctest {
namespace {

// Fragments 0 Pilot (two variations), 1 Engaging (its TextDefine names no text: the name is used),
// 2 Bandit, 3 Silent (no text, two variations), 4 Percent (a text with "%"), 5 Odd (a pattern
// that takes a text), 6 a second Pilot. Eight places in the queue.
constexpr const char* kSpeechFile =
    "[Voiceover]\r\n"
    "MaxSpeechFragments=8\r\n"
    "ScriptTextFilename=..\\Script.str\r\n"
    "[Fragment001]\r\nName=Pilot\r\nSpeechFormat=pilot%d_%02d.wav\r\nNumVariation=2\r\n"
    "[Fragment002]\r\nName=Engaging\r\nSpeechFormat=Engaging%d_%02d.wav\r\n"
    "NumVariation=1\r\nTextDefine=NotThere\r\n"
    "[Fragment003]\r\nName=Bandit\r\nSpeechFormat=Bandit%d_%02d.wav\r\nNumVariation=1\r\n"
    "[Fragment004]\r\nName=Silent\r\nSpeechFormat=Silent%d_%02d.wav\r\nNumVariation=2\r\n"
    "[Fragment005]\r\nName=Percent\r\nSpeechFormat=Percent%d_%02d.wav\r\n"
    "NumVariation=1\r\nTextDefine=Pct\r\n"
    "[Fragment006]\r\nName=Odd\r\nSpeechFormat=Odd%s.wav\r\nNumVariation=1\r\n"
    "[Fragment007]\r\nName=PILOT\r\nSpeechFormat=Other%d_%02d.wav\r\nNumVariation=1\r\n"
    "[Fragment009]\r\nName=AfterTheGap\r\n";

// Fixture that gives each test its own host with the speech file and its texts loaded, plus run(),
// which turns a one-line script into calls on the speech interface. Checks then compare run()'s
// trace with what the host's fakes recorded: streams started, messages posted and the log.
class SpeechQueueTest : public ::testing::Test {
protected:
    // Both files have to be in the host's directory before spcLoadSpeechData, and the speech
    // directory is set ahead of the load as well. "Pilot_2" is the text of the second variation of
    // Pilot; the text for Percent is filed under its TextDefine, Pct.
    void SetUp() override {
        host.core.dir.write("Speech.ini", kSpeechFile);
        host.writeTexts("Script.str", {{"Pilot", "pilot one"},
                                       {"Pilot_2", "pilot two"},
                                       {"Engaging", "Engaging"},
                                       {"Bandit", "bandit"},
                                       {"Pct", "100% sure %s %d"}});
        spc->spcSetSpeechDirectory("speech");
        spc->spcLoadSpeechData("Speech.ini");
    }

    // Runs a script of steps separated by ";": "sub F", "begin TAG NEEDED SPEAKER [PREFIX]",
    // "add FRAGMENT VARIATION", "end", "update", "done" (the stream ends), "rnd V" (the next draw),
    // "?" (spcIsSpeaking). Returns the results of "begin" and "?" in order.
    std::string run(const std::string& script) {
        // Results are appended as bare digits without separators, so "101" reads as granted,
        // refused, granted.
        std::string trace;
        std::stringstream steps(script);
        std::string step;
        // Splitting at ";" leaves a leading space on later steps, which the ">>" below skips. An
        // empty step between two semicolons has no operation word and ends up as an unknown step.
        while (std::getline(steps, step, ';')) {
            std::stringstream words(step);
            std::string op;
            words >> op;
            if (op == "sub") {
                int flag = 0;
                words >> flag;
                spc->spcShowSubtitles(flag);
            } else if (op == "begin") {
                int tag = 0, needed = 0, speaker = 0;
                // Stays empty when the step has no fourth word, and is then passed as null. It is
                // read as one word, so a script can't give a prefix that contains a space.
                std::string prefix;
                words >> tag >> needed >> speaker >> prefix;
                trace += std::to_string(
                    spc->spcBeginSentence(tag, needed, speaker, prefix.empty() ? nullptr : prefix.c_str()));
            } else if (op == "add") {
                int fragment = 0, variation = 0;
                words >> fragment >> variation;
                spc->spcAddFragment(fragment, variation);
            } else if (op == "end") {
                spc->spcEndSentence();
            } else if (op == "update") {
                spc->spcUpdate();
            } else if (op == "done") {
                // Changes the fake stream's state alone; the queue can react to it at the next
                // "update" step.
                host.snd.streamPlaying = 0;
            } else if (op == "rnd") {
                float v = 0;
                words >> v;
                // Has to come before the "add" that draws, since the value is queued for a later
                // call.
                host.rnd.draws.push_back(v);
            } else if (op == "?") {
                trace += std::to_string(spc->spcIsSpeaking());
            } else {
                // Records a failure without stopping, so a misspelt step fails the test while the
                // remaining steps still run.
                ADD_FAILURE() << "unknown step " << step;
            }
        }
        return trace;
    }

    SpeechHost host;
    // Bound to a member of host, so it must stay declared after host: members are initialised in
    // declaration order.
    SpcInterface*& spc = host.spc;
};

// "pilot" must give 0 and not 6, so the first of two fragments with the same name wins. Pct is the
// name of a text and not of a fragment. AfterTheGap is in the file as number 009, but 008 is
// absent and the numbering ends there, so it isn't found.
TEST_F(SpeechQueueTest, FragmentsAreFoundByNameWithoutRegardToCase) {
    EXPECT_TRUE(host.core.log.contains("Voiceover DLL Initialized..."));
    const struct {
        const char* name;
        int index;
    } cases[] = {{"Pilot", 0}, {"pilot", 0},  {"BANDIT", 2},  {"Odd", 5},         {"Pct", -1},
                 {"", -1},     {nullptr, -1}, {"Nobody", -1}, {"AfterTheGap", -1}};
    for (const auto& c : cases) EXPECT_EQ(spc->spcFindFragment(c.name), c.index) << logText(c.name);
}

// Each case runs one script on an emptied queue and compares three records. In the refusal case,
// five of eight places are taken: asking for 4 gives 0, asking for 3 gives 1, hence "101" with the
// first begin. In the ring case, 3 + 5 fragments fill all eight places, the queue then reads as
// empty and "?" gives 0; one more fragment makes it 1, and that fragment is the one played.
TEST_F(SpeechQueueTest, SentencesReachTheStreamAndTheSubtitles) {
    const struct Case {
        const char* what;
        const char* script;
        // Digits from "begin" and "?" in script order. "1110" in the speaking case is one granted
        // begin, two "?" while sounds wait in the queue, and a last "?" after both were handed
        // over.
        const char* trace;
        // Files started on the stream, in order. Speaker and variation count from 0 while the file
        // names count from 1, so speaker 2 with variation 0 gives pilot3_01.wav.
        std::vector<std::string> streams;
        // Texts posted, in order. "P:  bandit" has two spaces because a fragment without a text
        // still brings its separator, whereas an index outside the fragment list brings nothing.
        std::vector<std::string> subtitles;
    } cases[] = {
        {"speaker 2 in variation 0 plays the pattern with 3 and 1",
         "begin 1 1 2; add 0 0; end; update",
         "1",
         {"speech\\pilot3_01.wav"},
         {}},
        {"prefix, colon, space, then the texts separated by single spaces",
         "sub 1; begin 7 2 0 Lead; add 1 0; add 2 0; end",
         "1",
         {},
         {"Lead: Engaging bandit"}},
        {"8 places with 5 used: 4 are refused and nothing changes, 3 are granted",
         "sub 1; begin 1 5 0 A; add 1 0; add 1 0; add 1 0; add 1 0; add 1 0; end; begin 2 4 1 X; end;"
         "begin 3 3 1; add 2 0; end; update",
         "101",
         {"speech\\Engaging1_01.wav"},
         {"A: Engaging Engaging Engaging Engaging Engaging", "bandit"}},
        {"with subtitles off ending posts nothing and still empties the text",
         "begin 1 1 0 Lead; add 1 0; end; sub 1; end; begin 2 1 0; add 2 0; end",
         "11",
         {},
         {"bandit"}},
        {"speaking ends once the last sound went to the stream, which still plays",
         "begin 1 2 0; add 1 0; add 2 0; ?; update; ?; update; done; update; ?",
         "1110",
         {"speech\\Engaging1_01.wav", "speech\\Bandit1_01.wav"},
         {}},
        {"more fragments than places overwrite in ring order; a full turn counts as empty",
         "begin 1 3 0; add 1 0; add 1 0; add 1 0; begin 2 0 0; add 2 0; add 2 0; add 2 0; add 2 0; add 2 0;"
         "?; update; add 0 0; ?; update",
         "1101",
         {"speech\\pilot1_01.wav"},
         {}},
        {"variation -1 draws: 0.6 of two variations is the second",
         "sub 1; rnd 0.6; begin 1 1 0; add 0 -1; end; update",
         "1",
         {"speech\\pilot1_02.wav"},
         {"pilot two"}},
        {"a fragment without a text adds none, whatever its variation",
         "sub 1; begin 1 2 0 P; add 3 1; add 2 0; end",
         "1",
         {},
         {"P:  bandit"}},
        {"a per cent sign in a text is shown as it is",
         "sub 1; begin 1 1 0; add 4 0; end",
         "1",
         {},
         {"100% sure %s %d"}},
        {"fragments out of range add nothing, not even a space",
         "sub 1; begin 1 1 0; add 9 0; add -1 0; add 2 0; end; update",
         "1",
         {"speech\\Bandit1_01.wav"},
         {"bandit"}},
        {"a pattern that does not take two integers is used as it stands",
         "begin 1 1 0; add 5 0; update",
         "1",
         {"speech\\Odd%s.wav"},
         {}},
        {"the next sound starts only when the stream is idle",
         "begin 1 2 0; add 1 0; add 2 0; update; update; update",
         "1",
         {"speech\\Engaging1_01.wav"},
         {}},
    };
    // The cases share one host, so whatever the previous script left behind has to be cleared
    // before the next one runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spc->spcLoadSpeechData("Speech.ini");  // an empty queue for each case
        // Must precede spcEndSentence below: with subtitles off, ending a sentence drops its text
        // without posting it. Scripts that expect subtitles therefore start with "sub 1" or switch
        // them on midway.
        spc->spcShowSubtitles(0);
        spc->spcEndSentence();  // nor a sentence left unfinished
        host.snd.streams.clear();
        // Many scripts finish with a sound still playing, and a busy stream would keep the next
        // case's first sound from starting.
        host.snd.streamPlaying = 0;
        host.msg.messages.clear();
        EXPECT_EQ(run(c.script), c.trace);
        EXPECT_EQ(host.snd.streams, c.streams);
        EXPECT_EQ(host.msg.texts(), c.subtitles);
        // The text has to travel as an argument to "%s". For the Percent fragment, whose text
        // holds "%s %d", using it as the format would ask for arguments nobody passed.
        for (const auto& m : host.msg.messages) EXPECT_EQ(m.format, "%s") << "a subtitle is never a pattern";
    }
}

// A speech file may give any count of variations, and a caller any speaker and variation: the
// numbers a pattern shows stop at the largest int, a draw stays within the fragment's variations
// and an index past the text table names no text.
TEST(SpeechNumbers, TheLargestCountsStayWithinTheIntRange) {
    // NumVariation here is far beyond an int and is expected to count as 2147483647. File numbers
    // are index plus one, so the largest speaker or variation would overflow by that step; the
    // expected names show 2147483647 instead.
    SpeechHost host;
    host.core.dir.write("Speech.ini",
                        "[Voiceover]\r\nMaxSpeechFragments=8\r\nScriptTextFilename=..\\Script.str\r\n"
                        "[Fragment001]\r\nName=Many\r\nSpeechFormat=many%d_%d.wav\r\n"
                        "NumVariation=41111111111111\r\n");
    // The table names a text for the first variation alone, so cases that end on a huge variation
    // expect no subtitle and the others expect "many one".
    host.writeTexts("Script.str", {{"Many", "many one"}});
    SpcInterface* spc = host.spc;
    spc->spcSetSpeechDirectory("speech");
    spc->spcLoadSpeechData("Speech.ini");
    spc->spcShowSubtitles(1);
    const struct {
        const char* what;
        int speaker;
        int variation;
        // The value handed to the random source; it matters where variation is -1. 1.0 must give
        // the last variation and not one past it, 0.0 the first.
        float draw;
        const char* stream;
        // Null means that no message at all is expected, not an empty one.
        const char* subtitle;
    } cases[] = {
        {"the last of 2147483647 variations drawn", 0, -1, 1.0f, "speech\\many1_2147483647.wav", nullptr},
        {"the first drawn", 4, -1, 0.0f, "speech\\many5_1.wav", "many one"},
        {"the largest variation given", 0, 2147483647, 0.0f, "speech\\many1_2147483647.wav", nullptr},
        {"the largest speaker", 2147483647, 0, 0.0f, "speech\\many2147483647_1.wav", "many one"},
    };
    // The queue isn't reloaded between cases: each adds one fragment and one update hands it to
    // the idle stream, which leaves the queue empty again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.snd.streams.clear();
        host.snd.streamPlaying = 0;
        host.msg.messages.clear();
        host.rnd.draws.push_back(c.draw);
        // An assertion that ends the test, because without a granted sentence the checks below
        // would say nothing about the numbers.
        ASSERT_EQ(spc->spcBeginSentence(1, 1, c.speaker, nullptr), 1);
        spc->spcAddFragment(0, c.variation);
        spc->spcEndSentence();
        spc->spcUpdate();
        EXPECT_EQ(host.snd.streams, std::vector<std::string>{c.stream});
        EXPECT_EQ(host.msg.texts(),
                  c.subtitle != nullptr ? std::vector<std::string>{c.subtitle} : std::vector<std::string>{});
        // Cases with a given variation may leave their draw unused; left in place, it would be
        // served to a later case ahead of its own value.
        host.rnd.draws.clear();
    }
}

}  // namespace
}  // namespace spctest
