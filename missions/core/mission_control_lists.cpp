// The operations the nation list and the formation type list answer.
#include "missions/core/mission_control_base.h"
#include "support/strings.h"

// Answers the MSN questions about nations, theatre names and formation types by handing them to
// the two lists the object holds, nations and formations. Those lists are filled by
// readMissionControlSettings and emptied by freeMissionControlSettings, so the answers depend on
// the settings having been read. Ids, type numbers and buffer sizes go through as given; no range
// is checked at this level.
int32_t MissionControlBase::msnGetNationCount() { return nations.nationCount(); }
int32_t MissionControlBase::msnGetNationID(const char* name) { return nations.nationListFindId(name); }
void MissionControlBase::msnGetNationName(int32_t id, char* buffer, int32_t size) {
    nations.nationListGetName(id, buffer, size);
}
const char* MissionControlBase::msnGetNationDisplayName(int32_t id) {
    return nations.nationListGetDisplayName(id);
}
int32_t MissionControlBase::msnGetNationPlayerFlyable(int32_t id) {
    return nations.nationListGetPlayerFlyable(id);
}
int32_t MissionControlBase::msnGetNationMercenary(int32_t id) { return nations.nationListGetMercenary(id); }

void MissionControlBase::msnGetTheaterName(char* buffer, int32_t size) {
    nations.nationListGetTheaterName(buffer, size);
}
void MissionControlBase::msnGetTargetAreaNationName(int32_t area, char* buffer, int32_t size) {
    // Takes two look-ups: the target model turns the area index into a location, and the nation
    // list turns that location into the name.
    nations.nationListGetLocationName(targetModel.tamGetAreaLocation(area), buffer, size);
}

// Not virtual, so the convoy settings, which resolve their formation names through it, get this
// list's answer even where a derived class overrides msnFindFormationType.
int32_t MissionControlBase::formationFind(const char* name) {
    return formations.formationListFindIndex(name);
}
int32_t MissionControlBase::msnFindFormationType(const char* name) { return formationFind(name); }
void MissionControlBase::msnGetFormationPosition(int32_t type, int32_t member, const int16_t choices[4],
                                                 float out[3]) {
    // With a null out the list is not asked at all, and the caller gets no sign of it.
    if (out != nullptr) formations.formationListGetPosition(type, member, choices, out);
}
void MissionControlBase::msnGetFormationHeading(int32_t type, int32_t member, const int16_t choices[4],
                                                float* out) {
    if (out != nullptr) formations.formationListGetHeading(type, member, choices, out);
}
int32_t MissionControlBase::msnGetFormationLevelCount(int32_t type) {
    return formations.formationListGetLevelCount(type);
}
int32_t MissionControlBase::msnGetFormationPositionCount(int32_t type, int32_t firstLevel) {
    return formations.formationListGetPositionCount(type, firstLevel);
}
FormationSlot* MissionControlBase::msnGetFormationSlot(int32_t type, int32_t member) {
    return formations.formationListGetSlot(type, member);
}
