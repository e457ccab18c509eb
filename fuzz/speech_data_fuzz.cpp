// Speech data (services/Voiceover/speech_data.cpp): the speech file read by the speech system over the
// real text manager and recording SND and MSG, then a sentence of every fragment with drawn and given
// variations, the queue played out, and the data unloaded. The input: the speech file, then a "--8<--"
// line and the script text table as lines "NAME TEXT" (written as the table the file names). What must
// hold: fragments and their texts within their fields, a queue that fits the file's limit, every sound
// file named within a path, every subtitle within the sentence buffer, nothing left loaded.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "services/Lexicon/str_writer.h"
#include "services/Lexicon/text_manager.h"
#include "services/Voiceover/speech_system.h"
#include "support/interfaces/im.h"
#include "support/module_globals.h"
#include "testing/recording_msg.h"
#include "testing/recording_snd.h"

namespace {

struct Services {
    Services() {
        texts.start(Language::kBritish);
        ImInterface* im = moduleGlobals().im;
        im->imRegisterInterface("TXT", static_cast<TxtInterface*>(&texts), nullptr);
        im->imRegisterInterface("SND", static_cast<SndInterface*>(&snd), nullptr);
        im->imRegisterInterface("MSG", static_cast<MsgInterface*>(&msg), nullptr);
    }
    TextManager texts;
    testkit::RecordingSnd snd;
    testkit::RecordingMsg msg;
};

// The table's entries from lines "NAME TEXT" (names the writer refuses are left out).
std::vector<StrTableEntry> entriesOf(std::string_view source) {
    std::vector<StrTableEntry> entries;
    while (!source.empty()) {
        const size_t end = source.find('\n');
        std::string line(source.substr(0, end));
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
        const size_t gap = line.find(' ');
        StrTableEntry entry{line.substr(0, gap), gap == std::string::npos ? "" : line.substr(gap + 1)};
        if (!entry.name.empty() && entry.name.size() <= 31) entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    static Services* services = new Services;  // registered for the whole run
    const auto parts = fuzz::splitParts({reinterpret_cast<const char*>(data), size}, 2);
    fuzz::writeScratchFile("Speech.ini", parts[0]);
    std::string table;
    if (!strTableBuild(entriesOf(parts.size() > 1 ? parts[1] : std::string_view()), table)) table.clear();
    fuzz::writeScratchFile("SpeechText.str", table);
    services->snd.streams.clear();
    services->msg.messages.clear();
    services->msg.calls.clear();
    services->snd.calls.clear();

    SpeechSystem speech;
    speech.start();
    speech.spcSetSpeechDirectory("Speech");
    speech.spcShowSubtitles(1);
    speech.spcLoadSpeechData("Speech.ini");
    const int32_t fragments = speech.fragmentCount();
    for (int32_t i = 0; i < fragments; ++i) {
        const SpeechFragment* f = speech.fragment(i);
        fuzz::fuzzCheck(std::memchr(f->name, 0, sizeof f->name) != nullptr &&
                            std::memchr(f->pattern, 0, sizeof f->pattern) != nullptr,
                        "a fragment's text runs past its field");
        fuzz::fuzzCheck(f->name[0] == 0 || speech.spcFindFragment(f->name) <= i,
                        "a fragment not found by its name");
    }
    fuzz::fuzzCheck(speech.queueSize() >= 0, "a queue of negative size");

    // Two sentences over every fragment: drawn variations, then the fragment's last and one past it.
    for (int round = 0; round < 2; ++round) {
        if (!speech.spcBeginSentence(round, fragments < 8 ? fragments : 8, round, round ? "Lead" : nullptr))
            continue;
        for (int32_t i = 0; i < fragments && i < 64; ++i) {
            const int variations = speech.fragment(i)->variations;
            speech.spcAddFragment(i, round == 0 ? -1 : variations);
        }
        speech.spcAddFragment(fragments, 0);
        speech.spcEndSentence();
    }
    for (int step = 0; step < 80 && speech.spcIsSpeaking(); ++step) speech.spcUpdate();
    for (const std::string& file : services->snd.streams)
        fuzz::fuzzCheck(file.size() < kSpeechPathSize, "a sound file longer than a path");
    for (const auto& message : services->msg.messages)
        fuzz::fuzzCheck(message.text.size() < kSentenceTextSize,
                        "a subtitle longer than the sentence buffer");

    speech.stop();
    fuzz::fuzzCheck(speech.fragmentCount() == 0 && speech.queueSize() == 0,
                    "speech data left after the unload");
    fuzz::fuzzCheck(services->texts.tableCount() == 0, "a text table left loaded");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::string cut(fuzz::kPartSeparator);
    std::string sample = fuzz::sourceFile("data/game/Speech.ini");
    // The head of the sample's file: its settings and first fragments.
    const size_t at = sample.find("[Fragment009]");
    if (at != std::string::npos) sample.resize(at);
    seeds.emplace_back("sample",
                       sample + cut + "Lead Lead one\nLead_2 Lead two\nTwo Two\nEngaging Engaging %s\n");
    seeds.emplace_back("defines",
                       "[Voiceover]\r\nMaxSpeechFragments=2\r\nScriptTextFilename=..\\SpeechText.str\r\n"
                       "[Fragment001]\r\nName=Range\r\nSpeechFormat=Range%d_%s%n.wav\r\nNumVariation=4\r\n"
                       "TextDefine=Miles\r\n[Fragment002]\r\nName=Out\r\nSpeechFormat=%999999d\r\n"
                       "NumVariation=-3\r\n[Fragment004]\r\nName=Gap\r\n" +
                           cut + "Miles one mile\nMiles2 two miles\nOut out%%\n");
}
