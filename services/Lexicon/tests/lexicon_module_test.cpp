// The five language builds, loaded for real through the module loader on the host core.
#include <gtest/gtest.h>

#include <string>

#include "host/core/dll_manager.h"
#include "services/Lexicon/str_writer.h"
#include "services/Lexicon/tests/lexicon_fixture.h"
#include "support/dates.h"
#include "support/interfaces/txt.h"
#include "testing/core_bringup.h"

namespace {

// Gives every test a host core whose game folder already holds both text tables; a test then
// installs the modules it needs by name.
class LexiconModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no module is loaded without
        // its tables.
        ASSERT_TRUE(
            strTableWriteFile(core.dir.file("TimeDate.str").c_str(), lexicon_test::englishTimeDate()));
        ASSERT_TRUE(strTableWriteFile(core.dir.file("MenuText.str").c_str(),
                                      {{"TXT_QUIT", "Quit"}, {"TXT_FLY", "Fly"}}));
    }
    void install(const std::string& module) {
        core.install(std::string(LEXICON_MODULE_DIR) + "/" + module + ".so");
    }

    // Declared before log and dll, because their initialisers read it and members are initialised
    // in declaration order.
    testkit::CoreBringup core;
    testkit::CoreLog& log = core.log;
    DllManager* dll = &core.dll();
};

// All five builds run one after another in the same core, so a registration, module or heap block
// left behind by one of them fails the checks at the end of its round.
TEST_F(LexiconModuleTest, EachBuildRegistersTxtAndTx2AndSpeaksItsLanguage) {
    struct Case {
        const char* module;
        int32_t yesKey;
        const char* shortDate;
        const char* duration;
    };
    // The British duration has no space between its parts; the other builds put one there.
    const Case cases[] = {
        {"LexiconA", 21, "3/7/99", "2 hours 5 minutes"},   {"LexiconB", 21, "07/03/99", "2 hours5 minutes"},
        {"LexiconD", 36, "07.03.99", "2 hours 5 minutes"}, {"LexiconE", 31, "07/03/99", "2 hours 5 minutes"},
        {"LexiconF", 24, "07/03/99", "2 hours 5 minutes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        install(c.module);
        // Taken after the install and before the load, so the comparison at the end of the round
        // covers just what loading and using the module allocated.
        const size_t baseline = core.heapBlocks();
        log.clear();
        ASSERT_EQ(dll->dllLoadLibrary(c.module), 1);
        EXPECT_TRUE(log.contains("TextManager DLL Initialized..."));
        TxtInterface* txt = core.acquire<TxtInterface>("TXT");
        TxtInterface* tx2 = core.acquire<TxtInterface>("TX2");
        ASSERT_NE(txt, nullptr);
        // Both names lead to one object, which is why a table loaded through TXT can be read
        // through TX2 below.
        EXPECT_EQ(txt, tx2);

        EXPECT_EQ(txt->txtLoadTimeDateTextFile("TimeDate"), 1);
        EXPECT_EQ(txt->txtLoadTextFile("MenuText"), 1);
        EXPECT_STREQ(tx2->txtGetText("MenuText", "TXT_FLY"), "Fly");
        const CalendarDate march7{1999, 3, 7};
        const TimeOfDay twoHours{2, 5, 0, 0};
        char out[64];
        txt->txtFormatDate(&march7, out, sizeof out, 0);
        EXPECT_STREQ(out, c.shortDate);
        txt->txtFormatTime(&twoHours, out, sizeof out, 3);
        EXPECT_STREQ(out, c.duration);
        const InputMessage yes{kControlKey, 0, c.yesKey, 1};
        const InputMessage no{kControlKey, 0, 49, 1};
        EXPECT_EQ(txt->txtGetYesNoKey(&yes), 1);
        EXPECT_EQ(txt->txtGetYesNoKey(&no), 0);

        // The tables stay loaded: the module's exit destroys them.
        core.release("TX2", tx2);
        // Both interfaces have to be given back before the free, since a held one makes
        // dllFreeLibrary return 0.
        core.release("TXT", txt);
        ASSERT_EQ(dll->dllFreeLibrary(c.module), 1);
        EXPECT_TRUE(log.contains("TextManager DLL Deinitialized..."));
        EXPECT_FALSE(core.registered("TXT"));
        EXPECT_FALSE(core.registered("TX2"));
        EXPECT_EQ(dll->moduleCount(), 0);
        EXPECT_EQ(core.heapBlocks(), baseline);
    }
}

// Shows that a refused free changes nothing: the module stays registered while TX2 is held, and
// the same call succeeds once it is released.
TEST_F(LexiconModuleTest, AHeldInterfaceKeepsTheModuleLoaded) {
    install("LexiconB");
    ASSERT_EQ(dll->dllLoadLibrary("LexiconB"), 1);
    TxtInterface* tx2 = core.acquire<TxtInterface>("TX2");
    ASSERT_NE(tx2, nullptr);
    EXPECT_EQ(dll->dllFreeLibrary("LexiconB"), 0);
    EXPECT_TRUE(core.registered("TXT"));
    core.release("TX2", tx2);
    EXPECT_EQ(dll->dllFreeLibrary("LexiconB"), 1);
    EXPECT_FALSE(core.registered("TXT"));
}

}  // namespace
