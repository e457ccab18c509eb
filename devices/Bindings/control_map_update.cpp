// Saving over a control map file the player has: the file read is brought in line with the controls
// entry by entry. An entry whose value means what the control holds stays as it was read ("1000" is
// not written "1000.000000", a key left at its default is not added, a binding text in another case
// or spelling of the same input stays); only an entry that means something else is set.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/Bindings/bindings_manager.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/inp.h"
#include "support/strings.h"
#include "support/vector_math.h"

// Named apart from the map reader's helpers, with which a unity build joins this file.
namespace map_update {

constexpr int kNameSize = 260;
constexpr int kSectionSize = 32;

void sectionName(char* out, const char* pattern, int n) { formatChecked(out, kSectionSize, pattern, "d", n); }

std::string upper(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

std::string entryText(IniFile& file, const char* section, const char* key) {
    char text[kNameSize] = {};
    file.iniGetString(section, key, "", text, sizeof text);
    return text;
}

// The shortest text of a float that reads back as the same float.
std::string floatText(float value) {
    char text[48] = {};
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}

// A ranged control's keys as the saved map writes them, each with the part of the parameters it
// holds and how a value reads back (dead zone and saturation are percentages of 0 to 100).
enum class Kind { kControl, kNumber, kPercent, kTruth };
struct RangedKey {
    const char* key;
    Kind kind;
    float RangedControlParams::*number;
    int32_t RangedControlParams::*whole;
};
constexpr RangedKey kRangedKeys[] = {
    {"MaxValue", Kind::kNumber, &RangedControlParams::maxValue, nullptr},
    {"MinValue", Kind::kNumber, &RangedControlParams::minValue, nullptr},
    {"DeadZone", Kind::kPercent, &RangedControlParams::deadZone, nullptr},
    {"Saturation", Kind::kPercent, &RangedControlParams::saturation, nullptr},
    {"ReverseJoystick", Kind::kTruth, nullptr, &RangedControlParams::reverseJoystick},
    {"MouseScale", Kind::kNumber, &RangedControlParams::mouseScale, nullptr},
    {"UseMouseRate", Kind::kTruth, nullptr, &RangedControlParams::useMouseRate},
    {"ReverseMouse", Kind::kTruth, nullptr, &RangedControlParams::reverseMouse},
    {"LimitValue", Kind::kTruth, nullptr, &RangedControlParams::limitValue},
    {"SelfCenterRate", Kind::kNumber, &RangedControlParams::selfCenterRate, nullptr},
    {"KeyControlRate", Kind::kNumber, &RangedControlParams::keyControlRate, nullptr},
    {"AllowKeyControl", Kind::kTruth, nullptr, &RangedControlParams::allowKeyControl},
    {"IncreaseControl", Kind::kControl, nullptr, &RangedControlParams::increaseControl},
    {"DecreaseControl", Kind::kControl, nullptr, &RangedControlParams::decreaseControl},
    {"CenterControl", Kind::kControl, nullptr, &RangedControlParams::centerControl},
};

// Whether the control's value and the file's value read the same.
bool sameValue(const RangedKey& k, const RangedControlParams& held, const RangedControlParams& read) {
    switch (k.kind) {
    case Kind::kNumber: return held.*k.number == read.*k.number;
    case Kind::kPercent: return mathClamp(0.0f, 100.0f, held.*k.number) == read.*k.number;
    case Kind::kTruth: return (held.*k.whole != 0) == (read.*k.whole != 0);
    case Kind::kControl: return held.*k.whole == read.*k.whole;
    }
    return false;
}

}  // namespace map_update

std::vector<std::string> BindingsManager::bindingTexts(int32_t id) {
    std::vector<std::string> texts;
    const Control* c = control(id);
    if (c == nullptr) return texts;
    char value[map_update::kNameSize];
    for (int32_t n = 0; n < c->bindings.count(); ++n) {
        controlTextOf(static_cast<const ControlDescriptor*>(c->bindings.item(n)), value, sizeof value);
        texts.emplace_back(value);
    }
    for (const std::string* kept : absentOf(c->name)) texts.push_back(*kept);
    return texts;
}

std::string BindingsManager::bindingKey(const std::string& text) {
    if (text.empty()) return {};
    if (inp_ != nullptr) {
        ControlDescriptor input{};
        inp_->inpTextToControl(&input, text.c_str());
        char written[map_update::kNameSize] = {};
        if (input.type != 0) controlTextOf(&input, written, sizeof written);
        if (written[0] != 0) return map_update::upper(written);
    }
    return map_update::upper(text);
}

int BindingsManager::updateMapFile(IniFile& view, IniFile& file) {
    int changes = 0;
    char section[map_update::kSectionSize];
    // A file whose first set does not name the controls in their order (spelled as the map spells
    // them: a kept entry keeps its own spelling), or that holds a ranged control the map does not
    // have, reads as another map whatever is set in it: it is written anew.
    const IniSection* first = view.findSection("ControlSet001");
    int32_t listed = 0;
    for (ListNode* k = first != nullptr ? first->keys.first() : nullptr; k != nullptr;
         k = k->next, ++listed) {
        const Control* c = control(listed);
        if (c == nullptr || !strEqual(c->name, static_cast<const IniEntry*>(k->data)->key, 1)) return -1;
    }
    if (listed != controls_.count()) return -1;
    const int fileRanged = view.iniCountSections("RangedControl%03d");
    for (int n = 1; n <= fileRanged; ++n) {
        map_update::sectionName(section, "RangedControl%03d", n);
        const int32_t axis = ctlFindControl(map_update::entryText(view, section, "AxisControl").c_str());
        if (axis < 0 || rangedFor(axis) == nullptr) return -1;
    }
    // The bindings: set n holds a control's n-th binding. A control whose bindings the file holds,
    // in whatever sets and order, is left as it is; another is written set by set, its bindings past
    // the last emptied (an empty text binds nothing).
    const int fileSets = file.iniCountSections("ControlSet%03d");
    for (int32_t id = 0; id < controls_.count(); ++id) {
        const char* name = control(id)->name;
        const std::vector<std::string> wanted = bindingTexts(id);
        std::vector<std::string> held(static_cast<size_t>(fileSets));
        std::vector<std::string> heldKeys, wantedKeys;
        for (int n = 1; n <= fileSets; ++n) {
            map_update::sectionName(section, "ControlSet%03d", n);
            held[static_cast<size_t>(n - 1)] = map_update::entryText(file, section, name);
            if (!held[static_cast<size_t>(n - 1)].empty())
                heldKeys.push_back(bindingKey(held[static_cast<size_t>(n - 1)]));
        }
        for (const std::string& text : wanted) wantedKeys.push_back(bindingKey(text));
        std::sort(heldKeys.begin(), heldKeys.end());
        std::sort(wantedKeys.begin(), wantedKeys.end());
        map_update::sectionName(section, "ControlSet%03d", 1);
        if (heldKeys == wantedKeys && file.iniKeyExists(section, name)) continue;
        const int sets = std::max(fileSets, std::max(static_cast<int>(wanted.size()), 1));
        for (int n = 1; n <= sets; ++n) {
            map_update::sectionName(section, "ControlSet%03d", n);
            const std::string want =
                n <= static_cast<int>(wanted.size()) ? wanted[static_cast<size_t>(n - 1)] : "";
            const std::string have = n <= fileSets ? held[static_cast<size_t>(n - 1)] : "";
            // Set 1 names every control; a later set only the controls bound there.
            const bool present = file.iniKeyExists(section, name) != 0;
            if (bindingKey(want) == bindingKey(have) && (present || n > 1)) continue;
            if (want.empty() && !present && n > 1) continue;
            file.iniSetString(section, name, want.c_str());
            ++changes;
        }
    }
    // The ranged controls, found by their axis control: a value that reads the same stays as read.
    int added = 0;
    for (ListNode* node = ranged_.first(); node != nullptr; node = node->next) {
        const RangedControlParams& held = static_cast<const RangedControl*>(node->data)->params;
        const char* axis = ctlGetControlName(held.axisControl);
        int found = 0;
        for (int n = 1; n <= fileRanged && found == 0; ++n) {
            map_update::sectionName(section, "RangedControl%03d", n);
            if (strEqual(map_update::entryText(file, section, "AxisControl").c_str(),
                         axis != nullptr ? axis : "", 0))
                found = n;
        }
        if (found == 0) {
            map_update::sectionName(section, "RangedControl%03d", fileRanged + ++added);
            file.iniSetString(section, "AxisControl", axis != nullptr ? axis : "");
            ++changes;
        }
        // As the reader reads the section (the view's getters take the entries they read for numbers,
        // which a write would then print in their own form); a section just made reads every key at
        // its default, so only what differs is written.
        const RangedControlParams read = readRangedParams(view, section);
        for (const map_update::RangedKey& k : map_update::kRangedKeys) {
            if (map_update::sameValue(k, held, read)) continue;
            switch (k.kind) {
            case map_update::Kind::kNumber:
            case map_update::Kind::kPercent:
                file.iniSetString(section, k.key, map_update::floatText(held.*k.number).c_str());
                break;
            case map_update::Kind::kTruth: file.iniSetBool(section, k.key, held.*k.whole); break;
            case map_update::Kind::kControl: {
                const char* control = ctlGetControlName(held.*k.whole);
                file.iniSetString(section, k.key, control != nullptr ? control : "");
                break;
            }
            }
            ++changes;
        }
    }
    return changes;
}
