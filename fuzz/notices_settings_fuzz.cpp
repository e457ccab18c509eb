// The message system's settings file (services/Notices/message_system.h): read by the message system
// over the recording GFX, then messages short and long (one of many words, one without a space) and a
// status line added, updated over a few seconds, drawn each step, and the settings unloaded. What must
// hold: the ring's first place and count within the ring, every kept text ended within its field, and
// nothing left after the exit.
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "services/Notices/message_system.h"
#include "support/interfaces/im.h"
#include "support/module_globals.h"
#include "testing/recording_gfx.h"

namespace {

struct Services {
    Services() {
        gfx.device.width = 640;
        gfx.device.height = 480;
        moduleGlobals().im->imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr);
    }
    testkit::RecordingGfx gfx;
};

std::string words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i % 7 == 0 ? "Bandit " : "at ") + std::to_string(i) + " ";
    return text;
}

void checkRing(const MessageSystem& msg) {
    const int32_t max = msg.maxMessages();
    fuzz::fuzzCheck(max >= 0, "a ring of negative size");
    fuzz::fuzzCheck(msg.visibleMessages() >= 0 && msg.visibleMessages() <= max, "more messages than places");
    fuzz::fuzzCheck(max == 0 ? msg.firstMessage() == 0 : msg.firstMessage() >= 0 && msg.firstMessage() < max,
                    "a first message off the ring");
    for (int32_t place = 0; place < max; ++place) {
        const MessageEntry* e = msg.entry(place);
        fuzz::fuzzCheck(e != nullptr && std::memchr(e->text, 0, sizeof e->text) != nullptr,
                        "a message not ended within its field");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    static Services* services = new Services;  // registered for the whole run
    testkit::RecordingGfx& gfx = services->gfx;
    fuzz::writeScratchFile("Notices.ini", {reinterpret_cast<const char*>(data), size});

    MessageSystem msg;
    msg.start();
    msg.msgLoadSettings("Notices.ini");
    checkRing(msg);
    const std::string many = words(300);
    const std::string oneWord(1500, 'x');
    const float amber[4] = {1.0f, 0.7f, 0.0f, 1.0f};
    msg.msgAddMessage("%s", "Lead: Engaging");
    msg.msgAddColoredMessage(amber, "%s", many.c_str());
    msg.msgAddMessage("%s", oneWord.c_str());
    msg.msgAddMessage("Range %d%%", 12);
    msg.msgSetStatusLine("%s", many.c_str());
    checkRing(msg);
    for (int step = 0; step < 8; ++step) {
        gfx.calls.clear();
        msg.msgRender();
        msg.msgUpdate(step == 3 ? 1e30f : 0.75f);
        checkRing(msg);
        if (step == 4) msg.msgAddMessage("%s", "Two: Fox two");
    }
    msg.stop();
    fuzz::fuzzCheck(msg.maxMessages() == 0, "a ring left after the exit");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("Notices.ini", fuzz::sourceFile("data/game/Notices.ini"));
    seeds.emplace_back("edges.ini", "[Font]\nTextFontName=Courier\nTextSize=-40\nHorizontalAlignment=RIGHT\n"
                                    "VerticalAlignment=MIDDLE\n[Notices]\nMaxMessages=2\nMessageTime=-1\n"
                                    "MessageFadeTime=0\n[MessageWindow]\nBackgroundImage=Back.tga\n"
                                    "TopLeftPosition=0.9,0.9\nBottomRightPosition=0.1,0.1\n"
                                    "HorizontalBorder=0.6\n");
}
