// A text manager on the host core's file manager (the shared bring-up without the registry) in a
// temporary game folder, with a counting MEM and a recording DBG in the test's module globals.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/Lexicon/str_writer.h"
#include "services/Lexicon/text_manager.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"

namespace lexicon_test {

// An English time/date table: full month names first, short ones second.
inline std::vector<StrTableEntry> englishTimeDate() {
    const char* full[] = {"January", "February", "March",     "April",   "May",      "June",
                          "July",    "August",   "September", "October", "November", "December"};
    const char* shortNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<StrTableEntry> entries;
    for (int i = 0; i < 12; ++i) entries.push_back({"MONTH" + std::to_string(i + 1), full[i]});
    for (int i = 0; i < 12; ++i) entries.push_back({"SHORTMONTH" + std::to_string(i + 1), shortNames[i]});
    const char* rest[][2] = {{"AM", "am"},
                             {"PM", "pm"},
                             {"HOUR", "hour"},
                             {"HOURS", "hours"},
                             {"MINUTE", "minute"},
                             {"MINUTES", "minutes"},
                             {"SECOND", "second"},
                             {"SECONDS", "seconds"},
                             {"PART_FIRST", "%d %s,"},
                             {"PART_MIDDLE", "%d %s"},
                             {"PART_LAST", "%d %s"}};
    for (const auto& r : rest) entries.push_back({r[0], r[1]});
    return entries;
}

class LexiconTest : public ::testing::Test {
protected:
    void SetUp() override { manager.start(Language::kBritish); }
    void TearDown() override {
        manager.stop();
        core.stop();
        EXPECT_EQ(mem.liveBlocks(), 0u) << "every block was freed";
    }
    void writeTable(const std::string& file, const std::vector<StrTableEntry>& entries) {
        ASSERT_TRUE(strTableWriteFile(dir.file(file).c_str(), entries)) << file;
    }
    bool logged(const std::string& line) const { return log.contains(line); }

    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    testkit::TempDir& dir = core.dir;
    TextManager manager;
};

}  // namespace lexicon_test
