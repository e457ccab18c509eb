// Control map files (INI files of the control-map folder): ControlSet001, ControlSet002, ... with a
// key per control and a control text as value (ControlSet001 creates the controls, later sets only
// add further bindings), and RangedControl001, ... with the parameters of one ranged control each.
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "devices/Bindings/bindings_manager.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/inp.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/player_notice.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

// Size of the local buffers for paths, control names and binding texts; each call that fills one
// is given its size.
constexpr int kNameSize = 260;
constexpr int kSectionSize = 32;

// The size is not a parameter, so `out` must have room for kSectionSize characters. The patterns
// pad the number to at least three digits: 7 gives ControlSet007, 1000 gives ControlSet1000.
void sectionName(char* out, const char* pattern, int n) { formatChecked(out, kSectionSize, pattern, "d", n); }

// A float key; a value that is not a finite number reads as the default.
float finiteFloat(IniFile& ini, const char* section, const char* key, float defaultValue) {
    const float v = ini.iniGetFloat(section, key, defaultValue);
    return std::isfinite(v) ? v : defaultValue;
}

// The working folder is the control-map folder for the life of the object; entered() is false when
// the folder cannot be entered (no map is then read or written anywhere else).
class InFolder {
public:
    // The push comes before the attempt to enter and the destructor pops in either case, so the
    // two stay paired even when the folder cannot be entered. Copying is deleted because a second
    // destructor would pop once too often.
    explicit InFolder(const char* folder) {
        dirPush();
        // An empty folder name means the current directory is already the right one, and it counts
        // as entered.
        entered_ = strIsEmpty(folder) || pathChangeDirectory(folder) != 0;
    }
    ~InFolder() { dirPop(); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    bool entered() const { return entered_; }

private:
    bool entered_;
};

}  // namespace

// Returns 0 only when the file cannot be found or the folder cannot be entered. A map with faults
// still returns 1, since its readable controls are in use by then. The lock is declared before the
// folder, so the working directory is restored before the lock is released.
int BindingsManager::ctlLoadBindings(const char* file, int reserve) {
    LockScope scope(lock_);
    InFolder folder(folder_);
    char path[kNameSize];
    pathMakeFileName(nullptr, file != nullptr ? file : "", "INI", path, sizeof path);
    if (strIsEmpty(file) || !folder.entered() || !fileExists(path, 0)) {
        dbgPrint("...Control Map File %s not found!", logText(file));
        return 0;
    }
    IniFile ini(path, 0, 0, kIniReadReserve);
    std::string unknown;
    // The control sets come first: the ranged sections refer to controls by name, and those names
    // resolve only once ControlSet001 has created the controls.
    readControlSets(ini, reserve, &unknown);
    readRangedSections(ini);
    // A map that could not be read whole is used for what it names, and never saved over: a save
    // would write only what was understood.
    std::string why;
    const IniReadFaults& faults = ini.readFaults();
    if (faults.binary)
        why = "it holds bytes that are no text";
    else if (faults.lines > 0)
        why = "line " + std::to_string(faults.firstLine) + " is not understood";
    else if (ini.iniGetKeyCount("ControlSet001") == 0)
        why = "it names no control";
    else if (!unknown.empty())
        why = unknown;
    const std::string key = mapKey(path);
    // The verdict of an earlier load of the same map is dropped first. A map that now reads whole
    // can therefore be saved again, and a map that still does not is listed once, with its current
    // reason.
    std::erase_if(damaged_, [&](const auto& d) { return d.first == key; });
    if (!why.empty()) {
        damaged_.emplace_back(key, why);
        // The map as the game folder names it: the control folder, then the file.
        std::string shown = folder_ != nullptr && std::strcmp(folder_, ".\\") != 0 ? folder_ : "";
        if (!shown.empty() && shown.back() != '\\') shown += '\\';
        shown += std::strncmp(path, ".\\", 2) == 0 ? path + 2 : path;
        dbgPrint("...Control Map File %s could not be read whole: %s", path, why.c_str());
        tellPlayer(PlayerNotice::kNotice,
                   "the control map " + shown + " could not be read whole (" + why +
                       "): the controls it names are used, and the file is kept as it was",
                   "the control map " + shown + " could not be read whole: it is kept as it was");
    }
    return 1;
}

// Gives a load and a save the same name for one map: both pass through pathMakeFileName, lose a
// leading ".\" and are lowered in case. With the folder "Maps" and the path ".\Pilot.INI" the key
// is "maps|pilot.ini". The folder is part of the key, so files of the same name in two folders
// stay apart.
std::string BindingsManager::mapKey(const char* file) const {
    char path[kNameSize];
    pathMakeFileName(nullptr, file != nullptr ? file : "", "INI", path, sizeof path);
    const char* name = std::strncmp(path, ".\\", 2) == 0 ? path + 2 : path;
    std::string key = std::string(folder_ != nullptr ? folder_ : "") + "|" + name;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char above 127 can be.
    for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return key;
}

void BindingsManager::readControlSets(IniFile& ini, int reserve, std::string* unknown) {
    char section[kSectionSize];
    if (reserve) {
        sectionName(section, "ControlSet%03d", 1);
        const int32_t keys = ini.iniGetKeyCount(section);
        // Reserves for the keys of the first set but never asks for less than the present
        // capacity: 40 keys with a capacity of 64 reserves 64.
        const int32_t room = keys > controls_.capacity() ? keys : controls_.capacity();
        if (room > 0) controls_.arrReserve(room);
    }
    const int sets = ini.iniCountSections("ControlSet%03d");
    for (int n = 1; n <= sets; ++n) {
        sectionName(section, "ControlSet%03d", n);
        const IniSection* s = ini.findSection(section);
        for (ListNode* k = s != nullptr ? s->keys.first() : nullptr; k != nullptr; k = k->next) {
            const auto* entry = static_cast<const IniEntry*>(k->data);
            // A name in a later set that ControlSet001 did not create gets a negative id and is
            // passed over without a message.
            const int32_t id = n == 1 ? ctlAddControl(entry->key) : ctlFindControl(entry->key);
            if (id < 0) {
                if (n == 1) dbgPrint("Unable to add control %s!", entry->key);
                continue;
            }
            // An empty text leaves the control created but unbound, which is how a control without
            // bindings is stored in the first set.
            if (strIsEmpty(entry->text) || inp_ == nullptr) continue;
            ControlDescriptor input{};
            inp_->inpTextToControl(&input, entry->text);
            // The descriptor starts zeroed, so a type of 0 after the conversion marks a text that
            // names no input. Only the first such text is kept for the player's message, and
            // reading goes on.
            if (input.type == 0 && unknown != nullptr && unknown->empty())
                *unknown = std::string(entry->key) + "=" + entry->text + " names no input";
            if (inp_->inpIsControlAvailable(&input))
                ctlAddBinding(id, &input);
            else
                absent_.emplace_back(entry->key, entry->text);
        }
    }
}

// updateMapFile also reads through this function, so the defaults here decide which values count
// as equal to a missing key. Changing one changes both what a load yields and which keys a save
// adds.
RangedControlParams BindingsManager::readRangedParams(IniFile& ini, const char* s) {
    auto idOf = [&](const char* key) {
        char name[kNameSize];
        ini.iniGetString(s, key, "", name, sizeof name);
        // A missing or empty name becomes -1, meaning no control.
        return name[0] != 0 ? ctlFindControl(name) : -1;
    };
    RangedControlParams p{};
    p.axisControl = idOf("AxisControl");
    p.limitValue = ini.iniGetBool(s, "LimitValue", 1);
    p.defaultValue = finiteFloat(ini, s, "DefaultValue", 0.0f);
    p.maxValue = finiteFloat(ini, s, "MaxValue", 1000.0f);
    p.minValue = finiteFloat(ini, s, "MinValue", -1000.0f);
    // Percentages are held to 0 to 100 on reading: DeadZone=150 is taken as 100.
    p.deadZone = mathClamp(0.0f, 100.0f, finiteFloat(ini, s, "DeadZone", 5.0f));
    p.saturation = mathClamp(0.0f, 100.0f, finiteFloat(ini, s, "Saturation", 95.0f));
    p.reverseJoystick = ini.iniGetBool(s, "ReverseJoystick", 0);
    p.mouseScale = finiteFloat(ini, s, "MouseScale", 1.0f);
    p.selfCenterRate = finiteFloat(ini, s, "SelfCenterRate", 1.0f);
    p.useMouseRate = ini.iniGetBool(s, "UseMouseRate", 0);
    p.reverseMouse = ini.iniGetBool(s, "ReverseMouse", 0);
    p.useTrackIR = ini.iniGetBool(s, "UseTrackIR", 0);
    p.allowKeyControl = ini.iniGetBool(s, "AllowKeyControl", 0);
    p.increaseControl = idOf("IncreaseControl");
    p.decreaseControl = idOf("DecreaseControl");
    p.centerControl = idOf("CenterControl");
    p.keyControlRate = finiteFloat(ini, s, "KeyControlRate", 2.0f);
    return p;
}

void BindingsManager::readRangedSections(IniFile& ini) {
    const int count = ini.iniCountSections("RangedControl%03d");
    for (int n = 1; n <= count; ++n) {
        char s[kSectionSize];
        sectionName(s, "RangedControl%03d", n);
        const RangedControlParams p = readRangedParams(ini, s);
        // The first ranged control for an axis wins. A later section with the same axis is
        // ignored, as is one whose axis already had a ranged control before this load.
        if (rangedFor(p.axisControl) != nullptr) continue;
        ctlAddRangedControl(&p);
    }
}

// Where the saved map goes: first counted (so that the writer's text buffer is sized from the
// content), then written.
class MapSink {
public:
    // A null file makes the sink count, any other makes it write. One emitMap thus serves both
    // passes, and what is counted cannot drift from what is written.
    explicit MapSink(IniFile* ini) : ini_(ini) {}
    void text(const char* section, const char* key, const char* value) {
        if (ini_ == nullptr)
            count(section, key, value);
        else
            ok_ = ini_->iniSetString(section, key, value) != 0 && ok_;
    }
    void number(const char* section, const char* key, float value) {
        if (ini_ == nullptr)
            count(section, key, nullptr);
        else
            ok_ = ini_->iniSetFloat(section, key, value) != 0 && ok_;
    }
    void truth(const char* section, const char* key, int32_t value) {
        if (ini_ == nullptr)
            count(section, key, nullptr);
        else
            ok_ = ini_->iniSetBool(section, key, value) != 0 && ok_;
    }
    // The sum is kept in 64 bits and capped here, so a huge map cannot turn into a negative size.
    int32_t bytes() const { return bytes_ < INT32_MAX ? static_cast<int32_t>(bytes_) : INT32_MAX; }
    bool ok() const { return ok_; }

private:
    void count(const char* section, const char* key, const char* value) {
        // The section name is counted again for each entry. Key "Fire" with value "Space" in
        // ControlSet001 adds 13 + 4 + 5 + 3 = 25.
        bytes_ += std::strlen(section) + std::strlen(key) + (value != nullptr ? std::strlen(value) : 0) + 3;
    }
    IniFile* ini_;
    int64_t bytes_ = 0;
    bool ok_ = true;
};

// `out` ends up as an empty text when there is no input, no input interface or no text for the
// input, so callers can use it unchecked.
void BindingsManager::controlTextOf(const ControlDescriptor* input, char* out, int size) {
    const char* text = input != nullptr && inp_ != nullptr ? inp_->inpControlToText(input) : nullptr;
    strCopy(out, text != nullptr ? text : "", size);
}

// The pointers lead into absent_ and hold only until that list changes, so use them at once and do
// not store them.
std::vector<const std::string*> BindingsManager::absentOf(const char* control) const {
    std::vector<const std::string*> texts;
    for (const auto& [name, text] : absent_)
        if (strEqual(name.c_str(), control, 0)) texts.push_back(&text);
    return texts;
}

void BindingsManager::emitMap(MapSink& out) {
    char section[kSectionSize];
    char value[kNameSize];
    // The kept texts are gathered once per control, before the loop over the sets, which would
    // otherwise search absent_ again for every control in every set.
    std::vector<std::vector<const std::string*>> absent(static_cast<size_t>(controls_.count()));
    for (int32_t id = 0; id < controls_.count(); ++id)
        absent[static_cast<size_t>(id)] = absentOf(control(id)->name);
    // Set n holds the n-th binding of every control that has one (set 1 every control), the kept
    // bindings of absent inputs after the control's own; the first set that would be empty ends the
    // sets.
    for (int32_t n = 1;; ++n) {
        bool any = false;
        sectionName(section, "ControlSet%03d", n);
        for (int32_t id = 0; id < controls_.count(); ++id) {
            const Control* c = control(id);
            const std::vector<const std::string*>& kept = absent[static_cast<size_t>(id)];
            const int32_t own = c->bindings.count();
            // With two bindings of its own and one kept text, a control appears in sets 1 to 3:
            // set 3 takes kept[3 - 1 - 2], the first kept text, and set 4 skips it because 2 + 1 <
            // 4.
            if (n > 1 && own + static_cast<int32_t>(kept.size()) < n) continue;
            if (n <= own || (n == 1 && kept.empty()))
                controlTextOf(static_cast<const ControlDescriptor*>(c->bindings.item(n - 1)), value,
                              sizeof value);
            else
                strCopy(value, kept[static_cast<size_t>(n - 1 - own)]->c_str(), sizeof value);
            out.text(section, c->name, value);
            any = true;
        }
        // With no controls at all, the loop already ends at set 1 and no control set is written.
        if (!any) break;
    }
    int32_t index = 0;
    for (ListNode* node = ranged_.first(); node != nullptr; node = node->next) {
        const RangedControlParams& p = static_cast<const RangedControl*>(node->data)->params;
        sectionName(section, "RangedControl%03d", ++index);
        // An id without a name is written as an empty text, which readRangedParams turns back into
        // -1.
        auto name = [&](int32_t id) {
            const char* text = ctlGetControlName(id);
            return text != nullptr ? text : "";
        };
        out.text(section, "AxisControl", name(p.axisControl));
        out.number(section, "MaxValue", p.maxValue);
        out.number(section, "MinValue", p.minValue);
        out.number(section, "DeadZone", p.deadZone);
        out.number(section, "Saturation", p.saturation);
        out.truth(section, "ReverseJoystick", p.reverseJoystick);
        out.number(section, "MouseScale", p.mouseScale);
        out.truth(section, "UseMouseRate", p.useMouseRate);
        out.truth(section, "ReverseMouse", p.reverseMouse);
        out.truth(section, "LimitValue", p.limitValue);
        out.number(section, "SelfCenterRate", p.selfCenterRate);
        out.number(section, "KeyControlRate", p.keyControlRate);
        out.truth(section, "AllowKeyControl", p.allowKeyControl);
        out.text(section, "IncreaseControl", name(p.increaseControl));
        out.text(section, "DecreaseControl", name(p.decreaseControl));
        out.text(section, "CenterControl", name(p.centerControl));
    }
}

// Returns 1 when the file holds the controls, whether or not it had to be written. It tries to
// amend the existing file first and writes the map anew only if that does not apply.
int BindingsManager::ctlSaveBindings(const char* file) {
    LockScope scope(lock_);
    if (strIsEmpty(file)) {
        dbgPrint("Unable to save Control Map File %s!", logText(file));
        return 0;
    }
    // This check comes before any file is opened, so a map that was only partly understood is left
    // untouched.
    const std::string key = mapKey(file);
    for (const auto& [map, why] : damaged_) {
        if (map != key) continue;
        dbgPrint("Unable to save Control Map File %s: it could not be read whole, it is kept!", file);
        tellPlayer(PlayerNotice::kNotSaved,
                   std::string("the control map ") + file + " was not saved: it could not be read whole (" +
                       why + ") and is kept as it was; save the controls under another name to keep them",
                   std::string("the control map ") + file + " was not saved: it is kept as it was");
        return 0;
    }
    // The counting pass touches no file; its total is needed before the IniFile objects below are
    // constructed.
    MapSink counter(nullptr);
    emitMap(counter);
    InFolder folder(folder_);
    if (!folder.entered()) {
        dbgPrint("Unable to save Control Map File %s!", file);
        return 0;
    }
    // A map file that is there and reads whole is the player's: it is written only when a control
    // means something else than the file says, and then only those entries change (its comments,
    // number forms, blank lines and keys left at their defaults stay as they were read). A file of
    // other controls is written anew.
    char path[kNameSize];
    pathMakeFileName(nullptr, file, "INI", path, sizeof path);
    if (fileExists(path, 0)) {
        IniFile kept(file, 0, 0, counter.bytes());
        if (!kept.readFaults().any() && kept.iniGetKeyCount("ControlSet001") > 0) {
            kept.iniKeepForm(true);
            // The same file is opened twice: `view` is only read for comparison, while `kept`
            // takes the changes and is the one written.
            IniFile view(file, 0, 0, kIniReadReserve);
            // 0 means nothing differs, a positive result is the number of entries set in `kept`,
            // and -1 means the file describes another map. In the last case control falls through
            // to the full write below.
            const int changes = updateMapFile(view, kept);
            if (changes == 0) {
                dbgPrint("...Control Map File %s holds the controls as they are; not written", file);
                return 1;
            }
            if (changes > 0) {
                if (!kept.iniWriteFile(nullptr)) {
                    dbgPrint("Unable to save Control Map File %s!", file);
                    return 0;
                }
                return 1;
            }
        }
    }
    IniFile ini(file, 0, 1, counter.bytes());
    MapSink writer(&ini);
    emitMap(writer);
    // A failed entry stops the save before iniWriteFile is called, so an incomplete map is not
    // written by this call.
    if (!writer.ok() || !ini.iniWriteFile(nullptr)) {
        dbgPrint("Unable to save Control Map File %s!", file);
        return 0;
    }
    return 1;
}
