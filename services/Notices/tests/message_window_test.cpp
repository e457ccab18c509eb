// The message window through a recording GFX: the ring, fading, word wrap, the status line, the
// window's placement by alignment, and texts and settings that must not overrun or divide by zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/Notices/tests/notices_fixture.h"

namespace {

using msgtest::DrawnLine;
using msgtest::NoticesHost;
using msgtest::WindowSettings;

constexpr float kLine = 0.25f / 3;  // the default window's height shared by its three messages

// Keeps the drawing order, so the oldest message comes first and a status line last.
std::vector<std::string> textsOf(const std::vector<DrawnLine>& lines) {
    std::vector<std::string> texts;
    for (const DrawnLine& l : lines) texts.push_back(l.text);
    return texts;
}

// Five messages go into three places, so the first two are overwritten. The test then follows the
// three that are left through full colour, fading and removal.
TEST(MessageWindow, TheRingKeepsTheNewestMessagesWhichFadeTogetherAndLeave) {
    NoticesHost host;
    host.load(WindowSettings{});
    for (const char* word : {"one", "two", "three", "four", "five"}) host.msg->msgAddMessage("%s", word);

    std::vector<DrawnLine> lines = host.render();
    ASSERT_EQ(textsOf(lines), (std::vector<std::string>{"three", "four", "five"}));
    // The newest is the lowest line, one line height under the one before it.
    EXPECT_NEAR(lines[2].y, 0.25f - kLine, 1e-5);
    // With lines of 0.0833 the three messages stand at about 0, 0.0833 and 0.1667 from the top.
    EXPECT_NEAR(lines[1].y, lines[2].y - kLine, 1e-5);
    EXPECT_NEAR(lines[0].x, 0.0078125f, 1e-6);
    EXPECT_EQ(lines[0].flags, 2 | 32);

    // Message time 2 s and fade time 1 s: full colour until 2 s, half at 2.5 s, gone at 3 s.
    const struct {
        // Time added by this step, not the total: the steps end at 2, 2.5, 2.75 and 3 s. These
        // values are exact in binary, so the last step reaches the end of the fade exactly.
        float seconds;
        int visible;
        float alpha;
    } steps[] = {{2.0f, 3, 1.0f}, {0.5f, 3, 0.5f}, {0.25f, 3, 0.25f}, {0.25f, 0, 0.0f}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.seconds);
        // msgUpdate returns the number of messages still shown after the time has passed.
        EXPECT_EQ(host.msg->msgUpdate(step.seconds), step.visible);
        lines = host.render();
        ASSERT_EQ(static_cast<int>(lines.size()), step.visible);
        for (const DrawnLine& l : lines) EXPECT_NEAR(l.alpha, step.alpha, 1e-5) << l.text;
    }
    // render() clears the recorded calls before it draws, so this counts the calls of the last
    // render alone.
    EXPECT_EQ(host.gfx.calls.size(), 0u) << "an empty window draws nothing";

    // A line added every frame keeps filling the ring; no equal lines are merged.
    for (int i = 0; i < 4; ++i) host.msg->msgAddMessage("Same");
    // Four equal texts in three places leave three lines, each with a place of its own.
    EXPECT_EQ(textsOf(host.render()), (std::vector<std::string>{"Same", "Same", "Same"}));
}

TEST(MessageWindow, ARingLargerThanTheLimitIsCutToIt) {
    // 2^31 - 1 places once asked for over two terabytes of ring.
    NoticesHost host;
    WindowSettings settings;
    settings.maxMessages = 2147483647;
    host.load(settings);
    // The numbers run from 0 to 299 and 256 places keep the newest, so the oldest line left is 300
    // - 256 = 44.
    for (int i = 0; i < 300; ++i) host.msg->msgAddMessage("Line %d", i);
    const std::vector<DrawnLine> lines = host.render();
    // Must be an ASSERT, since front() and back() of an empty vector are undefined.
    ASSERT_EQ(lines.size(), 256u);
    EXPECT_EQ(lines.front().text, "Line 44");
    EXPECT_EQ(lines.back().text, "Line 299");
    EXPECT_TRUE(host.core.log.contains("Notices: MaxMessages 2147483647 limited to 256"));
}

TEST(MessageWindow, TextsAreCutIntoTheLongestRunsOfWholeWordsThatFit) {
    // The double measures 8 of 1024 pixels a character: the window is 512 pixels less two borders
    // of 8, so a line holds 62 characters, whatever the alignment.
    const std::string words =
        "Bandits two o'clock high closing fast, break right and climb through the cloud layer now; "
        "tanker is orbiting at angels twenty over the lake, bingo fuel in six minutes for the whole "
        "flight, return to base when the strike package has cleared the target area";
    // 100 characters measure 800 pixels against the 496 a line can hold, and there is no space to
    // cut at.
    const std::string wide(100, 'W');
    // 62 x 8 = 496 pixels, the full width between the borders. This pins the comparison: a text of
    // equal width still fits.
    const std::string exact(62, 'x');
    const struct {
        std::string text;
        std::vector<std::string> expected;  // empty: checked by the rule below
    } cases[] = {
        {wide, {wide}},    // one word wider than the window is one line, drawn whole
        {exact, {exact}},  // exactly the window's width fits
        {exact + " y", {exact, "y"}},
        {words, {}},
    };
    for (const char* alignment : {"LEFT", "CENTER", "RIGHT"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(alignment) + ": " + c.text.substr(0, 20));
            // A new host for each case starts with an empty ring, so the lines read back belong to
            // this text alone.
            NoticesHost host;
            WindowSettings settings;
            // Enough places for every line of the longest text; with the default of three the
            // first lines would be overwritten and the joined text would not match.
            settings.maxMessages = 20;
            settings.horizontal = alignment;
            host.load(settings);
            host.msg->msgAddMessage("%s", c.text.c_str());
            const std::vector<std::string> lines = textsOf(host.render());
            if (!c.expected.empty()) {
                EXPECT_EQ(lines, c.expected);
                continue;
            }
            // Keeps the loop below from passing on too few lines. The text has about 250
            // characters, so at 62 a line it needs more than three.
            ASSERT_GE(lines.size(), 3u);
            std::string joined;
            for (size_t i = 0; i < lines.size(); ++i) {
                EXPECT_LE(lines[i].size(), 62u) << lines[i];
                if (i + 1 < lines.size()) {
                    // The first word of the next line; when that line has no space, find gives
                    // npos and substr takes the whole line.
                    const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
                    // The 1 is the space between them. The first line ends at "climb" with 60
                    // characters, and 60 + 1 + 7 for "through" is 68, so that word has to move
                    // down.
                    EXPECT_GT(lines[i].size() + 1 + next.size(), 62u) << "the next word would have fit";
                }
                joined += (i ? " " : "") + lines[i];
            }
            // Joining with single spaces must give back the text: no word is lost, repeated or
            // split, and the space at each cut belongs to neither line.
            EXPECT_EQ(joined, c.text);
        }
    }
}

// Follows one status line through two renders: it appears under the message in the first and is
// gone in the second, while the message stays. The background must grow and shrink with it.
TEST(MessageWindow, AStatusLineIsDrawnOnceUnderTheNewestMessage) {
    NoticesHost host;
    WindowSettings settings;
    settings.background = "Window.tga";
    host.load(settings);
    EXPECT_EQ(host.gfx.callsOf("gfxLoadTexture"),
              (std::vector<std::string>{"gfxLoadTexture Window.tga 1 1"}));
    EXPECT_EQ(host.gfx.callsOf("gfxCreateFont"), (std::vector<std::string>{"gfxCreateFont Arial 12"}));

    // The alpha of 0.25 tells the two calls apart: an added message replaces it with 1, a status
    // line keeps it.
    const float amber[4] = {1.0f, 0.5f, 0.0f, 0.25f};
    host.msg->msgAddColoredMessage(amber, "Gear %s", "down");
    host.msg->msgSetStatusLine("Speed %d", 250);
    std::vector<DrawnLine> lines = host.render();
    ASSERT_EQ(textsOf(lines), (std::vector<std::string>{"Gear down", "Speed 250"}));
    EXPECT_EQ(lines[0].color, "1,0.5,0,1") << "added messages start opaque";
    EXPECT_EQ(lines[1].color, "1,1,1,1");
    EXPECT_NEAR(lines[1].y - lines[0].y, kLine, 1e-5);
    // The background grows by one line for the status line.
    const std::vector<std::string> image = host.gfx.callsOf("gfxDrawImageRel");
    ASSERT_EQ(image.size(), 1u);
    char expected[128];
    // The bottom edge stays at 0.25 and the growth goes upwards: with the status line the picture
    // starts at 0.0833 and is 0.1667 high, without it it starts at 0.1667 and is 0.0833 high.
    std::snprintf(expected, sizeof expected, "gfxDrawImageRel 0 %g 0.5 %g 0 1", 0.25f - 2 * kLine, 2 * kLine);
    EXPECT_EQ(image[0], expected);

    lines = host.render();
    ASSERT_EQ(textsOf(lines), (std::vector<std::string>{"Gear down"}));
    std::snprintf(expected, sizeof expected, "gfxDrawImageRel 0 %g 0.5 %g 0 1", 0.25f - kLine, kLine);
    EXPECT_EQ(host.gfx.callsOf("gfxDrawImageRel"), (std::vector<std::string>{expected}));

    // A coloured status line alone makes a window of one line.
    host.msg->msgUpdate(5.0f);
    host.msg->msgSetColoredStatusLine(amber, "Fuel %d%%", 40);
    lines = host.render();
    ASSERT_EQ(textsOf(lines), (std::vector<std::string>{"Fuel 40%"}));
    EXPECT_EQ(lines[0].color, "1,0.5,0,0.25");
}

// Each case checks the flags handed to gfxDrawTextRel together with the place, since the flags
// decide which point of the text the place means. Empty words and the unknown "Middle" give the
// same result as LEFT and TOP, and "center" and "Center" are both understood.
TEST(MessageWindow, AlignmentPlacesTheAnchorAndTheBaseLine) {
    const struct {
        const char* horizontal;
        const char* vertical;
        int flags;
        float x;
        float y;  // of the only message
    } cases[] = {
        {"LEFT", "TOP", 2 | 32, 0.0078125f, 0.25f - kLine},
        {"", "", 2 | 32, 0.0078125f, 0.25f - kLine},
        {"Middle", "top", 2 | 32, 0.0078125f, 0.25f - kLine},
        {"center", "Center", 1 | 16, 0.25f, 0.25f - 0.5f * kLine},
        {"RIGHT", "BOTTOM", 4 | 64, 0.5f - 0.0078125f, 0.25f - 0.01f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.horizontal) + "/" + c.vertical);
        NoticesHost host;
        WindowSettings settings;
        settings.horizontal = c.horizontal;
        settings.vertical = c.vertical;
        settings.verticalBorder = 0.01f;
        settings.textSize = 12;  // 12/480 + 2 x 0.01 is still below a third of the window
        host.load(settings);
        host.msg->msgAddMessage("Tally");
        const std::vector<DrawnLine> lines = host.render();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].flags, c.flags);
        EXPECT_NEAR(lines[0].x, c.x, 1e-5);
        // Top alignment: the vertical border lies under the window's bottom line.
        EXPECT_NEAR(lines[0].y, c.y + (c.flags & 32 ? 0.01f : 0.0f), 1e-5);
    }
}

// The first part feeds texts longer than the wrap buffer and a ring place, the second leaves the
// ring without places and passes null for colour and format.
TEST(MessageWindow, OversizedTextsAndMissingSettingsNeitherOverrunNorDivide) {
    {
        SCOPED_TRACE("texts longer than the buffers");
        NoticesHost host;
        WindowSettings settings;
        // The spaced text wraps at 21 words, or 62 characters, a line. Cut at the wrap buffer it
        // gives about 65 lines, so 200 places keep the first message from being overwritten.
        settings.maxMessages = 200;
        host.load(settings);
        const std::string word(5000, 'A');
        host.msg->msgAddMessage("%s", word.c_str());
        host.msg->msgSetStatusLine("%s%s", word.c_str(), word.c_str());
        std::string spaced;
        for (int i = 0; i < 2500; ++i) spaced += "ab ";
        host.msg->msgAddMessage("%s", spaced.c_str());
        const std::vector<DrawnLine> lines = host.render();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.front().text, std::string(1023, 'A')) << "a message keeps 1,023 characters";
        EXPECT_EQ(lines.back().text, std::string(1023, 'A')) << "so does the status line";
        size_t wrapped = 0;
        // Leaves out the first message and the status line. The 1 stands for the space dropped at
        // each cut, so the sum comes close to the length of the text before wrapping.
        for (size_t i = 1; i + 1 < lines.size(); ++i) wrapped += lines[i].text.size() + 1;
        EXPECT_LE(wrapped, 4048u) << "the formatted text is cut at the wrap buffer's end";
        // The lower bound shows that the long text was cut near the buffer's end and not dropped.
        EXPECT_GT(wrapped, 4000u);
    }
    {
        SCOPED_TRACE("no MaxMessages, no colour, no format");
        NoticesHost host;
        WindowSettings settings;
        // Without the key the ring has no places: added messages vanish and msgUpdate counts none,
        // but the status line needs no place and is still drawn.
        settings.withMaxMessages = false;
        host.load(settings);
        host.msg->msgAddMessage("Lost");
        host.msg->msgAddColoredMessage(nullptr, "Lost too");
        EXPECT_EQ(host.msg->msgUpdate(0.1f), 0);
        EXPECT_TRUE(host.render().empty());
        host.msg->msgSetColoredStatusLine(nullptr, "Status");
        const std::vector<DrawnLine> lines = host.render();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].color, "1,1,1,1") << "no colour draws white";
        // There is no message count to share the window by, so the text size gives the line: 12 /
        // 480 = 0.025, which puts the line at 0.225.
        EXPECT_NEAR(lines[0].y, 0.25f - 12.0f / 480.0f, 1e-5) << "the line height of the text alone";

        // The render above used up the earlier status line, so a line drawn after this could only
        // come from the calls below.
        host.msg->msgSetStatusLine(nullptr);
        const std::string empty;
        host.msg->msgSetStatusLine(empty.c_str());
        host.msg->msgAddMessage(nullptr);
        EXPECT_TRUE(host.render().empty());
    }
}

// GFX is not registered here, so Notices starts without it. Messages must still be counted and
// aged, and msgRender must return without reaching for the engine.
TEST(MessageWindow, WithoutTheGraphicsEngineMessagesAreKeptAndNothingIsDrawn) {
    NoticesHost host(false);
    EXPECT_TRUE(host.core.log.contains("Notices DLL Initialized..."));
    host.load(WindowSettings{});
    host.msg->msgAddMessage("%s", std::string(300, 'z').c_str());
    host.msg->msgSetStatusLine("Status");
    host.msg->msgRender();
    // 1 s is within the message time of 2 s, so the one message still counts.
    EXPECT_EQ(host.msg->msgUpdate(1.0f), 1);
    host.msg->msgUnloadSettings();
    EXPECT_EQ(host.msg->msgUpdate(1.0f), 0);
    host.msg->msgAddMessage("After unloading");
    // An update of 0 s lets no time pass and just reads the count: after unloading there is no
    // place for a new message.
    EXPECT_EQ(host.msg->msgUpdate(0.0f), 0);
}

}  // namespace
