// Reading and freeing the settings of "MissionControl.ini" and the squadron list.
#include "missions/core/mission_control_base.h"
#include "missions/core/squadron_list.h"
#include "support/ini_file.h"
#include "support/interfaces/mmg.h"
#include "support/module_entry.h"
#include "support/paths.h"

// Fills the object's settings from "MissionControl.ini" and the files it names, then reads the
// squadron list. The current directory is switched to the mission-control folder for the INI part
// and put back before the squadrons are read. freeMissionControlSettings releases the lists and
// tables built here.
void MissionControlBase::readMissionControlSettings() {
    dirPush();
    char folder[260] = {};
    if (mmg != nullptr) mmg->mmgGetMissionControlDirectory(folder, sizeof folder);
    pathChangeDirectory(folder);
    {
        IniFile ini("MissionControl.ini", 0, 0, kIniReadReserve);
        ini.iniGetString("MissionControl", "FormationFile", "", formationFileName, sizeof formationFileName);
        // Must come before the nation list, which is handed the formations, and before the convoy
        // settings, which look formation names up in them.
        formations.readFormationFile(formationFileName);
        ini.iniGetString("MissionControl", "NationList", "", nationListFileName, sizeof nationListFileName);
        nations.readNationList(nationListFileName, &formations);
        status.events.blockArrayAlloc(ini.iniGetInt("MissionControl", "MaxEventLog", 0));
        targetModel.tamReleaseTheater();
        readAltitudeSettings(ini, altitudes);
        readWaypointSettings(ini, waypoints);
        readPromotionSteps(ini, promotion);
        readCallsignSettings(ini, callsigns);
        readDebriefingScreenName(ini, debriefingScreenName);
        readResultModifiers(ini, resultModifiers);
        char summaryFile[260];
        ini.iniGetString("MissionControl", "MissionSummary", "", summaryFile, sizeof summaryFile);
        readSummaryTemplates(summaryTemplates, summaryFile);
        readSpeechSettings(ini, radio.settings);
        readConvoySettings(
            ini, convoy,
            [](void* self, const char* name) {
                // The lambda captures nothing; the object travels as the void pointer passed last
                // and is cast back here.
                return static_cast<MissionControlBase*>(self)->formationFind(name);
            },
            this);
        readMapSettings(ini, map);
    }
    dirPop();
    readSquadronList(squadrons, mmg);
}

// Altitudes, waypoints, promotion steps, callsigns, result modifiers, speech and convoy settings
// are not touched and keep their values until the next read.
void MissionControlBase::freeMissionControlSettings() {
    freeMapSettings(map);
    freeSquadronList(squadrons);
    status.events.blockArrayFree();
    freeSummaryTemplates(summaryTemplates);
    nations.nationListFree();
    nations.theaterDataFree();
    formations.formationListFree();
    targetModel.tamReleaseTheater();
}
