// INI files with includes: the input holds up to three files (Main.ini, Inc1.ini, Inc2.ini) cut at
// "--8<--" lines. Every section and key found is read through each typed getter, numbered names
// are counted with the file's own texts as patterns, values are set and the file is written back.
#include <string>

#include "fuzz/fuzz_target.h"
#include "support/dates.h"
#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/strings.h"
#include "support/text_style.h"
#include "support/vector_math.h"

namespace {

// The values are thrown away; what counts is that each getter copes with text meant for another
// type, such as a date read as a colour.
void readEverything(IniFile& ini, const char* section, const char* key) {
    char buffer[300];
    ini.iniGetString(section, key, "default", buffer, sizeof buffer, kIniUpperCase);
    // Seven bytes hold six characters and the terminator, so longer values have to be cut.
    ini.iniGetString(section, key, "default", buffer, 7, kIniLowerCase);
    ini.iniGetInt(section, key, 5);
    ini.iniGetFloat(section, key, 0.5f);
    ini.iniGetBool(section, key, 1);
    // The copy belongs to the caller and is freed through its address.
    char* dup = ini.iniGetStringDup(section, key);
    strFree(&dup);
    int32_t a, b;
    ini.iniGetIntPair(section, key, a, b);
    float fa, fb;
    ini.iniGetFloatPair(section, key, fa, fb);
    double triple[3];
    ini.iniGetTriple(section, key, triple);
    ini.iniGetVec3(section, key);
    ini.iniGetDVec3(section, key);
    ini.iniGetTime(section, key);
    ini.iniGetDate(section, key);
    float color[4];
    iniGetColor3(color, &ini, section, key);
    iniGetColor4(color, &ini, section, key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> parts = fuzz::splitParts(input, 3);
    const char* names[] = {"Main.ini", "Inc1.ini", "Inc2.ini"};
    // All three files are written each time, empty if the input has no such part, so that none is
    // left over from an earlier input.
    for (size_t i = 0; i < 3; ++i) fuzz::writeScratchFile(names[i], i < parts.size() ? parts[i] : "");
    // The first two bytes steer the constructor and also stay in Main.ini as text. The seed's 0x01
    // 0x10 gives addMissing = 1 and a reserve of 16 * 64 = 1024.
    const int addMissing = size > 0 && (data[0] & 1);
    IniFile ini("Main.ini", addMissing, 0, size > 1 ? data[1] * 64 : kIniReadReserve);
    // The names as they stand when the reading started (setters below may add more).
    std::vector<std::pair<std::string, std::vector<std::string>>> found;
    // At most 32 sections with 32 keys each are kept, which bounds the work for one input. The
    // names are copied, so changes to the lists cannot pull them away.
    for (ListNode* s = ini.sections().first(); s && found.size() < 32; s = s->next) {
        auto* section = static_cast<IniSection*>(s->data);
        found.push_back({section->name ? section->name : "", {}});
        for (ListNode* k = section->keys.first(); k && found.back().second.size() < 32; k = k->next)
            found.back().second.emplace_back(static_cast<IniEntry*>(k->data)->key);
    }
    for (const auto& [section, keys] : found) {
        for (const std::string& key : keys) {
            readEverything(ini, section.c_str(), key.c_str());
            // The key's own text serves as the number pattern, so a key such as List%03d is used
            // as a real format, and any other text as a poor one.
            ini.iniCountKeys(section.c_str(), key.c_str());
        }
        readEverything(ini, section.c_str(), "Missing");
        ini.iniCountSections(section.c_str());
        TextFontSettings font;
        iniGetTextFont(&font, &ini, section.c_str());
        ini.iniRewindKeys(section.c_str());
        char key[64];
        // One step more than the keys noted: with two keys the name is asked for three times, so
        // the reading can run past the last one.
        for (size_t i = 0; i <= keys.size(); ++i, ini.iniNextKey(section.c_str()))
            ini.iniGetCurrentKeyName(section.c_str(), key, sizeof key);
        // Setting comes after this section's reads, so they see its values as the file gave them.
        ini.iniSetInt(section.c_str(), "Number", -7);
        ini.iniSetFloat(section.c_str(), "Value", 1e30f);
        ini.iniSetString(section.c_str(), "Text", section.c_str());
        ini.iniSetBool(section.c_str(), "Flag", 1);
    }
    ini.iniWriteFile("Out.ini");
    // Reads the written file back, to show that the writer's output can be parsed. The contents
    // are not compared.
    IniFile again("Out.ini", 0, 0, 0);
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    fuzz::addSourceFiles(seeds, "data/game", ".ini");
    const std::string sep(fuzz::kPartSeparator);
    // Holds a date and a time out of range, a colour of four numbers, a numbered key pattern, and
    // an include cycle: Main.ini includes Inc1.ini, which includes Main.ini again.
    seeds.emplace_back("includes.ini",
                       "\x01\x10[Main]\r\nDate=4/31/1998\r\nTime=25:61:-1\r\nColor=255,12,300,4\r\n"
                       "Pair=1.5,2.5\r\nList%03d=x\r\n#include Inc1.ini\r\n#include \"Inc2.ini\"\r\n" +
                           sep + "[Inc1]\r\nKey=1\r\n#include Main.ini\r\n" + sep +
                           "[Inc2]\r\nVec=1,2,3\r\nFlag=TRUE\r\n# end\r\nIgnored=1\r\n");
}
