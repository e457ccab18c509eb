#include "missions/core/targetfile/target_file_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "missions/core/reader_values.h"
#include "missions/core/target_area_model.h"
#include "platform/os/file.h"
#include "support/ini_file.h"
#include "support/interfaces/obj.h"
#include "support/list.h"
#include "support/module_globals.h"
#include "support/standard_object_ids.h"
#include "support/strings.h"

namespace {

constexpr double kRadiansToDegrees = 57.29578;
// What the written file may add to the text of the file as read.
constexpr int32_t kWriteReserve = 0x100000;
constexpr int32_t kBytesPerArea = 512;
constexpr int32_t kBytesPerTarget = 160;

// The area keys the model holds; the rest of an area's keys are kept as read.
const char* const kAreaKeys[] = {"Name", "Position", "Radius", "ActiveYear", "Location", "Alignment"};
// The target keys the model holds (after the "Target[%03d]." prefix).
const char* const kTargetKeys[] = {"Type", "Offset", "Heading", "ActiveYear", "InActiveYear"};

bool isRunwayKind(int32_t kind) {
    return kind == kKindLargeRunway || kind == kKindMediumRunway || kind == kKindSmallRunway;
}

bool inList(const char* key, const char* const* names, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (strEqual(key, names[i], 0)) return true;
    return false;
}

// An entry's value as text, whatever a getter made of it.
std::string entryText(const IniEntry& e) {
    char number[64];
    if (e.type == kIniInteger) {
        std::snprintf(number, sizeof number, "%d", e.integer);
        return number;
    }
    if (e.type == kIniFloat) {
        std::snprintf(number, sizeof number, "%f", static_cast<double>(e.value));
        return number;
    }
    return e.text != nullptr ? e.text : "";
}

// "Target[%03d].<suffix>": the number and where the suffix starts; false for any other key.
bool splitTargetKey(const char* key, int32_t& number, const char*& suffix) {
    if (key == nullptr || !strEqualN(key, "Target[", 7, 0)) return false;
    const char* p = key + 7;
    int32_t n = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9' && digits < 9) {
        n = n * 10 + (*p - '0');
        ++p;
        ++digits;
    }
    if (digits == 0 || p[0] != ']' || p[1] != '.') return false;
    char canonical[32];
    std::snprintf(canonical, sizeof canonical, "Target[%03d].", n);
    if (!strEqualN(key, canonical, static_cast<int>(std::strlen(canonical)), 0)) return false;
    number = n;
    suffix = p + 2;
    return true;
}

// A key kept from the file as read: an area key the model does not hold, or a target key the model
// does not hold (with the target's number as read).
struct KeptKey {
    int32_t target;   // 0 for an area key
    std::string key;  // the whole key, or the suffix of a target key
    std::string text;
};

std::vector<KeptKey> keptKeys(IniFile* previous, const char* section) {
    std::vector<KeptKey> kept;
    IniSection* s = previous != nullptr ? previous->findSection(section) : nullptr;
    if (s == nullptr) return kept;
    for (ListNode* k = s->keys.first(); k; k = k->next) {
        const auto* e = static_cast<const IniEntry*>(k->data);
        if (e == nullptr || e->key == nullptr) continue;
        int32_t number = 0;
        const char* suffix = nullptr;
        if (splitTargetKey(e->key, number, suffix)) {
            if (!inList(suffix, kTargetKeys, std::size(kTargetKeys)))
                kept.push_back({number, suffix, entryText(*e)});
        } else if (!inList(e->key, kAreaKeys, std::size(kAreaKeys))) {
            kept.push_back({0, e->key, entryText(*e)});
        }
    }
    return kept;
}

// The side word whose status flags the area's alignment as read equals; null when none does.
const char* alignmentWord(int32_t alignmentAsRead) {
    ObjInterface* obj = moduleObjectManager();
    if (obj == nullptr) return nullptr;
    for (const char* word : {"FRIENDLY", "ENEMY", "NEUTRAL"})
        if (alignmentAsRead != 0 && static_cast<int32_t>(obj->objGetStatusFlags(word)) == alignmentAsRead)
            return word;
    return nullptr;
}

bool setText(IniFile& out, const char* section, const char* key, const char* text) {
    return out.iniSetString(section, key, text) != 0;
}

// Sections of the form TargetArea%03d: the number, 0 for any other section.
int32_t areaSectionNumber(const char* name) {
    if (name == nullptr || !strEqualN(name, "TargetArea", 10, 0)) return 0;
    char* end = nullptr;
    const long n = std::strtol(name + 10, &end, 10);
    if (end == name + 10 || *end != 0 || n < 1 || n > kMaxTargetAreas) return 0;
    char canonical[32];
    std::snprintf(canonical, sizeof canonical, "TargetArea%03d", static_cast<int>(n));
    return strEqual(canonical, name, 0) ? static_cast<int32_t>(n) : 0;
}

// The bytes the written file may need beyond the file as read.
int32_t writeReserve(const TargetAreaModel& model) {
    int64_t bytes = kWriteReserve;
    for (const TargetAreaRecord* a = model.areas.begin(); a != model.areas.end(); ++a)
        bytes += kBytesPerArea +
                 static_cast<int64_t>(kBytesPerTarget) * (a->targets.count > 0 ? a->targets.count : 0);
    return bytes > INT32_MAX / 2 ? INT32_MAX / 2 : static_cast<int32_t>(bytes);
}

}  // namespace

int32_t targetHeadingDegrees(float radians) {
    const double d = static_cast<double>(radians) * kRadiansToDegrees;
    if (!std::isfinite(d) || std::fabs(d) > 1.0e9) return 0;
    return static_cast<int32_t>(d > 0.0 ? d + 0.5 : d - 0.5);
}

int writeTarget(const TargetRecord& target, float x, float y, float heading, IniFile& out,
                const char* section, const char* prefix) {
    if (target.type == nullptr) return 1;
    char key[64], text[96];
    bool ok = true;
    std::snprintf(key, sizeof key, "%sType", prefix);
    ok = ok && setText(out, section, key, target.type->name);
    std::snprintf(key, sizeof key, "%sOffset", prefix);
    std::snprintf(text, sizeof text, "%.2f,%.2f", static_cast<double>(x), static_cast<double>(y));
    ok = ok && setText(out, section, key, text);
    std::snprintf(key, sizeof key, "%sHeading", prefix);
    std::snprintf(text, sizeof text, "%d", targetHeadingDegrees(heading));
    ok = ok && setText(out, section, key, text);
    if (target.activeYear > 0) {
        std::snprintf(key, sizeof key, "%sActiveYear", prefix);
        std::snprintf(text, sizeof text, "%d", target.activeYear);
        ok = ok && setText(out, section, key, text);
    }
    if (target.inactiveYear > 0) {
        std::snprintf(key, sizeof key, "%sInActiveYear", prefix);
        std::snprintf(text, sizeof text, "%d", target.inactiveYear);
        ok = ok && setText(out, section, key, text);
    }
    return ok ? 1 : 0;
}

int writeTargetArea(const TargetAreaModel& model, const TargetAreaRecord& area, IniFile& out,
                    const char* section, IniFile* previous) {
    const std::vector<KeptKey> kept = keptKeys(previous, section);
    char text[512];  // the widest double in "%.2f" takes 312 characters
    bool ok = setText(out, section, "Name", area.name);
    std::snprintf(text, sizeof text, "%.2f,%.2f", area.position[0], area.position[1]);
    ok = ok && setText(out, section, "Position", text);
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(area.radius));
    ok = ok && setText(out, section, "Radius", text);
    std::snprintf(text, sizeof text, "%d", area.activeYear);
    ok = ok && setText(out, section, "ActiveYear", text);
    std::snprintf(text, sizeof text, "%d", area.location < INT32_MAX ? area.location + 1 : area.location);
    ok = ok && setText(out, section, "Location", text);
    // A side of one word is written as that word; any other Alignment stays as it was written.
    if (const char* word = alignmentWord(area.alignmentAsRead)) {
        ok = ok && setText(out, section, "Alignment", word);
    } else if (previous != nullptr && previous->findEntry(section, "Alignment") != nullptr) {
        ok = ok && setText(out, section, "Alignment",
                           entryText(*previous->findEntry(section, "Alignment")).c_str());
    }

    // The targets, typed ones only, numbered without a gap. The reader turns the targets after a
    // runway of an airfield area out of that runway's frame: they go back into it. The frame is the
    // runway's heading as the reader will make it from the whole degrees written, so that the
    // targets after it read back where they are.
    const bool airfieldArea =
        previous != nullptr && previous->findEntry(section, "AirfieldDataFile") != nullptr;
    bool afterRunway = false;
    float frame = 0.0f;
    int32_t written = 0;
    char prefix[32], key[96];
    for (int32_t k = 0; k < area.targets.count && area.targets.items != nullptr && ok; ++k) {
        const TargetRecord* t = area.targets.items[k];
        if (t == nullptr || t->type == nullptr) continue;
        float x = t->x, y = t->y, heading = t->heading;
        if (afterRunway) {
            const float c = std::cos(frame), s = std::sin(frame);
            x = t->x * c - t->y * s;
            y = t->y * c + t->x * s;
            heading = t->heading - frame;
        }
        if (airfieldArea && isRunwayKind(t->type->kind)) {
            const float asRead = static_cast<float>(targetHeadingDegrees(heading)) * kDegreesToRadians;
            frame = afterRunway ? asRead + frame : asRead;
            afterRunway = true;
        }
        const bool inPool = model.pool.count() > 0 && t >= model.pool.begin() && t < model.pool.end();
        std::snprintf(prefix, sizeof prefix, "Target[%03d].", ++written);
        ok = writeTarget(*t, x, y, heading, out, section, prefix) != 0;
        // The target's other keys as read follow under its new number (a target the editor added
        // has none).
        for (const KeptKey& e : kept) {
            if (e.target != k + 1 || !inPool) continue;
            std::snprintf(key, sizeof key, "%s%s", prefix, e.key.c_str());
            ok = ok && setText(out, section, key, e.text.c_str());
        }
    }
    // The area's other keys as read.
    for (const KeptKey& e : kept)
        if (e.target == 0) ok = ok && setText(out, section, e.key.c_str(), e.text.c_str());
    return ok ? 1 : 0;
}

int tamWriteTargetFile(TargetAreaModel& model) {
    model.changed = 0;
    const char* path = model.targetFilePath;
    if (path[0] == 0) {
        dbgPrint("...the theatre has no target file to write!");
        return 0;
    }
    // The file as it is now: the keys the model does not hold come from it, and it becomes the backup.
    const bool exists = plat::os::fileExists(path);
    std::string before;
    if (exists && !plat::os::readWholeFile(path, before)) {
        dbgPrint("...cannot read the target file %s: it is not written", path);
        return 0;
    }
    IniFile previous(path, 0, exists ? 0 : 1, kIniReadReserve);
    IniFile out(path, 1, 1,
                static_cast<int32_t>(before.size() > INT32_MAX / 4 ? INT32_MAX / 4 : before.size()) +
                    writeReserve(model));

    // The sections in the order of the file: the model's areas in place of theirs, the rest as read.
    const int32_t areaCount = model.tamGetAreaCount();
    std::vector<bool> done(static_cast<size_t>(areaCount), false);
    bool ok = true;
    for (ListNode* s = previous.sections().first(); s && ok; s = s->next) {
        const auto* section = static_cast<const IniSection*>(s->data);
        if (section == nullptr || section->name == nullptr) continue;
        const int32_t n = areaSectionNumber(section->name);
        if (n >= 1 && n <= areaCount && !done[static_cast<size_t>(n - 1)]) {
            done[static_cast<size_t>(n - 1)] = true;
            ok = writeTargetArea(model, *model.areas.record(n - 1), out, section->name, &previous) != 0;
            continue;
        }
        for (ListNode* k = section->keys.first(); k && ok; k = k->next) {
            const auto* e = static_cast<const IniEntry*>(k->data);
            if (e != nullptr && e->key != nullptr)
                ok = setText(out, section->name, e->key, entryText(*e).c_str());
        }
    }
    char name[32];
    for (int32_t n = 1; n <= areaCount && ok; ++n) {
        if (done[static_cast<size_t>(n - 1)]) continue;
        std::snprintf(name, sizeof name, "TargetArea%03d", n);
        ok = writeTargetArea(model, *model.areas.record(n - 1), out, name, nullptr) != 0;
    }
    if (!ok) {
        dbgPrint("...the target file %s does not fit its buffer: it is not written", path);
        return 0;
    }

    // The backup holds the file as it was; without it the file is not replaced.
    if (exists) {
        const std::string backup = std::string(path) + ".BAK";
        std::string why;
        if (!plat::os::writeWholeFile(backup.c_str(), before.data(), before.size(), &why)) {
            dbgPrint("...cannot back up the target file %s (%s): it is not written", path, why.c_str());
            return 0;
        }
    }
    if (!out.iniWriteFile(nullptr)) {
        dbgPrint("...the target file %s is not written", path);
        return 0;
    }
    return 1;
}
