// Reading the view list file: the ViewClass%03d sections, then the View%03d sections, each view
// tied to its class by name; a view whose class is unknown is left out and the later views move up.
#include <cstdio>
#include <cstring>

#include "objects/object_data_readers.h"
#include "support/ini_file.h"
#include "support/interfaces/ctl.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "support/vector_math.h"
#include "world/Camerahub/view_records.h"

namespace {

// Turns ini text into the class and view records that the view objects work from, and later
// releases them. readViewList drives the reading: it fills the class records first, because each
// view then looks up its class by name and keeps a plain pointer into that array. Small helpers
// translate control names, flag keys, object queries and modifier keys, each leaving a defined
// value when its key is absent. list.kept counts the usable views and can be lower than the number
// of allocated records. freeViewList gives back the duplicated names and then both arrays.
constexpr int kTextSize = 260;

// The position of a keyword is the view type number itself, so the order must match the view type
// constants: TOWER_VIEW at index 11 is read as type 11. Inserting a keyword in the middle shifts
// every later type.
const char* const kViewTypeKeywords[kViewTypeCount] = {
    "FREE_VIEW",    "FIXED_VIEW",    "TRACKING_VIEW", "CHASE_VIEW",    "FLYBY_VIEW",
    "PADLOCK_VIEW", "TACTICAL_VIEW", "TARGET_VIEW",   "SHOULDER_VIEW", "WEAPON_VIEW",
    "EJECT_VIEW",   "TOWER_VIEW",    "MOVING_VIEW"};

// The class flags read from boolean keys that default to FALSE, in the order the file is read.
const struct {
    // A flag listed here needs no further code, as readClass walks the table. A flag that defaults
    // to TRUE cannot go here, since the loop reads each key with default 0.
    const char* key;
    uint32_t bit;
} kClassFlagKeys[] = {
    {"AllowFromDiffGroup", kAllowFromDiffGroup},
    {"SnapView", kSnapView},
    {"JumpToViewSameGroup", kJumpToViewSameGroup},
    {"JumpToViewDiffGroup", kJumpToViewDiffGroup},
    {"RememberAngle", kRememberAngle},
    {"RememberPosition", kRememberPosition},
    {"RememberFOV", kRememberFOV},
    {"SmoothAngleTransition", kSmoothAngleTransition},
    {"SmoothPositionTransition", kSmoothPositionTransition},
    {"SmoothFOVTransition", kSmoothFOVTransition},
    {"TrackObjectPitch", kTrackObjectPitch},
    {"TrackObjectYaw", kTrackObjectYaw},
    {"TrackObjectRoll", kTrackObjectRoll},
    {"UseObjectBoundingBox", kUseObjectBoundingBox},
    {"LimitPitch", kLimitPitch},
    {"LimitYaw", kLimitYaw},
    {"LimitRoll", kLimitRoll},
    {"StepZoom", kStepZoom},
    {"ZoomFOV", kZoomFOV},
    {"ResetAngles", kResetAngles},
};

// Gives -1 for an absent control name or when there is no control interface, so a list can be read
// without one; otherwise the lookup's result is passed on unchanged.
int32_t control(IniFile& ini, const char* section, const char* key, CtlInterface* ctl) {
    char name[kTextSize];
    ini.iniGetString(section, key, "", name, sizeof name);
    if (ctl == nullptr || name[0] == 0) return -1;
    return ctl->ctlFindControl(name);
}

void copyAngles(float out[3], const Vec3& v) {
    out[kPitch] = v.x;
    out[kHeading] = v.y;
    out[kRoll] = v.z;
}

void readClass(IniFile& ini, const char* section, ViewClass& c, CtlInterface* ctl) {
    c.name = ini.iniGetStringDup(section, "ViewClassName");
    char type[kTextSize];
    ini.iniGetString(section, "ViewType", "", type, sizeof type);
    // A missing or unknown keyword does not reject the class; it becomes a free view.
    c.viewType = viewTypeFromKeyword(type);
    c.groupId = ini.iniGetInt(section, "ViewGroupID", 0);
    c.pitchControl = control(ini, section, "PitchControl", ctl);
    c.yawControl = control(ini, section, "YawControl", ctl);
    c.rollControl = control(ini, section, "RollControl", ctl);
    c.zoomControl = control(ini, section, "ZoomControl", ctl);
    c.zoomOutControl = control(ini, section, "ZoomOutControl", ctl);
    c.insideView = static_cast<int16_t>(ini.iniGetBool(section, "InsideView", 0));
    c.focusObjectOnly = static_cast<int16_t>(ini.iniGetBool(section, "FocusObjectOnly", 0));
    c.defaultViewName = ini.iniGetStringDup(section, "DefaultView");
    // Views are read after the classes, so just the name can be stored at this point and the index
    // starts as none.
    c.defaultView = -1;
    // Must come before the loop and the two separate flags below, which only add bits.
    c.flags = 0;
    for (const auto& f : kClassFlagKeys)
        if (ini.iniGetBool(section, f.key, 0)) c.flags |= f.bit;
    // Kept out of the table because it defaults to TRUE: the bit is set unless the file turns it
    // off.
    if (ini.iniGetBool(section, "AddObjectVelocity", 1)) c.flags |= kAddObjectVelocity;
    c.zoomScale = ini.iniGetFloat(section, "ZoomScale", 0.0f);
    c.panScale = ini.iniGetFloat(section, "PanScale", 0.0f);
    // With neither speed key given, both bounds are 100, which leaves a single speed rather than a
    // range.
    c.minSpeed = ini.iniGetFloat(section, "MinSpeed", 100.0f);
    c.maxSpeed = ini.iniGetFloat(section, "MaxSpeed", 100.0f);
    c.acceleration = ini.iniGetFloat(section, "Acceleration", 100.0f);
    copyAngles(c.angleRates, iniReadAngles(&ini, section, "AngleRates"));
    c.fovRate = ini.iniGetFloat(section, "FOVRate", 0.0f);
    copyAngles(c.minAngles, iniReadAngles(&ini, section, "MinAngles"));
    copyAngles(c.maxAngles, iniReadAngles(&ini, section, "MaxAngles"));
    c.fov = ini.iniGetFloat(section, "FOV", 45.0f);
    c.minFov = ini.iniGetFloat(section, "MinFOV", 15.0f);
    c.maxFov = ini.iniGetFloat(section, "MaxFOV", 60.0f);
    c.objectDistance = ini.iniGetFloat(section, "ObjectDistance", 0.0f);
    c.minObjectDistance = ini.iniGetFloat(section, "MinObjectDistance", 0.0f);
    c.maxObjectDistance = ini.iniGetFloat(section, "MaxObjectDistance", 0.0f);
    c.offsetDistance = ini.iniGetFloat(section, "OffsetDistance", 0.0f);
    c.resetTime = ini.iniGetFloat(section, "ResetTime", 0.0f);
    c.resetRate = ini.iniGetFloat(section, "ResetRate", 0.0f);
    if (ini.iniGetBool(section, "TrackIRUseAbsolutePos", 0)) c.flags |= kTrackIRUseAbsolutePos;
}

// The query of the section the key names: kind 0 with the group and status mask of its
// ViewObjectGroupName and ViewObjectStatusFlag; zeros when the section or the group name is missing.
void readQuery(IniFile& ini, const char* section, const char* key, ObjectQuery& q, ObjInterface* obj) {
    // Cleared first so that each early return below leaves an empty query instead of a half-filled
    // one.
    q = ObjectQuery{};
    char name[kTextSize];
    ini.iniGetString(section, key, "", name, sizeof name);
    // The key's value is itself the name of another section, which holds the group and status
    // keys.
    if (obj == nullptr || name[0] == 0 || !ini.iniSectionExists(name)) return;
    char group[kTextSize];
    ini.iniGetString(name, "ViewObjectGroupName", "", group, sizeof group);
    if (group[0] == 0) return;
    char flags[kTextSize];
    ini.iniGetString(name, "ViewObjectStatusFlag", "", flags, sizeof flags);
    q.kind = kQueryNextMatch;
    q.group = obj->objFindObjectGroup(group);
    q.statusMask = obj->objGetStatusFlags(flags);
}

// The name is the key prefix: "Up" reads UpModifierControl and UpModifierAngle. The index selects
// the slot shared by the control and angle arrays.
void readModifier(IniFile& ini, const char* section, const char* name, ViewRecord& r, int index,
                  CtlInterface* ctl) {
    char key[64];
    std::snprintf(key, sizeof key, "%sModifierControl", name);
    r.modifierControls[index] = control(ini, section, key, ctl);
    // Set before the early return, so a modifier without a control has angle 0.
    r.modifierAngles[index] = 0.0f;
    if (r.modifierControls[index] == -1) return;
    std::snprintf(key, sizeof key, "%sModifierAngle", name);
    // The file gives degrees and the record holds radians: 90 becomes about 1.571.
    r.modifierAngles[index] = ini.iniGetFloat(section, key, 0.0f) * kRadiansPerDegreeFloat;
}

// Fills everything but viewClass, which the caller resolves from className. That buffer must hold
// at least kTextSize characters, because its size cannot be taken from the pointer.
void readView(IniFile& ini, const char* section, ViewRecord& r, char* className, CtlInterface* ctl,
              ObjInterface* obj) {
    r.name = ini.iniGetStringDup(section, "ViewName");
    ini.iniGetString(section, "ViewClassName", "", className, kTextSize);
    // A plain assignment that starts the flags afresh; the Toggle, Reverse, Target and OrbitView
    // bits are added later and would be lost if this came after them.
    r.flags = ini.iniGetBool(section, "UpdateAlways", 0) ? kViewUpdateAlways : 0u;
    readQuery(ini, section, "ObjectFrom", r.objectFrom, obj);
    readQuery(ini, section, "ObjectTo", r.objectTo, obj);
    const Vec3 offsets = ini.iniGetVec3(section, "PositionOffsets");
    r.positionOffsets[0] = offsets.x;
    r.positionOffsets[1] = offsets.y;
    r.positionOffsets[2] = offsets.z;
    copyAngles(r.angleOffsets, iniReadAngles(&ini, section, "AngleOffsets"));
    r.gotoControl = control(ini, section, "ViewGotoControl", ctl);
    r.cycleNextControl = control(ini, section, "CycleNextControl", ctl);
    r.cyclePrevControl = control(ini, section, "CyclePrevControl", ctl);
    if (ini.iniGetBool(section, "Toggle", 0)) r.flags |= kViewToggle;
    if (ini.iniGetBool(section, "Reverse", 0)) r.flags |= kViewReverse;
    if (ini.iniGetBool(section, "Target", 0)) r.flags |= kViewTarget;
    if (ini.iniGetBool(section, "OrbitView", 0)) r.flags |= kViewOrbit;
    readModifier(ini, section, "Up", r, kModifierUp, ctl);
    readModifier(ini, section, "Down", r, kModifierDown, ctl);
    readModifier(ini, section, "Right", r, kModifierRight, ctl);
    readModifier(ini, section, "Left", r, kModifierLeft, ctl);
    const Vec3 v = ini.iniGetVec3(section, "InitialVelocity");
    r.initialVelocity[0] = v.x;
    r.initialVelocity[1] = v.y;
    r.initialVelocity[2] = v.z;
    r.dragFactor = ini.iniGetFloat(section, "DragFactor", 0.0f);
}

// The first class with a matching name wins when names repeat. The result points into
// list.classes, so it lasts no longer than that array.
ViewClass* findClass(ViewList& list, const char* name) {
    for (int32_t i = 0; i < list.classes.count(); ++i) {
        ViewClass* c = list.classes.record(i);
        if (strEqual(c->name, name, 0)) return c;
    }
    return nullptr;
}

}  // namespace

int32_t viewTypeFromKeyword(const char* keyword) {
    for (int32_t i = 0; i < kViewTypeCount; ++i)
        if (strEqual(keyword, kViewTypeKeywords[i], 0)) return i;
    return kFreeView;
}

void readViewList(IniFile& ini, ViewList& list, CtlInterface* ctl, ObjInterface* obj) {
    char section[32];
    const int classes = ini.iniCountSections("ViewClass%03d");
    if (list.classes.blockArrayAlloc(classes))
        for (int i = 0; i < classes; ++i) {
            // Section numbers start at 1 while records start at 0: record 0 comes from
            // ViewClass001.
            std::snprintf(section, sizeof section, "ViewClass%03d", i + 1);
            readClass(ini, section, *list.classes.record(i), ctl);
        }

    list.kept = 0;
    const int views = ini.iniCountSections("View%03d");
    // kept is already 0 here, so a failed allocation leaves a list without views.
    if (!list.records.blockArrayAlloc(views)) return;
    char className[kTextSize];
    for (int i = 0; i < views; ++i) {
        std::snprintf(section, sizeof section, "View%03d", i + 1);
        // Indexed by kept, not i, to leave no gaps. With three sections and an unknown class in
        // View002, View001 goes to record 0, View002 is read into record 1 and dropped, and
        // View003 takes record 1; kept ends at 2.
        ViewRecord& r = *list.records.record(list.kept);
        readView(ini, section, r, className, ctl, obj);
        r.viewClass = findClass(list, className);
        if (r.viewClass != nullptr) {
            ++list.kept;
            continue;
        }
        dbgPrint("View Data %s not found!", className);
        // The next section fills this record again: its name goes first.
        strFree(&r.name);
        // Needed even when no section follows: freeViewList also visits records beyond kept, and a
        // stale name pointer there would be freed a second time.
        r = ViewRecord{};
    }
}

// View objects hold plain pointers to these records and classes, so they must be finished with
// them before this runs.
void freeViewList(ViewList& list) {
    for (int32_t i = 0; i < list.classes.count(); ++i) {
        ViewClass* c = list.classes.record(i);
        strFree(&c->name);
        strFree(&c->defaultViewName);
    }
    // Walks the allocated count rather than kept; slots left over from dropped views were blanked
    // by readViewList. The names go before the arrays, which hold the only pointers to them.
    for (int32_t i = 0; i < list.records.count(); ++i) strFree(&list.records.record(i)->name);
    list.classes.blockArrayFree();
    list.records.blockArrayFree();
    list.kept = 0;
}
