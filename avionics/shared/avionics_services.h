// The module-wide part of an avionics module (the full radar and the simplified one share it): the
// services acquired when the module starts, the object groups and status bits looked up by name,
// the Avionics gameplay option, the avionics text file and the radar messages posted from it.
#pragma once

#include <cstdint>

class GfxInterface;
class TerInterface;
class MsnInterface;
class ObjInterface;
class TxtInterface;
class WldInterface;
class MsgInterface;
class SndInterface;
class GameObject;
struct ObjectStatusBits;

// The avionics text file: the names of the radar modes by number, then the messages.
inline constexpr const char* kAvionicsTextFile = "duredazu60.str";
enum AvionicsText : int {
    kTextModeChange = 7,  // a pattern with one text: the new mode's name
    kTextRadarOff = 8,
    kTextRange = 9,  // a pattern with one integer: the range in nautical miles
};

struct AvionicsServices {
    GfxInterface* gfx = nullptr;
    TerInterface* ter = nullptr;  // the full module only
    MsnInterface* msn = nullptr;
    ObjInterface* obj = nullptr;
    TxtInterface* txt = nullptr;
    WldInterface* wld = nullptr;
    MsgInterface* msg = nullptr;
    SndInterface* snd = nullptr;
    int32_t aircraftGroup = -1;
    int32_t landfixtureGroup = -1;
    // [GameplayOptions] Avionics, read by the full module: 2 turns on the signal-strength model.
    int32_t avionicsOption = 0;
};

AvionicsServices& avionicsServices();
// The sixteen object status bits, looked up by name when the module started (all 0 before). They
// are the object framework's, so that its radar routines test the same bits.
const ObjectStatusBits& avionicsStatusBits();

// The module set-up: the services in the order GFX, (TER), MSN, OBJ, TXT, WLD, MSG, SND (a missing
// one stays null), the two group ids, the sixteen status bits, the text file; the full module then
// reads the Avionics option through OPT.
void avionicsModuleStart(bool fullModule);
// The module exit: the text file unloaded, the services released in reverse order.
void avionicsModuleStop();

// The first detection of an object by the owner's radar: a mission event of kind 14 (count 1, the
// owner and the object, merge flag 0) logged through MSN and DETECTED set in the object's flags,
// once. A flag list without DETECTED cannot tell a first detection, and logs none.
void avionicsMarkDetected(GameObject* object, int32_t ownerId);

// The object's pose from its motion state: position, and pitch, heading (clockwise from north) and
// roll in radians from its orientation (when attitude is not null). False, with nothing written, without a
// motion state.
bool avionicsObjectPose(GameObject* object, double position[3], float attitude[3]);

// The radar messages, posted through MSG from the texts of the avionics text file. A text that is a
// pattern is filled through the checked formatter (one text, or one integer); a missing or empty text
// posts nothing.
void avionicsPostMessage(int textIndex);
void avionicsPostMessageWithText(int textIndex, const char* argument);
void avionicsPostMessageWithNumber(int textIndex, int32_t argument);
// The text of that index, null when the text file or the text is missing.
const char* avionicsText(int textIndex);
