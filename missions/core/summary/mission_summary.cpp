// The mission summary text (MSN operation 113).
#include "missions/core/summary/mission_summary.h"

#include <cstdio>
#include <cstring>

#include "missions/core/keyword_tables.h"
#include "missions/core/mission_control_base.h"
#include "support/checked_format.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"

namespace {

constexpr int32_t kSummarySize = static_cast<int32_t>(sizeof(MissionData::summary));
constexpr int32_t kScriptedType = 16;

// Appends text to the summary, cut at its size.
void append(char* summary, const char* text) {
    // One byte is held back for the terminator: with 4,090 characters used, 5 more fit and the
    // rest is dropped.
    const size_t used = std::strlen(summary);
    const size_t room = static_cast<size_t>(kSummarySize) - 1 - used;
    const size_t n = std::strlen(text);
    std::memcpy(summary + used, text, n < room ? n : room);
    summary[used + (n < room ? n : room)] = '\0';
}

// Picks a variation counted from 0. A selector of 0 or more wraps round, so 4 with 3 variations
// gives 1; a negative one asks for a random draw.
int32_t chooseVariation(int32_t variations, int32_t selector) {
    if (variations <= 1) return 0;
    if (selector >= 0) return selector % variations;
    RndInterface* rnd = moduleGlobals().rnd;
    const float draw = rnd != nullptr ? rnd->rndRandomFloat(static_cast<float>(variations)) : 0.0f;
    // The negated comparison also catches a NaN draw, which would otherwise reach the integer cast
    // below.
    if (!(draw >= 0.0f)) return 0;
    if (!(draw < static_cast<float>(variations))) return variations - 1;
    const int32_t chosen = static_cast<int32_t>(draw);
    return chosen < variations ? chosen : variations - 1;
}

}  // namespace

void summaryBuildText(MissionControlBase& control, SummaryTemplateTable& table, MissionData& data,
                      int32_t selector) {
    // 1, 2. Once per mission; scripted missions (and types before the word tables) keep what they hold.
    if (table.built) return;
    // Set before the checks below, so a mission that leaves early is not tried again until the
    // flag is cleared.
    table.built = 1;
    const int32_t type = data.header.missionType;
    if (type < 0 || type >= kScriptedType) return;
    TxtInterface* txt = control.txt;
    if (txt == nullptr) return;
    // 3. The text table; the field cleared.
    txt->txtLoadTextFile(kMissionSummaryText);
    // Clearing comes after the type check, so a scripted mission keeps its text while a missing
    // player flight ends with an empty summary.
    data.summary[0] = '\0';
    // 4. The template and key word of the player's flight.
    const AircraftMissionRecord* player = control.msnGetAircraftMission(data.playerMissionIndex);
    int32_t index = -1;
    const char* word = nullptr;
    if (player != nullptr && player->missionSubType == 0) {
        index = type;
        word = kMissionTypeWords.words[type];
    } else if (player != nullptr && player->missionSubType > 0 &&
               player->missionSubType < kMissionSubTypeWords.count) {
        // The subtype templates follow those of the 17 mission types (0 to 16), so subtype 1 uses
        // record 18.
        index = 17 + player->missionSubType;
        word = kMissionSubTypeWords.words[player->missionSubType];
    }
    // The index is set only together with a word and for an existing player flight, so the loop
    // can use both without checks of its own.
    MissionSummaryTemplate* t = index >= 0 ? table.templates.record(index) : nullptr;
    // 5. The lines.
    for (int32_t i = 0; t != nullptr && i < t->numLines; ++i) {
        const int32_t chosen = chooseVariation(t->variations[i], selector);
        t->chosen[i] = chosen;
        char key[96];
        // Both numbers in the key count from 1: for STRIKE, i = 1 and chosen = 0 give
        // MSN_OBJ_STRIKE_2_1.
        std::snprintf(key, sizeof key, "MSN_OBJ_%s_%d_%d", word, static_cast<int>(i + 1),
                      static_cast<int>(chosen + 1));
        char text[kSummarySize];
        text[0] = '\0';
        txt->txtCopyText(kMissionSummaryText, key, text, sizeof text);
        // The first line overwrites the field instead of appending, and takes the area name even
        // if the template marks it as the objective or target line.
        if (i == 0) {
            const char* area = control.targetModel.tamGetAreaName(player->targetArea, 1);
            formatChecked(data.summary, kSummarySize, text, "s", area != nullptr ? area : "");
            continue;
        }
        append(data.summary, "  ");
        char line[kSummarySize];
        // objectiveId is read as a mission index here but as a target id in the next branch. If a
        // template marks the same line for both, the flight wins.
        if (i == t->objectiveFlight) {
            const AircraftMissionRecord* objective = control.msnGetAircraftMission(player->objectiveId);
            if (objective != nullptr) {
                formatChecked(line, sizeof line, text, "s", objective->name);
                append(data.summary, line);
            } else {
                append(data.summary, text);
            }
        } else if (i == t->targetObject) {
            const char* target = control.targetModel.tamGetTargetName(player->objectiveId);
            formatChecked(line, sizeof line, text, "s", target != nullptr ? target : "");
            append(data.summary, line);
        } else {
            append(data.summary, text);
        }
    }
    // 6.
    txt->txtUnloadTextFile(kMissionSummaryText);
}

void MissionControlBase::msnBuildMissionSummary() {
    summaryBuildText(*this, summaryTemplates, missionData, -1);
}
