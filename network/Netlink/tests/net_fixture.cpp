/*
 * Prepares what each network test runs on: the constructor applies the transport's test settings
 * before a test body makes players, then SetUp loads the text module and writes the short notices,
 * such as "%s joined", that tests compare chat lines with.
 */
#include "network/Netlink/tests/net_fixture.h"

#include "services/Lexicon/str_writer.h"

namespace nettest {

NetworkTest::NetworkTest() { useTestTransport(); }

void NetworkTest::SetUp() {
    core.install(AIRHOST_GAME_DIR "/LexiconA.so");
    // A fatal failure in SetUp keeps the test body from running, so no test starts without the
    // text module.
    ASSERT_EQ(core.load("LexiconA"), 1);
    ASSERT_TRUE(strTableWriteFile((core.dir.path() + "/Network.str").c_str(),
                                  {{"NET_TXT_ENTER_LOBBY", "%s is in the lobby"},
                                   {"NET_TXT_JOIN_SESSION", "%s joined"},
                                   {"NET_TXT_LEFT_LOBBY", "%s left the lobby"},
                                   {"NET_TXT_LEFT_SESSION", "%s left"},
                                   {"NET_TXT_NAME_CHANGE", "%s is now %s"},
                                   {"NET_TXT_COLOR_CHANGE", "%s changed colour"}}));
}

}  // namespace nettest
