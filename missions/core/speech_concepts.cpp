/*
 * Turns numbered ini sections into records of fragment indices, so that names are looked up once
 * at load. The loader counts the sections, sizes the table to that count and fills one record per
 * section, passing each name through the same lookup helper. Freeing releases the table's storage.
 */
#include "missions/core/speech_concepts.h"

#include <cstdio>

#include "support/ini_file.h"
#include "support/interfaces/spc.h"
#include "support/module_globals.h"

namespace {

// The fragment index of a key's name; -1 for an empty value or without a speech system.
int32_t fragmentOf(IniFile& ini, SpcInterface* spc, const char* section, const char* key) {
    char name[260];
    ini.iniGetString(section, key, "", name, sizeof name);
    if (name[0] == 0 || spc == nullptr) return -1;
    return spc->spcFindFragment(name);
}

}  // namespace

int32_t speechConceptsLoad(SpeechConceptTable& table, SpcInterface* spc, const char* fileName) {
    IniFile ini(fileName, 0, 0, kIniReadReserve);
    const int32_t count = ini.iniCountSections("Concept%03d");
    // Leaving before the allocation is what keeps the earlier table intact.
    if (count < 1) return 0;
    if (!table.blockArrayAlloc(count)) return 0;
    if (spc == nullptr) dbgPrint("...no speech system: the speech concepts name no fragments!");
    char section[32];
    char key[32];
    for (int32_t n = 1; n <= count; ++n) {
        std::snprintf(section, sizeof section, "Concept%03d", n);
        SpeechConcept& c = *table.record(n - 1);
        c.priority = ini.iniGetBool(section, "Priority", 0);
        c.targetFragment = fragmentOf(ini, spc, section, "TargetFragmentID");
        c.callerFragment = fragmentOf(ini, spc, section, "CallerFragmentID");
        // All eight slots are reset first, since the loop below fills just the first bodyCount of
        // them.
        for (int32_t& fragment : c.body) fragment = -1;
        const int keys = ini.iniCountKeys(section, "BodyFragment%03d");
        // Ten keys give a bodyCount of 8, and the last two are ignored.
        c.bodyCount = keys < kConceptBodyFragments ? keys : kConceptBodyFragments;
        for (int32_t i = 0; i < c.bodyCount; ++i) {
            std::snprintf(key, sizeof key, "BodyFragment%03d", i + 1);
            c.body[i] = fragmentOf(ini, spc, section, key);
        }
    }
    return count;
}

void speechConceptsFree(SpeechConceptTable& table) { table.blockArrayFree(); }
