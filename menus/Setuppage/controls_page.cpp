// The controls page: the control map named by [ControlOptions] Bindings (with its fallbacks), the
// texts of the main controls' bindings, sensitivity and dead zone, the list of maps, and the remap
// popup opened over the screen.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "menus/Setuppage/setup_pages.h"
#include "menus/capturekit/binding_text.h"
#include "support/ini_file.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/packed_string_buffer.h"
#include "support/paths.h"
#include "support/player_notice.h"
#include "support/strings.h"

namespace {

constexpr const char* kControlsSection = "ControlOptions";
// Section of the menu's own ini file that gives the control names, in contrast to the player's
// options above.
constexpr const char* kNamesSection = "ControlNames";
// Position i fills controlNames[i] and controls[i], so the order has to match the index constants
// such as kPitch and kRoll.
constexpr const char* kNameKeys[] = {"PitchControl",     "RollControl",        "YawControl",
                                     "ThrottleControl",  "CameraPitchControl", "CameraYawControl",
                                     "CameraZoomControl"};
// Items 1 to 5 are the binding rows; capture and bindingText use them as plain numbers.
enum ControlsItem { kSensitivityItem = 6, kDeadZoneItem = 7, kMapListItem = 8 };
constexpr int kNameSize = 128;
// Largest file the copy accepts, 1048576 bytes, checked before memory is set aside for it.
constexpr int kMaxCopy = 1 << 20;

// Copies a file byte for byte through the file manager (the copy goes beside the target and takes
// its place only when whole); 1 when the copy is whole, else 0 with the system's reason in *error.
int copyThroughFileManager(const char* from, const char* to, int* error) {
    *error = 0;
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg == nullptr) return 0;
    const int32_t size = fmg->fmgGetFileSize(from);
    if (size < 0 || size > kMaxCopy) return 0;
    // The extra byte keeps the buffer from being empty when the file has no bytes.
    std::vector<char> bytes(static_cast<size_t>(size) + 1);
    const int32_t in = fmg->fmgOpenFile(from, 0);
    if (in == -1) return 0;
    const int32_t read = fmg->fmgReadFile(in, bytes.data(), size);
    fmg->fmgCloseFile(in);
    // A short read ends here, before the target is created, so an existing target is not touched.
    if (read != size) return 0;
    // Cleared so that a value found later comes from creating, writing or closing the copy and not
    // from an earlier call.
    errno = 0;
    const int32_t out = fmg->fmgCreateFile(to);
    if (out == -1) {
        *error = errno;
        return 0;
    }
    // An empty file needs no write, and its 0 still equals size in the final check.
    const int32_t written = size > 0 ? fmg->fmgWriteFile(out, bytes.data(), size) : 0;
    *error = errno;
    fmg->fmgCloseFile(out);
    // Closing can also fail, for instance when the last data goes out. Its reason is used only if
    // the write left none, so the first cause is kept.
    if (*error == 0) *error = errno;
    // The full byte count alone is not enough: the target takes its place on closing, so it is
    // looked for afterwards.
    return written == size && fmg->fmgFileExists(to, 1) ? 1 : 0;
}

// The name of the key, button or axis, or an empty string for no input or one that cannot be
// named. pairText relies on the empty result to detect a missing key.
std::string elementOf(InpInterface* inp, const ControlDescriptor* input, bool maskHat) {
    char device[kNameSize], element[kNameSize];
    if (input == nullptr || !bindingInputNames(inp, *input, maskHat ? 1 : 0, device, element, kNameSize))
        return {};
    return element;
}

// An empty result means there is no usable input, which is how singleText and pairText decide to
// look at the increase and decrease controls.
std::string deviceOf(InpInterface* inp, const ControlDescriptor* input) {
    char device[kNameSize], element[kNameSize];
    if (input == nullptr || !bindingInputNames(inp, *input, 1, device, element, kNameSize)) return {};
    return device;
}

// The text for the modifiers held with the input; a null input counts as having none.
std::string prefixOf(InpInterface* inp, const ControlDescriptor* input) {
    char prefix[3 * kNameSize];
    bindingModifierPrefix(inp, input != nullptr ? input->flags : 0, prefix, sizeof prefix);
    return prefix;
}

}  // namespace

// Reads the slider values and the control names, then the map. The names must come before readMap,
// which looks the controls up by them.
void ControlsPage::Attach(MnuInterface* menus, int itemId) {
    ScreenPage::Attach(menus, itemId);
    IniFile* o = s.options;
    sensitivity = o != nullptr ? o->iniGetInt(kControlsSection, "Sensitivity", 0) : 0;
    deadZone = o != nullptr ? o->iniGetInt(kControlsSection, "DeadZone", 0) : 0;
    IniFile* menuIni = menus != nullptr ? menus->mnuGetMenuIni(0) : nullptr;
    for (int i = 0; i < kMainControls; ++i) {
        char name[kNameSize] = {};
        // A name that is not given stays empty, and readMap then marks that control with -1, which
        // the other methods treat as absent.
        if (menuIni != nullptr) menuIni->iniGetString(kNamesSection, kNameKeys[i], "", name, kNameSize);
        controlNames[i] = name;
    }
    readMap();
}

// Settles on a map that exists, loads it, looks up the main controls and refreshes the page.
// Attach calls it first, and Activate again after the remap popup has taken over the bindings.
void ControlsPage::readMap() {
    char stored[260] = {}, name[260];
    if (s.options != nullptr)
        s.options->iniGetString(kControlsSection, "Bindings", "", stored, sizeof stored);
    // The map is kept by its bare name: "Pilot.INI" becomes "Pilot", and the extension is added
    // again where a file name is needed.
    pathStripExtension(stored, name, sizeof name);
    mapName = name;
    // The map read: the map's own file, or the backup itself when no copy of it could be made.
    std::string readFrom;
    char folder[260] = {};
    if (s.ctl != nullptr) s.ctl->ctlGetControlFolder(folder, sizeof folder);
    // The file checks below use names relative to the control folder. The push and pop restore the
    // working directory afterwards, also when the folder cannot be entered.
    if (dirPush()) {
        if (pathChangeDirectory(folder)) {
            char file[260];
            pathSetDefaultExtension(mapName.c_str(), "INI", file, sizeof file);
            // With no stored name, or one whose file is gone, the page falls back to Default,
            // which is first made from its backup if it is missing as well.
            if (mapName.empty() || !fileExists(file, 1)) {
                if (!fileExists("Default.INI", 1)) {
                    if (!fileExists("Default.bak", 1))
                        dbgPrint("Setuppage: control map %s, Default.INI and Default.bak are missing", file);
                    else if (int error = 0; !copyThroughFileManager("Default.bak", "Default.INI", &error)) {
                        dbgPrint("Setuppage: Default.bak could not be copied to Default.INI");
                        // Set only when the copy failed. The backup is then loaded directly, while
                        // mapName still becomes "Default".
                        readFrom = "Default.bak";
                        tellPlayer(
                            PlayerNotice::kNotSaved,
                            std::string("the control map Default.INI could not be made from Default.bak") +
                                (error != 0 ? std::string(" (") + std::strerror(error) + ")" : "") +
                                "; the controls of Default.bak are used",
                            "the control map could not be made: the default controls are used");
                    }
                }
                dbgPrint("Setuppage: control map %s not found; the map Default is used", file);
                mapName = "Default";
                // Written back at once, so the options no longer name the map that was not found.
                if (s.options != nullptr) s.options->iniSetString(kControlsSection, "Bindings", "Default");
            }
        } else {
            dbgPrint("Setuppage: the control folder %s cannot be entered", folder);
        }
        dirPop();
    }
    if (s.ctl != nullptr) {
        char file[260];
        pathSetDefaultExtension(mapName.c_str(), "INI", file, sizeof file);
        s.ctl->ctlLoadBindings(readFrom.empty() ? file : readFrom.c_str(), 1);
        // The controls exist once a map is loaded.
        for (int i = 0; i < kMainControls; ++i)
            controls[i] = controlNames[i].empty() ? -1 : s.ctl->ctlFindControl(controlNames[i].c_str());
    }
    // Tells Detach that there are bindings to save and Activate that no reload is needed.
    bindingsLoaded = 1;
    // After mapName is settled, because the list selects its row by that name; the texts need the
    // controls found above.
    fillMapList();
    showBindingTexts();
}

void ControlsPage::fillMapList() {
    MenuList* list = pageList(*this, kMapListItem);
    if (list == nullptr) return;
    list->Clear();
    char folder[260] = {};
    if (s.ctl != nullptr) s.ctl->ctlGetControlFolder(folder, sizeof folder);
    if (dirPush()) {
        if (pathChangeDirectory(folder)) {
            const int count = pathCountFiles("*.INI");
            PackedStringBuffer buffer;
            // Room for 261 bytes per file name plus one for the end, so ten maps take 2611. If the
            // allocation or the listing fails, the loop is skipped and the list stays empty.
            if (count > 0 && buffer.strbufAllocate(count * 261 + 1) && pathListFiles(&buffer, "*.INI", 1) > 0)
                for (buffer.strbufRewind(); buffer.strbufHasMore(); buffer.strbufNext())
                    list->AddString(buffer.strbufCurrent());
        }
        dirPop();
    }
    const int found = list->FindString(mapName.c_str(), 0, 0);
    list->SetSelection(found >= 0 ? found : 0);
    char text[260];
    if (found < 0 && list->GetSelectedText(text, sizeof text)) mapName = text;
}

// Saves the map, empties the control interface and stores the settings. Without loaded bindings
// nothing is saved: Notify has then already saved and cleared them for the popup, and a second
// save would write an empty map.
void ControlsPage::Detach() {
    if (s.ctl != nullptr && bindingsLoaded) {
        if (!s.ctl->ctlSaveBindings(mapName.c_str()))
            dbgPrint("Setuppage: the control map %s was not saved", mapName.c_str());
        s.ctl->ctlClearBindings();
    }
    bindingsLoaded = 0;
    // The options are stored even when there was no map to save, since the slider values do not
    // depend on one.
    if (IniFile* o = s.options) {
        o->iniSetInt(kControlsSection, "Sensitivity", sensitivity);
        o->iniSetInt(kControlsSection, "DeadZone", deadZone);
        bindingStoreMapName(o, kControlsSection, mapName.c_str());
    }
}

// The sliders are set from the members on every showing; Hide and the remap request read them back
// through applySliders.
void ControlsPage::Show() {
    ScreenPage::Show();
    if (MenuSlider* slider = pageSlider(*this, kSensitivityItem)) slider->SetValue(sensitivity);
    if (MenuSlider* slider = pageSlider(*this, kDeadZoneItem)) slider->SetValue(deadZone);
}

// Takes the slider positions into the members and passes them to the controls. A missing slider
// leaves its member as it was, so the stored option survives.
void ControlsPage::applySliders() {
    if (MenuSlider* slider = pageSlider(*this, kSensitivityItem)) sensitivity = slider->GetValue();
    if (MenuSlider* slider = pageSlider(*this, kDeadZoneItem)) deadZone = slider->GetValue();
    if (s.ctl == nullptr) return;
    // More sensitivity means less saturation: a setting of 75 gives 100, and 100 gives 75.
    s.ctl->ctlSetRangedSaturation(-1, 175 - sensitivity);
    // Whole-number halving: 30 gives 15, and 15 gives 7.
    s.ctl->ctlSetRangedDeadZone(-1, deadZone / 2);
}

void ControlsPage::Hide() {
    // The sliders are read before the base class hides the page.
    applySliders();
    ScreenPage::Hide();
}

void ControlsPage::Activate(int flag) {
    // bindingsLoaded is 0 after the remap popup was opened, so the map is read again from its
    // file. When the bindings are still loaded, a reload would throw away captures not yet saved.
    if (flag == 1 && !bindingsLoaded) readMap();
}

// Items 1 to 5 start a capture, which returns only when it is over. The remap item hands the map
// to the popup.
void ControlsPage::Notify(int value) {
    if (value >= 1 && value <= 5) {
        capture(value);
    } else if (value == kRemapItem) {
        // The order matters: slider values first, then the save, then the clearing, because
        // clearing before the save would lose the player's changes.
        applySliders();
        if (s.ctl != nullptr) {
            if (!s.ctl->ctlSaveBindings(mapName.c_str()))
                dbgPrint("Setuppage: the control map %s was not saved", mapName.c_str());
            s.ctl->ctlClearBindings();
        }
        // Keeps Detach from saving the cleared bindings and makes the next Activate(1) read the
        // map again.
        bindingsLoaded = 0;
        if (mnu != nullptr) {
            // Names the menu that the MENU_OPEN message posted next is to open.
            mnu->mnuSetDefaultMenu("Rebindbox");
            mnu->mnuPostMessage(MENU_OPEN, -1);
        }
    }
}

// Describes a control by its own binding if it has one, else by the keys or buttons of its
// increase and decrease controls. An empty result makes bindingText show the "unassigned" text.
std::string ControlsPage::singleText(int32_t control) {
    if (s.ctl == nullptr || control < 0) return {};
    const ControlDescriptor* input = s.ctl->ctlGetBoundInput(control);
    const std::string device = deviceOf(s.inp, input);
    if (!device.empty()) {
        std::string text = device + ": " + prefixOf(s.inp, input) + elementOf(s.inp, input, true);
        // input is not null here, since deviceOf would have given an empty name for it.
        if (input->type == kControlJoystickHat) {
            static constexpr const char* kSuffixes[] = {":0/180", ":45/225", ":90/270", ":135/315"};
            const int direction = input->flags & kControlLowBitsMask;
            // Opposite directions share a suffix: direction 2 gives index 1 and direction 6 gives
            // (6 - 1) % 4 = 1, both ":45/225". Direction 0 adds nothing.
            if (direction >= 1 && direction <= 8) text += kSuffixes[(direction - 1) % 4];
        }
        return text;
    }
    RangedControlParams p{};
    if (!s.ctl->ctlGetRangedParams(control, &p)) return {};
    const ControlDescriptor* up = s.ctl->ctlGetBoundInput(p.increaseControl);
    const ControlDescriptor* down = s.ctl->ctlGetBoundInput(p.decreaseControl);
    // Both directions must be bound. Device and modifiers are then taken from the increase input
    // alone and written once for both.
    if (up == nullptr || down == nullptr || deviceOf(s.inp, up).empty()) return {};
    return deviceOf(s.inp, up) + ": " + prefixOf(s.inp, up) + elementOf(s.inp, up, false) + "/" +
           elementOf(s.inp, down, false);
}

// Describes two controls in one text: first by their own bindings when these are of the same type
// on the same device, else by the four keys of their helper controls.
std::string ControlsPage::pairText(int32_t first, int32_t second) {
    if (s.ctl == nullptr || first < 0 || second < 0) return {};
    const ControlDescriptor* a = s.ctl->ctlGetBoundInput(first);
    const ControlDescriptor* b = s.ctl->ctlGetBoundInput(second);
    if (a != nullptr && b != nullptr && a->type == b->type && a->device == b->device &&
        !deviceOf(s.inp, a).empty()) {
        const std::string head = deviceOf(s.inp, a) + ": " + prefixOf(s.inp, a);
        // Both controls sit on the hat, so its name is written once; two axes are written as "X/Y"
        // in the order of the controls.
        if (a->type == kControlJoystickHat) return head + elementOf(s.inp, a, true);
        return head + elementOf(s.inp, a, false) + "/" + elementOf(s.inp, b, false);
    }
    RangedControlParams pa{}, pb{};
    if (!s.ctl->ctlGetRangedParams(first, &pa) || !s.ctl->ctlGetRangedParams(second, &pb)) return {};
    // The order here is the order on screen: increase and decrease of the first control, then of
    // the second.
    const ControlDescriptor* keys[] = {
        s.ctl->ctlGetBoundInput(pa.increaseControl), s.ctl->ctlGetBoundInput(pa.decreaseControl),
        s.ctl->ctlGetBoundInput(pb.increaseControl), s.ctl->ctlGetBoundInput(pb.decreaseControl)};
    // One missing or unnamed key is enough to give an empty text, so a half-bound pair shows as
    // unassigned.
    for (const ControlDescriptor* k : keys)
        if (k == nullptr || elementOf(s.inp, k, false).empty()) return {};
    return deviceOf(s.inp, keys[0]) + ": " + prefixOf(s.inp, keys[0]) + elementOf(s.inp, keys[0], false) +
           "/" + elementOf(s.inp, keys[1], false) + "/" + elementOf(s.inp, keys[2], false) + "/" +
           elementOf(s.inp, keys[3], false);
}

// Items 1 and 4 are the pairs and must match those in capture, so that a row shows the controls
// its capture changes.
std::string ControlsPage::bindingText(int item) {
    std::string text;
    switch (item) {
    case 1: text = pairText(controls[kRoll], controls[kPitch]); break;
    case 2: text = singleText(controls[kYaw]); break;
    case 3: text = singleText(controls[kThrottle]); break;
    case 4: text = pairText(controls[kCameraYaw], controls[kCameraPitch]); break;
    case 5: text = singleText(controls[kCameraZoom]); break;
    default: break;
    }
    if (!text.empty()) return text;
    const char* none =
        s.txt != nullptr ? s.txt->txtGetText(kSetupTextFile, "TXT_MENU_CONTROL_UNASSIGNED") : nullptr;
    return none != nullptr ? none : "";
}

// Rebuilds all five rows from the current bindings. It runs after a map is read and after a
// capture, where taking an input may also have changed rows other than the captured one.
void ControlsPage::showBindingTexts() {
    for (int item = 1; item <= 5; ++item) {
        MenuTextList* list = pageTextList(*this, item);
        if (list == nullptr) continue;
        list->Clear();
        list->SetRowCell(0, 0, bindingText(item).c_str(), 4, 1);
    }
}
