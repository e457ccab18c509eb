// Voiceover loaded for real on the shared core bring-up, with the real text manager (LexiconA), a
// recording SND and MSG registered as the sound manager and the message system, and a random
// source whose draws the test scripts.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "services/Lexicon/str_writer.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/spc.h"
#include "support/interfaces/txt.h"
#include "testing/core_bringup.h"
#include "testing/recording_msg.h"
#include "testing/recording_snd.h"

namespace spctest {

// Draws the values a test puts in `draws` (0 once they are used up), each times the scale.
class ScriptedRnd final : public RndInterface {
public:
    void rndSetSeed(uint32_t) override {}
    uint32_t rndGetSeed() override { return 0; }
    float rndRandomFloat(float scale) override { return scale * next(); }
    int rndRandomInt(int n) override { return static_cast<int>(n * next()); }
    int rndRandom() override { return static_cast<int>(32767 * next()); }

    std::deque<float> draws;

private:
    float next() {
        if (draws.empty()) return 0.0f;
        const float v = draws.front();
        draws.pop_front();
        return v;
    }
};

// The core with Voiceover and LexiconA loaded, in a temporary game folder or, given one, in the
// built game folder with the modules found where they were built.
struct SpeechHost {
    explicit SpeechHost(const char* gameFolder = nullptr)
        : cwd(gameFolder ? std::make_unique<testkit::ScopedWorkingDir>(gameFolder) : nullptr),
          core(gameFolder ? testkit::CoreOptions().use(&rnd).inCurrentFolder()
                          : testkit::CoreOptions().use(&rnd)) {
        if (gameFolder == nullptr) {
            core.install(std::string(AIRHOST_GAME_DIR) + "/LexiconA.so");
            core.install(std::string(AIRHOST_GAME_DIR) + "/Voiceover.so");
        }
        EXPECT_EQ(core.im().imRegisterInterface("SND", static_cast<SndInterface*>(&snd), nullptr), 1);
        EXPECT_EQ(core.im().imRegisterInterface("MSG", static_cast<MsgInterface*>(&msg), nullptr), 1);
        EXPECT_EQ(core.load("LexiconA"), 1);
        EXPECT_EQ(core.load("Voiceover"), 1);
        spc = core.acquire<SpcInterface>("SPC");
        txt = core.acquire<TxtInterface>("TXT");
    }
    ~SpeechHost() {
        core.release("TXT", txt);
        core.release("SPC", spc);
        EXPECT_EQ(core.unload("Voiceover"), 1);
        EXPECT_EQ(core.unload("LexiconA"), 1);
        EXPECT_EQ(core.count("SND"), 0) << "Voiceover gave SND back";
        EXPECT_EQ(core.count("MSG"), 0) << "Voiceover gave MSG back";
        core.im().imUnregisterInterface("MSG");
        core.im().imUnregisterInterface("SND");
    }
    SpeechHost(const SpeechHost&) = delete;
    SpeechHost& operator=(const SpeechHost&) = delete;

    // A text table in the game folder.
    void writeTexts(const std::string& file, const std::vector<StrTableEntry>& entries) const {
        ASSERT_TRUE(strTableWriteFile(core.dir.file(file).c_str(), entries)) << file;
    }

    std::unique_ptr<testkit::ScopedWorkingDir> cwd;
    ScriptedRnd rnd;
    testkit::RecordingSnd snd;
    testkit::RecordingMsg msg;
    testkit::CoreBringup core;
    SpcInterface* spc = nullptr;
    TxtInterface* txt = nullptr;
};

}  // namespace spctest
