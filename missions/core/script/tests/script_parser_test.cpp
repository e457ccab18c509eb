// The mission script's parser: script texts to rules (condition kinds, operators, joins; actions),
// variables and names; unknown words logged with their line; the file reader's limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/core/script/mission_script.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"

namespace {

class ScriptParserTest : public ::testing::Test {
protected:
    MissionScript& parse(const std::string& text) {
        script.scriptFree();
        script.scriptParse(text.data(), static_cast<int32_t>(text.size()));
        return script;
    }
    // The rules in a short form: conditions "kind/subject/op/constant/cvar/join", actions
    // "kind/subject/integer/real/avar".
    std::string shape() const {
        std::string out;
        char buffer[96];
        for (const ScriptRule& r : script.rules) {
            out += "[";
            for (const ScriptCondition& c : r.conditions) {
                std::snprintf(buffer, sizeof buffer, "c%d/%d/%d/%g/%d/%d ", c.kind, c.subject, c.op,
                              c.constant, c.constantVariable, c.joinsWithNext);
                out += buffer;
            }
            for (const ScriptAction& a : r.actions) {
                std::snprintf(buffer, sizeof buffer, "a%d/%d/%d/%g/%d ", a.kind, a.subject, a.integer, a.real,
                              a.argumentVariable);
                out += buffer;
            }
            out += "]";
        }
        return out;
    }

    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    MissionScript script;
};

TEST_F(ScriptParserTest, TextsGiveTheirRules) {
    struct Case {
        const char* text;
        const char* rules;
    };
    const Case cases[] = {
        // A variable and one rule.
        {"VAR x IF MissionTime GT 10 THEN Set x 1", "[c2/-1/2/10/-1/1 a1/0/0/1/-1 ]"},
        // Keywords and names without regard to case.
        {"VAR X\nif missiontime gt 10 then set x 1", "[c2/-1/2/10/-1/1 a1/0/0/1/-1 ]"},
        // Two conditions joined by AND, two actions.
        {"VAR x IF MissionTime GT 10 AND Random LT 50 THEN DisplayMessage Hello AND Inc x",
         "[c2/-1/2/10/-1/1 c3/-1/1/50/-1/1 a28/0/0/0/-1 a4/0/0/0/-1 ]"},
        // OR joins: the condition before OR carries join 0.
        {"VAR a VAR b IF a EQ 1 OR b GE 2 AND MissionTime LE 3 THEN Dec a",
         "[c1/0/0/1/-1/0 c1/1/4/2/-1/1 c2/-1/3/3/-1/1 a5/0/0/0/-1 ]"},
        // Air and ground triggers; the second air mission is subject 1; a variable on the right.
        {"VAR w 3 IF AirMission 2 Waypoint GE w THEN AirMission 1 SetWaypoint 4",
         "[c5/1/4/0/0/1 a12/0/4/0/-1 ]"},
        {"IF GroundMission 1 PositionY LT -5.5 THEN GroundMission 3 Activate",
         "[c27/0/1/-5.5/-1/1 a18/2/0/0/-1 ]"},
        // AGL is an air trigger only: kind 0, the rule stays but never fires.
        {"VAR x IF GroundMission 1 AGL LT 100 THEN Inc x", "[c0/0/1/100/-1/1 a4/0/0/0/-1 ]"},
        // DistanceToPosition takes x and y; DistanceToWaypoint its waypoint number.
        {"IF AirMission 1 DistanceToPosition 100 -200 LT 50 THEN SkipToTime 600",
         "[c8/0/1/50/-1/1 a8/-1/0/600/-1 ]"},
        // Comments, with or without a space, up to the end of their line.
        {"// start\nVAR x\n//start IF Random LT 1 THEN Inc x\nIF x EQ 0 THEN Inc x // done AND Dec x\n",
         "[c1/0/0/0/-1/1 a4/0/0/0/-1 ]"},
        // A file ending inside the conditions loses that rule.
        {"VAR x IF x EQ 0 THEN Inc x IF MissionTime GT 5", "[c1/0/0/0/-1/1 a4/0/0/0/-1 ]"},
        // IF inside the conditions: the unfinished rule is dropped, the new one parsed.
        {"VAR x IF x EQ 0 IF x EQ 1 THEN Dec x", "[c1/0/0/1/-1/1 a5/0/0/0/-1 ]"},
        // PlaySpeech: a number other than 0 is stored as a number, otherwise the token is a name.
        {"IF Random LT 1 THEN PlaySpeech 3 AND PlaySpeech brief01",
         "[c3/-1/1/1/-1/1 a26/2/0/0/-1 a26/0/1/0/-1 ]"},
        // Integer and real arguments from variables; the flight commands with their arguments.
        {"VAR s 2 IF Random LT 1 THEN SetMissionStatus s AND AirMission 2 SetAirTarget 3 AND AddPlayerScore "
         "25",
         "[c3/-1/1/1/-1/1 a7/-1/0/0/0 a14/1/3/0/-1 a32/-1/25/0/-1 ]"},
        {"IF Random LT 1 THEN AirMission 1 SetFocus AND GroundMission 1 SetFocus AND SetPlayerRating 3",
         "[c3/-1/1/1/-1/1 a9/0/0/0/-1 a0/0/0/0/-1 a31/-1/3/0/-1 ]"},
        // A set of a variable that does not exist: kind 0; the rest of the line is the main loop's.
        {"IF Random LT 1 THEN Set nothing 1", "[c3/-1/1/1/-1/1 a0/-1/0/0/-1 ]"},
        // An unknown operator leaves EQ; an unknown operand stops the condition.
        {"VAR x IF x IS 4 THEN Inc x", "[c1/0/0/4/-1/1 a4/0/0/0/-1 ]"},
        // Numbers: the leading decimal part of a token, huge values kept finite.
        {"VAR x 2.5e1kg IF x EQ 1e999 THEN Add x .5", "[c1/0/0/3.40282e+38/-1/1 a2/0/0/0.5/-1 ]"},
        // A second VAR of a name adds a variable; references find the first.
        {"VAR x 1 VAR x 2 IF x EQ 1 THEN Inc x", "[c1/0/0/1/-1/1 a4/0/0/0/-1 ]"},
        // Nothing but words the parser does not know.
        {"THEN AND OR hello", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        parse(c.text);
        EXPECT_EQ(shape(), c.rules) << c.text;
    }
    parse("VAR x 2.5e1kg VAR y VAR x 2 VAR z IF");
    ASSERT_EQ(script.variables.size(), 4u);
    EXPECT_EQ(script.variables[0].value, 25.0f);
    EXPECT_EQ(script.variables[1].value, 0.0f) << "a VAR followed by a keyword is 0";
    EXPECT_EQ(script.variables[2].value, 2.0f);
    EXPECT_EQ(script.scriptFindVariable("X"), 0);
    parse("IF InputEvent Fire EQ 1 THEN DisplayMessage Go! AND SetView Chase AND PlayAudio Horn AND "
          "InputEvent Gear");
    EXPECT_EQ(script.names, (std::vector<std::string>{"Fire", "Go!", "Chase", "Horn", "Gear"}));
    EXPECT_EQ(shape(), "[c4/0/0/1/-1/1 a28/1/0/0/-1 a30/2/0/0/-1 a27/3/0/0/-1 a29/4/0/0/-1 ]");
}

TEST_F(ScriptParserTest, UnknownWordsAreLoggedWithTheirLine) {
    log.lines.clear();
    parse("VAR x 0\r\nfoo\r\nIF x EQ 0 bar THEN Inc x\r\nbaz AND Frobnicate\r\nIF x EQ 0 IF Random LT 1 THEN "
          "Inc x\r\n"
          "IF MissionTime\r\n");
    const std::vector<std::string> expected = {
        "Unknown command (foo)!",
        "...in mission script script, line 2",
        "Unknown trigger command (bar)!",
        "...in mission script script, line 3",
        "Unknown event command (baz)!",
        "...in mission script script, line 4",
        "Action not understood!",
        "...in mission script script, line 4",
        "Unmatched IF condition!",
        "...in mission script script, line 5",
        "Condition not understood!",
        "...in mission script script, line 6",
        "Unmatched IF condition at the end of file!",
        "...in mission script script, line 6",
    };
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(script.rules.size(), 2u);
}

TEST_F(ScriptParserTest, BinaryTextAndLimitsAreSafe) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131) & 0xFF);
    parse(binary);
    EXPECT_LE(script.rules.size(), 1u);
    // A rule of many conditions keeps the first ones; many rules, the first ones.
    std::string wide = "VAR x IF x EQ 0";
    for (int i = 0; i < 100; ++i) wide += " AND x EQ 0";
    parse(wide + " THEN Inc x");
    ASSERT_EQ(script.rules.size(), 1u);
    EXPECT_EQ(script.rules[0].conditions.size(), static_cast<size_t>(kScriptMaxRuleParts));
    std::string many = "VAR x";
    for (int i = 0; i < kScriptMaxRules + 10; ++i) many += " IF x EQ 0 THEN Inc x";
    parse(many);
    EXPECT_EQ(script.rules.size(), static_cast<size_t>(kScriptMaxRules));
    EXPECT_TRUE(log.contains("...mission script script has more than 4096 rules: the rest are left out"));
}

TEST_F(ScriptParserTest, FilesAreReadWholeWithinTheirLimit) {
    core.dir.write("Raid.msr", "VAR x 1\nIF x EQ 1 THEN Inc x\n");
    script.scriptLoad("Raid");
    EXPECT_EQ(script.loaded, 1);
    EXPECT_EQ(script.rules.size(), 1u);
    EXPECT_TRUE(log.contains("Mission script Raid.MSR: 1 rules, 1 variables"));

    struct Case {
        const char* name;
        const char* line;
    };
    core.dir.write("Huge.MSR", std::string(kScriptMaxFileSize + 1, ' '));
    const Case refused[] = {
        {"Huge", "...the mission script Huge.MSR has 1048577 bytes, more than 1048576: not read"},
        {"..\\Raid", "...the mission script ..\\Raid is no plain file name: none"},
        {"Missing", nullptr},
    };
    for (const Case& c : refused) {
        script.scriptLoad(c.name);
        EXPECT_EQ(script.loaded, 1) << c.name;
        EXPECT_TRUE(script.rules.empty()) << c.name;
        if (c.line != nullptr) {
            EXPECT_TRUE(log.contains(c.line)) << c.name;
        }
    }
    script.scriptFree();
    EXPECT_EQ(script.loaded, 0);
}

}  // namespace
