// The INI reader against a plain reading of the same generated file: every section and key in file
// order, every look-up (in other letter cases too, and names that are missing), the numbers read
// from every value, the key cursor after each look-up, and the file written back.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/c_locale.h"
#include "support/ini_file.h"
#include "support/strings.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

struct RefKey {
    std::string name, value;
};
struct RefSection {
    std::string name;
    std::vector<RefKey> keys;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && isSpace(s[a])) ++a;
    while (b > a && isSpace(s[b - 1])) --b;
    return s.substr(a, b - a);
}

bool sameName(const std::string& a, const std::string& b) { return strEqual(a.c_str(), b.c_str(), 0) != 0; }

// The reading the INI rules describe, line by line, with plain containers and linear searches.
std::vector<RefSection> referenceRead(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == 0)
            lines.emplace_back();
        else
            lines.back() += c;
    }
    std::vector<RefSection> sections;
    for (size_t i = 0; i < lines.size();) {
        const std::string t = trim(lines[i++]);
        if (t.empty() || t[0] != '[') continue;
        std::string name = t.substr(1);
        if (!name.empty() && name.back() == ']') name.pop_back();
        bool duplicate = false;
        for (const RefSection& s : sections) duplicate |= sameName(s.name, name);
        if (duplicate) continue;
        RefSection section{name, {}};
        for (; i < lines.size(); ++i) {
            const std::string k = trim(lines[i]);
            if (!k.empty() && (k[0] == '[' || k[0] == '#')) break;
            if (k.empty() || k[0] == ';') continue;
            const size_t eq = k.find('=');
            if (eq == std::string::npos) continue;
            RefKey key{trim(k.substr(0, eq)), trim(k.substr(eq + 1))};
            bool seen = false;
            for (const RefKey& other : section.keys) seen |= sameName(other.name, key.name);
            if (!seen) section.keys.push_back(key);
        }
        sections.push_back(section);
    }
    return sections;
}

// The lines of a text (ended by CR, LF or CR LF), trimmed.
std::vector<std::string> trimmedLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    for (std::string& line : lines) line = trim(line);
    return lines;
}

// A written file's section and key lines, without its blank and comment lines.
std::vector<std::string> sectionAndKeyLines(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& line : trimmedLines(text))
        if (!line.empty() && line[0] != ';' && line[0] != '#') out.push_back(line);
    return out;
}

std::vector<std::string> commentLines(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& line : trimmedLines(text))
        if (!line.empty() && (line[0] == ';' || line[0] == '#')) out.push_back(line);
    return out;
}

// The comment lines the reader keeps: every ";" and "#" line but those of a section whose name came
// before (its lines are dropped with it, up to the next "[" or "#" line).
std::vector<std::string> keptComments(const std::string& text) {
    std::vector<std::string> out, names;
    bool dropping = false;
    for (const std::string& line : trimmedLines(text)) {
        if (!line.empty() && line[0] == '[') {
            std::string name = line.substr(1);
            if (!name.empty() && name.back() == ']') name.pop_back();
            dropping = false;
            for (const std::string& n : names) dropping |= sameName(n, name);
            if (!dropping) names.push_back(name);
            continue;
        }
        if (!line.empty() && line[0] == '#') dropping = false;
        if (!dropping && !line.empty() && (line[0] == ';' || line[0] == '#')) out.push_back(line);
    }
    return out;
}

// Values that the number readers must take exactly as the C library does.
const char* const kNumberTexts[] = {"0",
                                    "-0",
                                    "+7",
                                    "42abc",
                                    "3,-4",
                                    "0.5",
                                    "-0.0",
                                    "12.",
                                    ".25",
                                    "-.5",
                                    "1e3",
                                    "2.5E-2",
                                    "0x1F",
                                    "0X10",
                                    "  5",
                                    "007",
                                    "1.5.3",
                                    "999999999999999",
                                    "1234567890123456",
                                    "-2147483649",
                                    "2147483648",
                                    "0.1",
                                    "3.14159265358979",
                                    "-",
                                    ".",
                                    "+",
                                    "inf",
                                    "nan",
                                    "1,5",
                                    "9.999999999999999",
                                    "12e",
                                    "123456.789012345",
                                    "0.000000000000001",
                                    "-99999.5",
                                    "4.",
                                    "1 2",
                                    "TRUE",
                                    "yes"};

std::string randomName(std::mt19937& rng, const char* prefix) {
    std::string name = prefix + std::to_string(rng() % 400);
    // Mixed letter cases, Latin letters among them: the same name to the reader.
    for (char& c : name)
        if (rng() % 3 == 0) c = strUpperCase(c);
    if (rng() % 25 == 0) name += rng() % 2 ? "\xC4" : "\xE4";  // A / a with diaeresis
    return name;
}

std::string generatedFile(uint32_t seed) {
    std::mt19937 rng(seed);
    std::string text = "orphan=before any section\r\n";
    for (int s = 0; s < 300; ++s) {
        switch (rng() % 20) {
        case 0: text += "[]\r\n"; break;                                // a nameless section
        case 1: text += "  [Open" + std::to_string(s) + "\r\n"; break;  // no closing bracket
        default: text += "[" + randomName(rng, "Section") + "]  \r\n"; break;
        }
        const int keys = static_cast<int>(rng() % 30);
        for (int k = 0; k < keys; ++k) {
            const uint32_t pick = rng() % 40;
            std::string value;
            if (pick < 12)
                value = kNumberTexts[rng() % (sizeof kNumberTexts / sizeof kNumberTexts[0])];
            else if (pick < 20)
                value = std::to_string(static_cast<int32_t>(rng())) +
                        (rng() % 2 ? "." + std::to_string(rng() % 1000) : "");
            else
                value = "text " + std::to_string(rng() % 1000) + (rng() % 4 ? "" : "   ");
            switch (rng() % 30) {
            case 0: text += "; a comment\r\n"; break;
            case 1: text += "\r\n   \r\n"; break;
            case 2: text += "no equals sign\r\n"; break;
            case 3: text += "=" + value + "\r\n"; break;  // a key without a name
            case 4: text += "#note ends the keys\r\nafter=ignored\r\n"; break;
            default: text += "  " + randomName(rng, "Key") + " =\t" + value + "\n"; break;
            }
        }
    }
    return text;
}

class IniLookupTest : public ::testing::Test {
protected:
    testkit::CountingMem mem;
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd{dir.path()};
};

uint32_t floatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

int32_t expectedInt(const std::string& text) {
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}

TEST_F(IniLookupTest, EveryLookUpMatchesAPlainReading) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const std::string text = generatedFile(seed);
        dir.write("Gen.ini", text);
        const std::vector<RefSection> ref = referenceRead(text);
        IniFile ini("Gen.ini", 0, 0, kIniReadReserve);

        // Sections and keys in file order.
        ASSERT_EQ(ini.sections().count(), static_cast<int32_t>(ref.size()));
        size_t si = 0;
        for (ListNode* n = ini.sections().first(); n; n = n->next, ++si) {
            const auto* s = static_cast<IniSection*>(n->data);
            ASSERT_EQ(std::string(s->name), ref[si].name);
            ASSERT_EQ(s->keys.count(), static_cast<int32_t>(ref[si].keys.size()));
            size_t ki = 0;
            for (ListNode* k = s->keys.first(); k; k = k->next, ++ki) {
                const auto* e = static_cast<IniEntry*>(k->data);
                ASSERT_EQ(std::string(e->key), ref[si].keys[ki].name);
                ASSERT_EQ(std::string(e->text ? e->text : ""), ref[si].keys[ki].value);
            }
        }

        // Written back before any typed read: every value as its text.
        std::string expected;
        for (const RefSection& s : ref) {
            expected += "[" + s.name + "]\r\n";
            for (const RefKey& k : s.keys) expected += k.name + "=" + k.value + "\r\n";
            expected += "\r\n";
        }
        ASSERT_EQ(ini.iniWriteFile("Back"), 1);
        const std::string back = dir.read("Back.INI");
        EXPECT_EQ(sectionAndKeyLines(back), sectionAndKeyLines(expected));
        // The file's comments come back in their order, and a file written back reads and writes
        // back to the same bytes.
        EXPECT_EQ(commentLines(back), keptComments(text));
        {
            IniFile again("Back.INI", 0, 0, kIniReadReserve);
            ASSERT_EQ(again.iniWriteFile("Again"), 1);
            EXPECT_EQ(dir.read("Again.INI"), back);
        }

        // Every look-up, in upper case too; the cursor ends on the key found and steps to the next.
        char buffer[256], name[256];
        for (const RefSection& s : ref) {
            std::string upper = s.name;
            strToUpper(upper.data());
            const bool findable = !s.name.empty();
            // The first section of a name answers for it: a later one of the same name was dropped.
            ASSERT_EQ(ini.iniSectionExists(upper.c_str()), findable ? 1 : 0) << s.name;
            if (!findable) continue;
            EXPECT_EQ(ini.iniGetKeyCount(s.name.c_str()), static_cast<int>(s.keys.size()));
            for (size_t k = 0; k < s.keys.size(); ++k) {
                const RefKey& key = s.keys[k];
                std::string keyUpper = key.name;
                strToUpper(keyUpper.data());
                const char* got =
                    ini.iniGetString(s.name.c_str(), keyUpper.c_str(), "<missing>", buffer, sizeof buffer);
                if (key.name.empty()) {
                    EXPECT_STREQ(got, "<missing>");
                    EXPECT_STREQ(ini.iniGetCurrentKeyName(s.name.c_str(), name, sizeof name), "");
                    continue;
                }
                ASSERT_STREQ(got, key.value.c_str()) << s.name << " / " << key.name;
                // Both cursors stand where the lists' own searches would leave them, positions too.
                ASSERT_EQ(ini.sections().currentIndex(), static_cast<int32_t>(&s - ref.data()));
                ASSERT_EQ(static_cast<IniSection*>(ini.sections().currentData())->keys.currentIndex(),
                          static_cast<int32_t>(k));
                ASSERT_STREQ(ini.iniGetCurrentKeyName(s.name.c_str(), name, sizeof name), key.name.c_str());
                ini.iniNextKey(s.name.c_str());
                const std::string next = k + 1 < s.keys.size() ? s.keys[k + 1].name : "";
                ASSERT_STREQ(ini.iniGetCurrentKeyName(s.name.c_str(), name, sizeof name), next.c_str());
                EXPECT_EQ(ini.iniGetInt(s.name.c_str(), key.name.c_str(), -99), expectedInt(key.value))
                    << key.value;
                // Bit for bit (the sign of a zero, NaN).
                EXPECT_EQ(floatBits(ini.iniGetFloat(s.name.c_str(), key.name.c_str(), -99.0f)),
                          floatBits(static_cast<float>(parseDoubleC(key.value.c_str()))))
                    << key.value;
            }
            // A missing key leaves no current key; a missing section answers defaults.
            EXPECT_EQ(ini.iniKeyExists(s.name.c_str(), "NoSuchKey"), 0);
            EXPECT_STREQ(ini.iniGetCurrentKeyName(s.name.c_str(), name, sizeof name), "");
        }
        EXPECT_EQ(ini.iniSectionExists("NoSuchSection"), 0);
        EXPECT_EQ(ini.iniGetInt("NoSuchSection", "Key1", 5), 5);
    }
}

// Section names around 16 characters, where the index stops keeping a folded copy of the name
// and compares with the name itself: each is found in any letter case, and a name that only
// differs after its 15th character (or is one character longer or shorter) is not taken for it.
TEST_F(IniLookupTest, NamesAroundSixteenCharactersAreFoundExactly) {
    const char* const names[] = {"FifteenLetters1",
                                 "SixteenLetters12",
                                 "SixteenLetters13",
                                 "Seventeen_Letters",
                                 "AVeryLongSectionNameOfTheFile\xC4",
                                 "AVeryLongSectionNameOfTheFile\xC5"};
    std::string text;
    for (const char* n : names) text += std::string("[") + n + "]\r\nkey=" + n + "\r\n";
    dir.write("Long.ini", text);
    IniFile ini("Long.ini", 0, 0, kIniReadReserve);
    char buffer[64];
    for (const char* n : names) {
        std::string lower = n, upper = n;
        for (char& c : lower) c = strFoldCase(c);
        for (char& c : upper) c = strUpperCase(c);
        for (const std::string& asked : {std::string(n), lower, upper}) {
            EXPECT_STREQ(ini.iniGetString(asked.c_str(), "KEY", "<missing>", buffer, sizeof buffer), n)
                << asked;
            EXPECT_STREQ(ini.iniGetString(asked.c_str(), "Key", "<missing>", buffer, sizeof buffer), n)
                << asked;
        }
    }
    for (const char* missing :
         {"FifteenLetters", "FifteenLetters12", "SixteenLetters1", "SixteenLetters123", "Seventeen_LetterS_",
          "AVeryLongSectionNameOfTheFile", "AVeryLongSectionNameOfTheFile\xC6"})
        EXPECT_EQ(ini.iniSectionExists(missing), 0) << missing;
    EXPECT_EQ(ini.iniSectionExists("fifteenletters1"), 1);
    EXPECT_EQ(ini.iniSectionExists("avERYlongsectionnameofthefile\xE4"), 1);
}

// Keys added after loading are found like loaded ones, in new and old sections, and a key that
// exists already is not added twice.
TEST_F(IniLookupTest, AddedKeysAndSectionsAreFoundAndWrittenInOrder) {
    dir.write("Add.ini", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
    IniFile ini("Add.ini", 1, 0, kIniReadReserve);
    for (int i = 0; i < 200; ++i) {
        const std::string section = "S" + std::to_string(i % 7), key = "K" + std::to_string(i);
        ASSERT_EQ(ini.iniSetInt(section.c_str(), key.c_str(), i), 1);
    }
    EXPECT_EQ(ini.iniGetInt("a", "X", 0), 1);
    EXPECT_EQ(ini.iniGetInt("s3", "k199", 0), 199);
    EXPECT_EQ(ini.iniGetInt("s3", "k198", 0), 0);  // in S2, so added to S3 with its default
    EXPECT_EQ(ini.iniGetInt("New", "Fresh", 9), 9);
    EXPECT_EQ(ini.iniGetKeyCount("New"), 1);
    EXPECT_EQ(ini.iniSetString("s3", "K73", "again"), 1);
    EXPECT_EQ(ini.iniGetKeyCount("S3"), 30);
    auto* foreign = static_cast<IniEntry*>(modAlloc(sizeof(IniEntry)));
    static char keyName[] = "Outside";
    *foreign = IniEntry{keyName, kIniInteger, nullptr, 11, 11.0f};
    EXPECT_EQ(ini.iniAddEntry("B", foreign), 1);
    EXPECT_EQ(ini.iniGetInt("B", "outside", 0), 11);
    ASSERT_EQ(ini.iniWriteFile("Added"), 1);
    const std::string out = dir.read("Added.INI");
    const std::string start = "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\nOutside=11\r\n\r\n[S0]\r\nK0=0\r\nK7=7\r\n";
    EXPECT_EQ(out.compare(0, start.size(), start), 0) << out.substr(0, 80);
    EXPECT_NE(out.find("[S3]\r\nK3=3\r\n"), std::string::npos);
    EXPECT_NE(out.find("K73=again\r\n"), std::string::npos);
}

// Renamed, removed and later added sections are found as the list holds them: the index follows
// every change, and a section added after a removal is not taken for the removed one.
TEST_F(IniLookupTest, RenamedRemovedAndAddedSectionsMatchThePlainReading) {
    const std::string text = generatedFile(4);
    dir.write("Gen.ini", text);
    std::vector<RefSection> ref = referenceRead(text);
    IniFile ini("Gen.ini", 1, 0, kIniReadReserve);
    std::mt19937 rng(4);
    for (int round = 0; round < 60; ++round) {
        const size_t pick = rng() % ref.size();
        const std::string old = ref[pick].name;
        if (old.empty()) continue;
        switch (round % 3) {
        case 0: {
            const std::string renamed = "Renamed" + std::to_string(round);
            ASSERT_EQ(ini.iniRenameSection(old.c_str(), renamed.c_str()), 1);
            ref[pick].name = renamed;
            break;
        }
        case 1:
            ini.iniRemoveSection(old.c_str());
            ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(pick));
            break;
        default: {
            const std::string added = "Added" + std::to_string(round);
            ASSERT_EQ(ini.iniSetString(added.c_str(), "Key", "v"), 1);
            ref.push_back({added, {{"Key", "v"}}});
        }
        }
        if (round % 3 != 2) {
            EXPECT_EQ(ini.iniSectionExists(old.c_str()), 0) << old;
        }
    }
    ASSERT_EQ(ini.sections().count(), static_cast<int32_t>(ref.size()));
    char buffer[256];
    for (const RefSection& s : ref) {
        if (s.name.empty()) continue;
        ASSERT_EQ(ini.iniSectionExists(s.name.c_str()), 1) << s.name;
        EXPECT_EQ(ini.sections().currentIndex(), static_cast<int32_t>(&s - ref.data()));
        ASSERT_EQ(ini.iniGetKeyCount(s.name.c_str()), static_cast<int>(s.keys.size())) << s.name;
        for (const RefKey& key : s.keys) {
            if (key.name.empty()) continue;
            ASSERT_STREQ(
                ini.iniGetString(s.name.c_str(), key.name.c_str(), "<missing>", buffer, sizeof buffer),
                key.value.c_str());
        }
    }
}

}  // namespace
