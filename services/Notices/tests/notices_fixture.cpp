/*
 * Runs the Notices module against a recording GFX and turns what it records into lines a test can
 * compare. The constructor registers the recorder before it loads Notices, because the module
 * acquires GFX when it starts; the destructor undoes the steps in the opposite order. Between the
 * two, load() passes settings through a real INI file, and render() draws once and parses the
 * calls of that render.
 */
#include "services/Notices/tests/notices_fixture.h"

#include <cstdio>
#include <cstdlib>

namespace msgtest {

std::string WindowSettings::text() const {
    char buffer[1024];
    // Without MaxMessages the whole line is left out, which differs from writing 0. The temporary
    // string lives until snprintf returns, so its pointer stays valid for the call.
    std::snprintf(buffer, sizeof buffer,
                  "[Font]\r\nTextFontName=Arial\r\nTextSize=%d\r\nHorizontalAlignment=%s\r\n"
                  "VerticalAlignment=%s\r\n[Notices]\r\n%sMessageTime=%g\r\nMessageFadeTime=%g\r\n"
                  "[MessageWindow]\r\nBackgroundImage=%s\r\nTopLeftPosition=%g,%g\r\n"
                  "BottomRightPosition=%g,%g\r\nVerticalBorder=%g\r\nHorizontalBorder=%g\r\n",
                  textSize, horizontal.c_str(), vertical.c_str(),
                  withMaxMessages ? ("MaxMessages=" + std::to_string(maxMessages) + "\r\n").c_str() : "",
                  messageTime, fadeTime, background.c_str(), left, top, right, bottom, verticalBorder,
                  horizontalBorder);
    return buffer;
}

NoticesHost::NoticesHost(bool gfxRegistered) : withGfx(gfxRegistered) {
    core.install(std::string(AIRHOST_GAME_DIR) + "/Notices.so");
    if (withGfx) {
        EXPECT_EQ(core.im().imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr), 1);
    }
    EXPECT_EQ(core.load("Notices"), 1);
    msg = core.acquire<MsgInterface>("MSG");
    EXPECT_NE(msg, nullptr);
}

NoticesHost::~NoticesHost() {
    core.release("MSG", msg);
    EXPECT_EQ(core.unload("Notices"), 1);
    if (withGfx) {
        EXPECT_EQ(core.count("GFX"), 0) << "Notices gave GFX back";
        core.im().imUnregisterInterface("GFX");
    }
}

void NoticesHost::load(const WindowSettings& settings) {
    core.dir.write("Notices.ini", settings.text());
    msg->msgLoadSettings("Notices.ini");
}

std::vector<DrawnLine> NoticesHost::render() {
    gfx.calls.clear();
    msg->msgRender();
    std::vector<DrawnLine> lines;
    std::string color;
    for (const std::string& call : gfx.calls) {
        // The colour is kept for the draw calls that follow, since one colour may serve several
        // lines.
        if (call.rfind("gfxSetTextColor ", 0) == 0) color = call.substr(16);
        if (call.rfind("gfxDrawTextRel ", 0) != 0) continue;
        // "gfxDrawTextRel <text> x y reserved flags": the text may hold spaces.
        std::string rest = call.substr(15);
        std::vector<std::string> tail;
        // Four fields are taken from the end: "Gear down 0.25 0.5 0 34" leaves "Gear down" and the
        // tail 0.25, 0.5, 0, 34.
        for (int i = 0; i < 4; ++i) {
            const size_t space = rest.rfind(' ');
            tail.insert(tail.begin(), rest.substr(space + 1));
            rest.resize(space);
        }
        DrawnLine line;
        line.text = rest;
        line.x = std::strtof(tail[0].c_str(), nullptr);
        line.y = std::strtof(tail[1].c_str(), nullptr);
        line.flags = std::atoi(tail[3].c_str());
        line.color = color;
        line.alpha = std::strtof(color.substr(color.rfind(',') + 1).c_str(), nullptr);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace msgtest
