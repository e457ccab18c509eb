// The control layer of the radar: the owner's reset, the mode steps and the start mode, the range
// selection, the entry actions of the modes and the commands the aircraft forwards.
#include <cstring>

#include "avionics/Avionics/radar_avionics.h"
#include "avionics/shared/avionics_services.h"
#include "objects/float_to_int.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/obj.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

constexpr float kLowestMapElevation = -0.5235988f;  // -30 degrees
constexpr float kNauticalMilesPerMetre = 0.0005399f;

// Closes the modes into a ring: a step below kRadarOff lands on kRadarTerrainAvoidance and a step
// above that lands on kRadarOff.
int32_t wrapMode(int32_t mode) {
    if (mode < kRadarOff) return kRadarTerrainAvoidance;
    if (mode > kRadarTerrainAvoidance) return kRadarOff;
    return mode;
}

// These two modes are entered by locking a target. The mode steps and the start mode skip them,
// and a mode command given in one of them drops the lock.
bool isLockMode(int32_t mode) { return mode == kRadarAcquisition || mode == kRadarTrack; }

// The shown name of a mode: the text of its number in the avionics text file, else its own name.
const char* shownModeName(int32_t mode) {
    // The table is indexed without a range check, so the mode must be a valid mode number, as
    // mode_ is at the callers.
    const char* text = avionicsText(mode);
    return !strIsEmpty(text) ? text : kRadarModeNames[mode];
}

}  // namespace

void RadarAvionics::resetForOwner() {
    sweepDirection_ = 1;
    barDirection_ = 1;
    sweepAzimuth_ = 0.0f;
    mode_ = kRadarOff;
    rangeIndex_ = 0;
    bar_ = 0;
    pattern_ = 0;
    beamElevation_ = 0.0f;
    shownElevation_ = 0.0f;
    returnMode_ = kRadarOff;
    target_ = nullptr;
    targetId_ = kNoObject;
    clearContacts();
    previousSweepAzimuth_ = 0.0f;
    // The cursor position is copied from data_ at this moment, so a data file loaded after the
    // owner was set does not move the cursor by itself.
    cursorX_ = data_.acquisitionResetX;
    cursorY_ = data_.acquisitionResetY;
    previousSweepColumn_ = -1;
    elevationStrobeRow_ = 0;
    cursorOnContact_ = 0;
    lockAllowed_ = 0;
}

// --- Modes

void RadarAvionics::stepMode(int32_t direction) {
    const int32_t old = mode_;
    int32_t c = wrapMode(old + direction);
    // The walk goes round the ring at most once and leaves mode_ alone when no other mode fits.
    // With SEARCH, ACQUISITION, TRACK and BORESIGHT available (bits 1 to 4), a step up from 1
    // passes the lock modes 2 and 3 and stops at 4. Off is a stop on this walk only if the data
    // file lists OFF among the available modes.
    while (c != old) {
        const bool available = (data_.availableModes >> c) & 1;
        if (available && !isLockMode(c)) {
            mode_ = c;
            return;
        }
        c = wrapMode(c + direction);
    }
}

void RadarAvionics::powerOn() {
    const int32_t start = data_.startMode;
    // An unknown StartMode name arrives here as -1 and fails the first comparison, which also has
    // to precede the shift by start.
    const bool usable = start >= kRadarOff && start <= kRadarTerrainAvoidance && !isLockMode(start) &&
                        ((data_.availableModes >> start) & 1);
    if (usable)
        mode_ = start;
    else
        stepMode(+1);
    // With no usable mode mode_ is still kRadarOff here, and enterMode then does nothing.
    enterMode();
}

void RadarAvionics::enterMode() {
    switch (mode_) {
    case kRadarSearch: enterSearch(); break;
    case kRadarBoresight: enterBoresight(); break;
    case kRadarGroundMap: enterGroundMap(false); break;
    case kRadarTerrainAvoidance: enterGroundMap(true); break;
    default: break;
    }
}

// Restarts the scan with the first pattern: first bar, beam at the left edge (-scanArc), moving
// right. Any target and contacts are dropped, so entering search always begins with an empty ring.
void RadarAvionics::enterSearch() {
    const RadarScanPattern& p = data_.patterns[0];
    mode_ = kRadarSearch;
    sweepDirection_ = 1;
    barDirection_ = 1;
    bar_ = 0;
    pattern_ = 0;
    beamElevation_ = p.barElevation[0];
    sweepAzimuth_ = -p.scanArc;
    halfBeamCosine_ = p.halfBeamCosine;
    halfArc_ = p.scanArc;
    // selectRange picks its mask by mode_, so mode_ must already hold the new mode. The same holds
    // in the other entry methods.
    selectRange();
    // Set to the new start azimuth so that no swept span is left between the old beam position and
    // the new one.
    previousSweepAzimuth_ = sweepAzimuth_;
    target_ = nullptr;
    targetId_ = kNoObject;
    clearContacts();
    previousSweepColumn_ = -1;
}

// Points the beam at the fixed boresight angles from the data file instead of sweeping it. Unlike
// enterSearch it also puts the cursor back to its reset position.
void RadarAvionics::enterBoresight() {
    mode_ = kRadarBoresight;
    sweepAzimuth_ = data_.boresightAzimuth;
    beamElevation_ = data_.boresightElevation;
    shownElevation_ = 0.0f;
    halfBeamCosine_ = data_.boresightBeamCosine;
    halfArc_ = data_.maxAzimuth;
    selectRange();
    cursorX_ = data_.acquisitionResetX;
    cursorY_ = data_.acquisitionResetY;
    previousSweepAzimuth_ = sweepAzimuth_;
    target_ = nullptr;
    targetId_ = kNoObject;
    clearContacts();
    previousSweepColumn_ = -1;
}

void RadarAvionics::enterGroundMap(bool terrainAvoidance) {
    const RadarScanPattern& p = data_.patterns[0];
    mode_ = terrainAvoidance ? kRadarTerrainAvoidance : kRadarGroundMap;
    sweepDirection_ = 1;
    barDirection_ = 1;
    bar_ = 0;
    sweepAzimuth_ = -p.scanArc;
    halfBeamCosine_ = p.halfBeamCosine;
    halfArc_ = p.scanArc;
    // Terrain avoidance looks along the boresight elevation. The map looks down as far as the
    // antenna goes but no further than 30 degrees: a minimum of -60 gives -30, a minimum of -20
    // stays -20.
    const float elevation =
        terrainAvoidance
            ? data_.boresightElevation
            : (data_.minElevation < kLowestMapElevation ? kLowestMapElevation : data_.minElevation);
    beamElevation_ = elevation;
    shownElevation_ = elevation;
    groundEntryElevation_ = elevation;
    selectRange();
    previousSweepAzimuth_ = sweepAzimuth_;
    target_ = nullptr;
    targetId_ = kNoObject;
    clearContacts();
    // The ground picture was painted by the earlier scan, perhaps in the other ground mode, and
    // would otherwise show through the new one.
    clearGroundPicture();
}

// The target must not be null. The range is kept without calling selectRange; lockSelected comes
// here only when lockAllowed_ says that the current range belongs to the track mask.
void RadarAvionics::enterAcquisition(GameObject* target) {
    target_ = target;
    targetId_ = target->getObjectID();
    // Must be read before mode_ is overwritten on the next line; returnToScanning uses it to
    // choose between boresight and search.
    returnMode_ = mode_;
    mode_ = kRadarAcquisition;
    lostTimer_ = 0.0f;
    progress_ = 0.0f;
    targetRange_ = 0.0f;
    clearContacts();
    previousSweepColumn_ = -1;
}

// Goes back to boresight if the lock began there and to search otherwise. The entry method called
// here clears the target and the contacts, so callers need not do so.
void RadarAvionics::returnToScanning() {
    if (returnMode_ == kRadarBoresight)
        enterBoresight();
    else
        enterSearch();
}

// --- Ranges

uint16_t RadarAvionics::rangeMaskOfMode() const {
    switch (mode_) {
    case kRadarSearch: return data_.searchRangeMask;
    case kRadarBoresight: return data_.boresightRangeMask;
    case kRadarGroundMap: return data_.groundMapRangeMask;
    case kRadarTerrainAvoidance: return data_.terrainAvoidanceRangeMask;
    case kRadarAcquisition:
    case kRadarTrack: return data_.trackRangeMask;
    default: return 0;
    }
}

// Upward from the range index (which a range command has already moved) to the first range of the
// mode's mask; the search wraps, so a command down to a range outside the mask comes back up.
void RadarAvionics::selectRange() {
    const uint16_t mask = rangeMaskOfMode();
    const int32_t count = data_.rangeCount;
    // No range to offer: an index of -1 marks this state, and locking is refused until a range is
    // selected again.
    if (mask == 0 || count <= 0) {
        currentRange_ = 0.0f;
        rangeIndex_ = -1;
        lockAllowed_ = 0;
        cursorOnContact_ = 0;
        return;
    }
    int32_t index = rangeIndex_;
    // A step below the first range wraps to the last, and the next test wraps a step above the
    // last to the first.
    if (index < 0) index = count - 1;
    if (index >= count) index = 0;
    // With four ranges and a mask of binary 1010 (indexes 1 and 3), a command up from 1 tries 2
    // and settles on 3; another one goes to 4, wraps to 0 and settles on 1. The list parser sets
    // bits only below rangeCount, so a mask that is not 0 gives a hit within this loop.
    for (int32_t k = 0; k < count; ++k) {
        const int32_t i = (index + k) % count;
        if (!((mask >> i) & 1)) continue;
        rangeIndex_ = i;
        currentRange_ = data_.ranges[i];
        cursorOnContact_ = 0;
        // A lock may start only at a range that tracking can also show.
        lockAllowed_ = (data_.trackRangeMask >> i) & 1;
        return;
    }
}

// --- Contacts and pictures

void RadarAvionics::clearContacts() {
    contactCount_ = 0;
    contactStart_ = 0;
    // Zeroing leaves objectId at 0 rather than -1, so a slot must be judged by its active flag.
    std::memset(contacts_, 0, sizeof contacts_);
    selected_ = -1;
    cursorOnContact_ = 0;
}

void RadarAvionics::clearPicture() {
    if (picture_ != nullptr) std::memset(picture_, 0, sizeof(float) * kRadarPictureSize * kRadarPictureSize);
}

void RadarAvionics::clearGroundPicture() {
    if (groundPicture_ != nullptr)
        std::memset(groundPicture_, 0, sizeof(float) * kRadarPictureSize * kRadarPictureSize);
}

// --- Commands

void RadarAvionics::avnHandleCommand(int command) {
    switch (command) {
    case kAvionicsPower:
        if (mode_ != kRadarOff) {
            mode_ = kRadarOff;
            clearPicture();
            avionicsPostMessage(kTextRadarOff);
        } else {
            powerOn();
            avionicsPostMessageWithText(kTextModeChange, shownModeName(mode_));
        }
        break;
    case kAvionicsNextMode:
    case kAvionicsPreviousMode: {
        // While the radar is off, a mode command in either direction acts as the power switch,
        // which also posts the message.
        if (mode_ == kRadarOff) {
            avnHandleCommand(kAvionicsPower);
            break;
        }
        const int32_t old = mode_;
        if (isLockMode(mode_)) {
            // In a lock mode the command only drops the lock and returns to scanning; it takes
            // another command to step on.
            returnToScanning();
        } else {
            stepMode(command == kAvionicsNextMode ? +1 : -1);
            // The entry action would restart the sweep and drop the contacts, so it is skipped
            // when the ring offered no other mode.
            if (mode_ != old) enterMode();
        }
        if (mode_ != old) avionicsPostMessageWithText(kTextModeChange, shownModeName(mode_));
        break;
    }
    case kAvionicsNextRange:
    case kAvionicsPreviousRange: {
        const int32_t old = rangeIndex_;
        rangeIndex_ += command == kAvionicsNextRange ? 1 : -1;
        selectRange();
        // The same index means that the mask held no other range to go to, and then neither a
        // message nor a cleared picture is wanted.
        if (rangeIndex_ == old) break;
        // Adding 0.5 before the cut rounds to the nearest mile: 18520 metres x 0.0005399 is 9.999,
        // plus 0.5 is 10.499, shown as 10. Without it 9 would be shown.
        avionicsPostMessageWithNumber(kTextRange,
                                      truncToInt32(currentRange_ * kNauticalMilesPerMetre + 0.5f));
        // The picture's ground returns were plotted at the former range scale and would sit in the
        // wrong places at the new one.
        if (mode_ == kRadarGroundMap || mode_ == kRadarTerrainAvoidance) clearGroundPicture();
        break;
    }
    case kAvionicsNextTarget:
    case kAvionicsPreviousTarget: stepTarget(command == kAvionicsNextTarget ? +1 : -1); break;
    case kAvionicsLockSelected: lockSelected(); break;
    case kAvionicsBreakLock:
        if (isLockMode(mode_)) returnToScanning();
        break;
    default: break;  // 32 is the simplified radar's; other numbers are no commands
    }
}

void RadarAvionics::stepTarget(int32_t direction) {
    // Dropping a lock empties the contact ring, so the next line then returns: the first command
    // after a lock selects nothing.
    if (isLockMode(mode_)) returnToScanning();
    if (mode_ != kRadarSearch || !lockAllowed_ || contactCount_ <= 0) return;
    // Without a selection the walk starts from either end of the ring.
    int32_t index = selected_;
    // The index is moved before it is tested, so the start lies one outside the ring: -1 going up
    // tests slot 0 first, 64 going down tests slot 63 first.
    if (index < 0 || index >= kRadarContactSlots) index = direction > 0 ? -1 : kRadarContactSlots;
    // As many tries as there are slots visit each slot once, the current selection last, so a lone
    // contact is selected again.
    for (int32_t k = 0; k < kRadarContactSlots; ++k) {
        index += direction;
        if (index >= kRadarContactSlots) index = 0;
        if (index < 0) index = kRadarContactSlots - 1;
        if (contacts_[index].active) {
            selected_ = index;
            // lockSelected refuses while this is 0, so a new selection cannot be locked until the
            // flag is set again.
            cursorOnContact_ = 0;
            return;
        }
    }
}

// Locks the selected contact if the radar is searching, the range allows tracking and the cursor
// is on the contact; otherwise the command passes without effect.
void RadarAvionics::lockSelected() {
    if (mode_ != kRadarSearch || !lockAllowed_ || !cursorOnContact_) return;
    if (selected_ < 0 || selected_ >= kRadarContactSlots || !contacts_[selected_].active) return;
    ObjInterface* obj = avionicsServices().obj;
    // The contact stores a handle instead of a pointer, as its object may have gone since the last
    // return; a null result leaves the radar in search.
    GameObject* object = obj != nullptr ? obj->objGetObject(contacts_[selected_].objectId) : nullptr;
    if (object != nullptr) enterAcquisition(object);
}
