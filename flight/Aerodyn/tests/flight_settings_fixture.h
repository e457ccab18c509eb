// The core of the shared bring-up with the real text manager (LexiconA) and a fake APP, for the
// readers of a flight's options and start-up file, which run on the test's globals as the flight
// engine's module would: files through FMG, texts through TXT, the options through OPT.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flight/Aerodyn/flight_options.h"
#include "flight/Aerodyn/startup_file.h"
#include "services/Lexicon/str_writer.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/txt.h"
#include "testing/core_bringup.h"
#include "testing/fake_app.h"

namespace aerodyntest {

class FlightHost {
public:
    // In a temporary game folder, or in the built game folder when one is given.
    explicit FlightHost(const char* gameFolder = nullptr)
        : cwd_(gameFolder ? std::make_unique<testkit::ScopedWorkingDir>(gameFolder) : nullptr),
          core(gameFolder ? testkit::CoreOptions().use(&app).inCurrentFolder()
                          : testkit::CoreOptions().use(&app)) {
        if (gameFolder == nullptr) core.install(std::string(AIRHOST_GAME_DIR) + "/LexiconA.so");
        EXPECT_EQ(core.load("LexiconA"), 1);
        txt = core.acquire<TxtInterface>("TXT");
        opt = core.acquire<OptInterface>("OPT");
        EXPECT_NE(txt, nullptr);
    }
    ~FlightHost() {
        if (txt != nullptr) txt->txtUnloadAllTextFiles();
        core.release("OPT", opt);
        core.release("TXT", txt);
        EXPECT_EQ(core.unload("LexiconA"), 1);
    }
    FlightHost(const FlightHost&) = delete;
    FlightHost& operator=(const FlightHost&) = delete;

    void writeTexts(const std::string& file, const std::vector<StrTableEntry>& entries) const {
        ASSERT_TRUE(strTableWriteFile(core.dir.file(file).c_str(), entries)) << file;
    }
    // Writes the options file and makes it OPT's.
    void options(const std::string& text) {
        core.dir.write("Options.ini", text);
        ASSERT_NE(opt->optLoadOptions("Options.ini"), nullptr);
    }
    // Reads a start-up file written with the given text under the given options.
    aerodyn::FlightSettings read(const std::string& text, const aerodyn::FlightOptions& options = {}) {
        core.dir.write("Flight.ini", text);
        aerodyn::FlightSettings s;
        EXPECT_EQ(aerodyn::readStartupFile("Flight.ini", "C:\\Game", options, txt, &s), 1);
        return s;
    }

private:
    std::unique_ptr<testkit::ScopedWorkingDir> cwd_;

public:
    testkit::FakeApp app;
    testkit::CoreBringup core;
    TxtInterface* txt = nullptr;
    OptInterface* opt = nullptr;
};

}  // namespace aerodyntest
