// The control map's service object, registered as CTL: named controls with their bindings and
// handlers, the ranged controls, the key listeners and the in-flight text entry. While active it is
// the input manager's event function, and ctlUpdate runs the input manager's poll.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <cstdint>

#include "support/interfaces/ctl.h"
#include "support/list.h"
#include "support/pointer_array.h"
#include "support/reentrant_lock.h"

class InpInterface;
class IniFile;
class MapSink;
class TxtInterface;
struct RangedControl;

// One named control. Its id is its index in the control list.
struct Control {
    char* name = nullptr;   // compared without regard to case
    int32_t flags = 0;      // kControlHasBindings | kControlHasCharacterKey
    PointerArray bindings;  // ControlDescriptor heap copies, in the order added, no two equal
    ControlHandler handler = nullptr;
    intptr_t userValue = 0;
    RangedControl* centreTarget = nullptr;  // the ranged control this control re-centres, or null
};

enum ControlFlag : int32_t {
    kControlHasBindings = 0x1,
    kControlHasCharacterKey = 0x2,
};

// The ranged control's axis: what drives its axis part.
enum RangedAxis : int32_t {
    kRangedNoAxis = 0,
    kRangedMouse = kControlMouseAxis,
    kRangedJoystick = kControlJoystickAxis,
    kRangedHat = kControlJoystickHat,
};

struct RangedControl {
    RangedControlParams params;
    float value;  // the output
    float axisPart;
    float keyPart;     // value = axis part + key part before limiting
    int32_t axisKind;  // RangedAxis
    ControlDescriptor axis;
    ControlDescriptor opposite;  // a hat's opposite direction
    int32_t axisUnavailable;     // tested when the control map is activated
    float scale;
    float deadZoneOffset;    // dead zone in input units
    int32_t symmetric;       // minimum x maximum < 0
    int32_t fullDeflection;  // saturation at or below the dead zone: any deflection gives the maximum
    float mouseCentre;
    float keySpeed;       // per second
    float centringSpeed;  // per second
    Control* increase;
    Control* decrease;
};

inline constexpr int kControlTextBuffer = 256;  // 255 characters and the terminator

class BindingsManager final : public CtlInterface {
public:
    void ctlSetControlFolder(const char* folder) override;
    void ctlGetControlFolder(char* out, int32_t size) override;
    int ctlLoadBindings(const char* file, int reserve) override;
    void ctlClearBindings() override;
    int ctlSaveBindings(const char* file) override;
    void ctlActivate(int on) override;
    int32_t ctlGetControlForInput(const ControlDescriptor* input) override;
    int32_t ctlFindControl(const char* name) override;
    void ctlSetControlTarget(int32_t id, ControlHandler handler, intptr_t userValue) override;
    void ctlSetControlTargetByName(const char* name, ControlHandler handler, intptr_t userValue) override;
    void ctlProcessInput(const InputMessage* message) override;
    int ctlIsControlActive(int32_t id) override;
    float ctlGetRangedValue(int32_t axisControl) override;
    void ctlUpdate(float frameTime) override;
    void ctlSetKeyRepeat(float rate, float delay) override;
    void ctlSetTextMode(int on) override;
    int ctlIsTextMode() override;
    void ctlClearText() override;
    void ctlSetText(const char* text) override;
    void ctlGetText(char* out, int32_t size) override;
    void ctlSetInputHook(ControlHandler hook) override;
    void ctlAddListener(int32_t keyCode, ControlHandler listener) override;
    void ctlRemoveListener(int32_t keyCode, ControlHandler listener) override;
    int ctlGetRangedParams(int32_t axisControl, RangedControlParams* out) override;
    int ctlSetRangedParams(int32_t axisControl, const RangedControlParams* params) override;
    void ctlSetRangedSaturation(int32_t axisControl, int32_t percent) override;
    void ctlSetRangedDeadZone(int32_t axisControl, int32_t percent) override;
    int ctlIsInputBound(const ControlDescriptor* input) override;
    int ctlAddBinding(int32_t id, const ControlDescriptor* input) override;
    void ctlRemoveBindings(int32_t id, const ControlDescriptor* input) override;
    int32_t ctlGetNumControls() override;
    int32_t ctlAddControl(const char* name) override;
    void ctlRemoveControl(int32_t id) override;
    const char* ctlGetControlName(int32_t id) override;
    const ControlDescriptor* ctlGetBoundInput(int32_t id) override;
    void ctlAddRangedControl(const RangedControlParams* params) override;
    int ctlEnableTrackIR(int on) override;
    int ctlIsTrackIREnabled(int32_t axisControl) override;
    int ctlGetControlTarget(int32_t id, ControlHandler* handler, intptr_t* userValue) override;

    // Module start: the lock, INP and TXT, empty lists and text, folder ".\".
    void start();
    // Module exit: everything ctlClearBindings removes, the folder, then TXT and INP.
    void stop();

    // The control of an id, null for an id outside the list.
    Control* control(int32_t id) const;
    RangedControl* rangedFor(int32_t axisControl) const;
    // ctlIsControlActive's rule on a control.
    int controlActive(const Control& control) const;

private:
    enum Flag : int32_t { kActive = 0x1, kTextMode = 0x2 };

    void destroyControl(Control* control);
    // Ids and control pointers held by the ranged controls after control `removed` left the list.
    void forgetControl(int32_t removed, Control* control);
    // The text entry: a key message in text mode, and the repeat of the held key.
    void textInput(const InputMessage& message);
    // A press: the key's text appended, or the last character removed; false when the key types
    // nothing.
    bool textPress(const InputMessage& message);
    void textRepeat(float dt);
    // The ranged controls (ranged_controls.cpp).
    void setUpRanged(RangedControl& ranged);
    void advanceRanged(RangedControl& ranged, float dt);
    float axisPart(RangedControl& ranged, float dt);
    float centring(const RangedControl& ranged, float e, float d, float dt) const;
    // The control map file (control_map_file.cpp).
    // Reads the sets; the first control text that names no input goes to *unknown when given.
    void readControlSets(IniFile& ini, int reserve, std::string* unknown);
    // The key under which a map file of the control folder is remembered as damaged.
    std::string mapKey(const char* file) const;
    void readRangedSections(IniFile& ini);
    // What the reader makes of one RangedControl section (control names as the ids of this map).
    RangedControlParams readRangedParams(IniFile& ini, const char* section);
    void controlTextOf(const ControlDescriptor* input, char* out, int size);
    // The kept texts of absent inputs for a control, in file order.
    std::vector<const std::string*> absentOf(const char* control) const;
    // Hands every section and key of the map, in file order, to a sink that counts or writes them.
    void emitMap(MapSink& sink);
    // The control map update (control_map_update.cpp). The bindings of a control as a saved map
    // holds them, in set order: its own, then the kept texts of absent inputs.
    std::vector<std::string> bindingTexts(int32_t id);
    // A binding text as the input manager writes the input it names (upper case), so that two texts
    // of the same input compare equal; a text naming no input stays as it is.
    std::string bindingKey(const std::string& text);
    // Brings a map file read in line with the controls: the entries whose meaning differs are set, the
    // bindings no control has any more are emptied, a ranged control the file lacks is added. The
    // number of entries set; -1 (nothing set) when the file's first set does not name the controls
    // in their order or the file holds a ranged control the map does not have, which only a whole
    // map written anew gets right. `view` is the same file read once more, which the comparison
    // reads through the typed getters.
    int updateMapFile(IniFile& view, IniFile& file);

    int32_t flags_ = 0;
    char* folder_ = nullptr;
    char text_[kControlTextBuffer] = {};
    float repeatTimer_ = 0.0f;
    float repeatDelay_ = 0.0f;
    float repeatRate_ = 0.0f;
    int32_t repeating_ = 0;
    InputMessage repeatMessage_ = {};
    int32_t trackerOn_ = 0;
    PointerArray controls_;
    List ranged_;     // RangedControl*, in creation order
    List listeners_;  // KeyListener*, in creation order
    // The map's bindings of inputs this machine does not have (a joystick not plugged in), kept as
    // the map's own texts (control name, binding): a map saved again keeps them after the control's
    // bindings, so that leaving the options screen without the joystick does not lose its bindings.
    std::vector<std::pair<std::string, std::string>> absent_;
    // The map files read that could not be read whole (mapKey), with why: never saved over.
    std::vector<std::pair<std::string, std::string>> damaged_;
    ControlHandler inputHook_ = nullptr;
    ReentrantLock lock_;
    InpInterface* inp_ = nullptr;
    TxtInterface* txt_ = nullptr;
};
