#include "host/airhost/campaign_trial.h"

#include <cstdio>
#include <string>
#include <vector>

#include "host/airhost/command_line.h"
#include "missions/core/mission_records.h"
#include "support/interfaces/cpe.h"
#include "support/interfaces/im.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/msn.h"
#include "support/module_globals.h"
#include "support/packed_string_buffer.h"
#include "support/strings.h"

namespace {

std::vector<std::string> listed(PackedStringBuffer& list) {
    std::vector<std::string> out;
    for (list.strbufRewind(); list.strbufHasMore(); list.strbufNext()) out.emplace_back(list.strbufCurrent());
    list.strbufReset();
    return out;
}

template <typename T>
bool acquire(ImInterface* im, const char* code, T** out) {
    void* p = nullptr;
    if (!im->imGetInterface(code, &p) || p == nullptr) return false;
    *out = static_cast<T*>(p);
    return true;
}

template <typename T>
void release(ImInterface* im, const char* code, T** p) {
    void* v = *p;
    im->imReleaseInterface(code, &v);
    *p = nullptr;
}

// The campaign started and its next mission built, with CPE and MSN held; 0 or 1 as runCampaignTrial.
int startAndBuild(CpeInterface* cpe, MsnInterface* msn, const HostOptions& options) {
    PackedStringBuffer list;
    list.strbufAllocate(16384);
    const int count = cpe->cmpGetCampaignList();
    cpe->cmpCopyCampaignNames(&list);
    const std::vector<std::string> campaigns = listed(list);
    std::string joined;
    for (const std::string& name : campaigns) joined += (joined.empty() ? "" : ", ") + name;
    dbgPrint("Campaign: %d campaigns: %s", count, joined.c_str());
    std::string campaign;
    for (const std::string& name : campaigns)
        if (strEqual(name.c_str(), options.campaign.c_str(), 0)) campaign = name;
    if (campaign.empty()) {
        std::fprintf(stderr, "Airhost: no campaign is named %s (the campaigns: %s)\n",
                     options.campaign.c_str(), joined.empty() ? "none" : joined.c_str());
        return 1;
    }
    cpe->cmpSelectCampaign(campaign.c_str());
    cpe->cmpGetServiceNames(&list);
    const std::vector<std::string> services = listed(list);
    std::string service, unit;
    for (const std::string& s : services) {
        cpe->cmpGetUnitNames(msn->msnGetNationID(s.c_str()), &list);
        for (const std::string& u : listed(list)) {
            const bool wanted = options.campaignUnit.empty()
                                    ? unit.empty()
                                    : strEqual(u.c_str(), options.campaignUnit.c_str(), 0);
            if (wanted && unit.empty()) {
                service = s;
                unit = u;
            }
        }
    }
    if (unit.empty()) {
        std::fprintf(stderr, "Airhost: the campaign %s has no unit %s\n", campaign.c_str(),
                     options.campaignUnit.empty() ? "for the player" : options.campaignUnit.c_str());
        return 1;
    }
    CampaignStartRecord start{};
    strCopy(start.campaignName, campaign.c_str(), sizeof start.campaignName);
    strCopy(start.service, service.c_str(), sizeof start.service);
    strCopy(start.unitName, unit.c_str(), sizeof start.unitName);
    start.difficulty = 1;
    start.length = 1;
    start.aircraftSupply = 1;
    start.weaponSupply = 1;
    if (!cpe->cmpStartNewCamapign(&start)) {
        std::fprintf(stderr, "Airhost: the campaign %s cannot start with the unit %s\n", campaign.c_str(),
                     unit.c_str());
        return 1;
    }
    dbgPrint("Campaign: started %s, %s of %s", campaign.c_str(), unit.c_str(), service.c_str());
    cpe->cmpCreateNextMission();
    void* data = nullptr;
    msn->msnGetMissionData(&data);
    const auto* mission = static_cast<const MissionData*>(data);
    if (mission == nullptr) return 1;
    const MissionParams& h = mission->header;
    char area[260] = "none";
    int32_t index = 0;
    for (ListNode* n = mission->aircraftMissions.first(); n != nullptr; n = n->next, ++index)
        if (index == mission->playerMissionIndex)
            msn->msnGetTargetAreaName(static_cast<const AircraftMissionRecord*>(n->data)->targetArea, area,
                                      sizeof area, 1);
    dbgPrint(
        "Campaign: next mission %04d-%02d-%02d %02d:%02d, player %s at %s, %d aircraft missions, %d ground "
        "missions",
        h.startDate.year, h.startDate.month, h.startDate.day, h.startTime.hours, h.startTime.minutes,
        h.aircraftTypeName, area[0] != 0 ? area : "none", mission->aircraftMissions.count(),
        mission->groundMissions.count());
    if (options.flight)
        std::printf(
            "Airhost: the campaign's mission is built; flying it comes with the campaign's flights\n");
    return 0;
}

}  // namespace

int runCampaignTrial(ImInterface* im, const HostOptions& options) {
    MmgInterface* mmg = nullptr;
    if (!acquire(im, "MMG", &mmg)) {
        std::fprintf(stderr, "Airhost: no mission manager (MMG) is loaded to load the campaign\n");
        return 1;
    }
    int result = 1;
    mmg->mmgLoadMissionControl("Campaign");
    CpeInterface* cpe = nullptr;
    MsnInterface* msn = nullptr;
    if (!mmg->mmgIsMissionControlLoaded() || !acquire(im, "CPE", &cpe) || !acquire(im, "MSN", &msn)) {
        std::fprintf(stderr, "Airhost: the campaign module (Campaign) cannot be loaded\n");
    } else {
        result = startAndBuild(cpe, msn, options);
    }
    if (msn != nullptr) release(im, "MSN", &msn);
    if (cpe != nullptr) release(im, "CPE", &cpe);
    mmg->mmgUnloadMissionControl();
    release(im, "MMG", &mmg);
    return result;
}
