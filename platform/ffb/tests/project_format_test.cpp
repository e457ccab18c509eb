// The effect-project reader: a full project with comments, quoted names, defaults and CR LF line
// ends; malformed projects refused with the line and reason, and huge counts refused before any
// room is taken for them.
#include "platform/ffb/project_format.h"

#include <gtest/gtest.h>

#include <string>

namespace plat::ffb {
namespace {

// Passes the string's own length, so a NUL byte inside a text reaches the reader instead of ending
// the text.
bool parse(const std::string& text, ProjectData* out, ProjectError* error = nullptr) {
    return parseProject(text.data(), text.size(), out, error);
}

// The text mixes upper and lower case keywords, a tab indent, a blank line and comments both
// before the header and between two parts, so passing shows that none of these disturb the
// grammar.
TEST(FfbProjectFormat, ReadsEffectsWithTheirPartsDefaultsAndComments) {
    const std::string text = "; a project\r\n"
                             "FFPROJECT 1\r\n"
                             "EFFECTS 2\r\n"
                             "\r\n"
                             "effect \"Stall Buffet\" 2\r\n"
                             "  sine magnitude -4000 duration 250 period 70 direction 18000 gain 7500\r\n"
                             "  # the push under the wave\r\n"
                             "  CONSTANT magnitude 2000\r\n"
                             "EFFECT GunFire 1\r\n"
                             "\tsawtoothdown period 40 gain 0\r\n";
    ProjectData data;
    ProjectError error;
    ASSERT_TRUE(parse(text, &data, &error)) << error.line << ": " << error.message;
    ASSERT_EQ(data.effects.size(), 2u);
    EXPECT_EQ(data.effects[0].name, "Stall Buffet");
    ASSERT_EQ(data.effects[0].parts.size(), 2u);
    const win::HapticEffect& wave = data.effects[0].parts[0];
    // The kind checks also guard the order of the reader's keyword table, since the position there
    // becomes the kind number.
    EXPECT_EQ(wave.kind, win::kHapticSine);
    EXPECT_EQ(wave.magnitude, -4000);
    EXPECT_EQ(wave.durationMs, 250);
    EXPECT_EQ(wave.periodMs, 70);
    EXPECT_EQ(wave.direction, 18000);
    EXPECT_EQ(wave.gain, 7500);
    const win::HapticEffect& push = data.effects[0].parts[1];
    EXPECT_EQ(push.kind, win::kHapticConstant);
    EXPECT_EQ(push.magnitude, 2000);
    EXPECT_EQ(push.durationMs, win::kHapticInfinite);  // defaults: until stopped, full gain
    EXPECT_EQ(push.gain, 10000);
    EXPECT_EQ(data.effects[1].name, "GunFire");
    EXPECT_EQ(data.effects[1].parts[0].kind, win::kHapticSawtoothDown);
    // No magnitude was written for this part, so the default appears.
    EXPECT_EQ(data.effects[1].parts[0].magnitude, 10000);
    // An explicit 0 must survive and not be taken for a missing gain, which would give 10000.
    EXPECT_EQ(data.effects[1].parts[0].gain, 0);
    // An empty project is a project.
    EXPECT_TRUE(parse("FFPROJECT 1\nEFFECTS 0\n", &data));
    EXPECT_TRUE(data.effects.empty());
}

TEST(FfbProjectFormat, RefusesMalformedProjectsWithTheLineAndLeavesNothing) {
    const std::string head = "FFPROJECT 1\nEFFECTS 1\n";
    struct Case {
        const char* what;
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"only comments", "; nothing\n# here\n", 2},
        {"wrong header", "PROJECT 1\nEFFECTS 0\n", 1},
        {"unknown version", "FFPROJECT 2\nEFFECTS 0\n", 1},
        {"no count", "FFPROJECT 1\n", 1},
        {"unknown kind", head + "effect A 1\n  rumble magnitude 10\n", 4},
        {"missing name", head + "effect 1\n  sine period 10\n", 3},
        {"empty name", head + "effect \"\" 1\n  sine period 10\n", 3},
        {"name too long", head + "effect " + std::string(64, 'N') + " 1\n  sine period 10\n", 3},
        {"truncated before an effect", head, 2},
        {"truncated inside an effect", head + "effect A 2\n  sine period 10\n", 4},
        {"truncated value", head + "effect A 1\n  sine period\n", 4},
        {"huge effect count", "FFPROJECT 1\nEFFECTS 1000000000\n", 2},
        {"effect count past int", "FFPROJECT 1\nEFFECTS 99999999999999999999999\n", 2},
        {"negative effect count", "FFPROJECT 1\nEFFECTS -1\n", 2},
        {"huge part count", head + "effect A 4000000\n  sine period 10\n", 3},
        {"no parts", head + "effect A 0\n", 3},
        {"magnitude out of range", head + "effect A 1\n  constant magnitude 10001\n", 4},
        {"key twice", head + "effect A 1\n  constant gain 5 gain 6\n", 4},
        {"unknown key", head + "effect A 1\n  constant strength 5\n", 4},
        {"wave without period", head + "effect A 1\n  triangle magnitude 5\n", 4},
        {"zero duration", head + "effect A 1\n  constant duration 0\n", 4},
        {"number with letters", head + "effect A 1\n  constant gain 12x\n", 4},
        {"text after the last effect", head + "effect A 1\n  constant\neffect B 1\n", 5},
        {"unclosed quote", head + "effect \"A 1\n  constant\n", 3},
        {"control character", head + "effect A 1\n  constant\x01\n", 4},
        {"nul byte", head + std::string("effect A\0 1\n  constant\n", 23), 3},
        {"line too long", head + "effect A 1\n  constant" + std::string(600, ' ') + "\n", 4},
    };
    for (const Case& c : cases) {
        ProjectData data;
        // Starts with an effect in place, so the emptiness check proves that a failed parse clears
        // the output and does not merely add nothing.
        data.effects.push_back({"left over", {}});
        ProjectError error;
        EXPECT_FALSE(parse(c.text, &data, &error)) << c.what;
        EXPECT_TRUE(data.effects.empty()) << c.what;
        EXPECT_FALSE(error.message.empty()) << c.what;
        // Compares the line and not the wording, so messages may be reworded freely; the text is
        // printed when the line is wrong.
        EXPECT_EQ(error.line, c.line) << c.what << ": " << error.message;
    }
    ProjectData data;
    // A null pointer with a size of 100 must fail without a byte being read, and the error
    // argument may be left out.
    EXPECT_FALSE(parseProject(nullptr, 100, &data));
}

}  // namespace
}  // namespace plat::ffb
