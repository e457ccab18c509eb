// Doubles the debriefing screens' tests and benchmark share: text tables by file and number, a text
// area and a title that record what is written, page buttons and the debriefing's other sources.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "missions/core/mission_records.h"
#include "missions/core/nation_list.h"
#include "missions/debrief/debrief_screen.h"
#include "missions/debrief/debrief_sources.h"
#include "support/dates.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/txt.h"
#include "support/pilot_profile.h"
#include "support/strings.h"

namespace debrieftest {

// Text tables: text n of a file is the n-th string given (a missing one is null); keyed texts apart.
class TextTables final : public TxtInterface {
public:
    // The outer key is the file name and the inner key the text number. Lookups return pointers
    // into these strings, so changing or clearing an entry leaves earlier results dangling; fill
    // the tables before the screen opens.
    std::map<std::string, std::map<int, std::string>> byIndex;
    std::map<std::string, std::map<std::string, std::string>> byKey;
    // Lookups don't consult this count: a text is found whether or not its file was loaded, and an
    // unload without a load leaves -1.
    std::map<std::string, int> loaded;  // load count minus unload count

    // Returns 1 for the load that brings the count from 0 to 1. A second load of the same name
    // returns 0 although the count goes on to 2, so 0 here does not mean that the file is missing.
    int txtLoadTextFile(const char* name) override { return ++loaded[name] == 1; }
    void txtUnloadTextFile(const char* file) override { --loaded[file]; }
    void txtUnloadAllTextFiles() override { loaded.clear(); }
    // There is no mapping from key to number, so a keyed text can be reached by its key alone.
    int txtGetTextIndex(const char*, const char*) override { return -1; }
    // Returns 0 and leaves the output untouched when the text is missing or the buffer is
    // unusable; callers can't rely on finding an empty string there.
    int txtCopyTextByIndex(const char* file, int index, char* out, int size) override {
        const char* t = txtGetTextByIndex(file, index);
        if (t == nullptr || out == nullptr || size <= 0) return 0;
        strCopy(out, t, size);
        return 1;
    }
    int txtCopyText(const char* file, const char* key, char* out, int size) override {
        const char* t = txtGetText(file, key);
        if (t == nullptr || out == nullptr || size <= 0) return 0;
        strCopy(out, t, size);
        return 1;
    }
    const char* txtGetTextByIndex(const char* file, int index) override {
        // find() rather than operator[], so that asking for an unknown file or number gives null
        // and does not add an empty entry to the tables.
        auto f = byIndex.find(file);
        if (f == byIndex.end()) return nullptr;
        auto t = f->second.find(index);
        return t == f->second.end() ? nullptr : t->second.c_str();
    }
    const char* txtGetText(const char* file, const char* key) override {
        auto f = byKey.find(file);
        if (f == byKey.end()) return nullptr;
        auto t = f->second.find(key);
        return t == f->second.end() ? nullptr : t->second.c_str();
    }
    int txtLoadTimeDateTextFile(const char*) override { return 0; }
    void txtUnloadTimeDateTextFile() override {}
    int txtGetYesNoKey(const InputMessage*) override { return 0; }
    // Keys count as printable when printableKeys is set.
    int txtIsPrintableKey(const InputMessage* m) override {
        return printableKeys && m != nullptr && m->type == kControlKey ? 1 : 0;
    }
    int printableKeys = 0;
    void txtGetKeyText(const InputMessage*, char* out, int size) override {
        if (out != nullptr && size > 0) out[0] = 0;
    }
    void txtJoinWords(const char* first, const char* second, char* out, int size) override {
        // The words come out in reverse order: first "a" and second "b" give "b a". A result
        // longer than the buffer is cut off.
        std::snprintf(out, static_cast<size_t>(size), "%s %s", second, first);
    }
    void txtFormatKeyedItem(const char*, const char*, char* out, int size) override {
        if (out != nullptr && size > 0) out[0] = 0;
    }
    // "<style>:yyyy-mm-dd" in lower case.
    void txtFormatDate(const CalendarDate* date, char* out, int size, int style) override {
        // The style number is kept in the text so that a test can see which style was asked for:
        // style 2 with year 1950, month 3, day 7 gives "s2:1950-03-07".
        std::snprintf(out, static_cast<size_t>(size), "s%d:%04d-%02d-%02d", style, date->year, date->month,
                      date->day);
    }
    // hh:mm:ss, whatever the style.
    void txtFormatTime(const TimeOfDay* time, char* out, int size, int) override {
        std::snprintf(out, static_cast<size_t>(size), "%02d:%02d:%02d", time->hours, time->minutes,
                      time->seconds);
    }
    void txtEmpty17() override {}
    void txtEmpty18() override {}
    void txtEmpty19() override {}
};

// One text written into the text area.
struct Written {
    std::string text;
    int x, y, flags;
};

class RecordingTextArea final : public MenuTextArea {
public:
    // Returns 0 whatever is asked for and leaves the out pointer unwritten.
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return active; }
    void SetActive(int flag) override { active = flag; }
    // 40 lines of height 10 agree with the height of 400 that GetSize reports; change the three
    // together.
    int GetVisibleLineCount() override { return 40; }
    int GetLineHeight() override { return 10; }
    void GetCursor(int out[2]) override { out[0] = cursor[0], out[1] = cursor[1]; }
    void SetCursor(int x, int y) override { cursor[0] = x, cursor[1] = y; }
    void GetSize(int* w, int* h) override { *w = 600, *h = 400; }
    void Clear() override {
        // Drops the recorded texts but leaves the cursor where it was and goes on counting, so a
        // test can compare the number of clears before and after a step.
        written.clear();
        ++clears;
    }
    void SetClearOnRedraw(int) override {}
    // The colour is dropped. The text goes through AddText to AddTextAt, so coloured and plain
    // texts end up in the same list.
    void AddColouredText(const char* text, int flags, const uint8_t*) override { AddText(text, flags); }
    void AddText(const char* text, int flags) override { AddTextAt(text, cursor[0], cursor[1], flags); }
    void AddTextAt(const char* text, int x, int y, int flags) override {
        if (text == nullptr) return;  // as the menu's text area: nothing written
        written.push_back({text, x, y, flags});
        // The cursor moves to the next line but keeps its column: after a text at 300,20 the next
        // AddText lands at 300,30. A NewLine after that leaves a blank line between them.
        cursor[0] = x, cursor[1] = y + 10;
    }
    void NewLine() override { cursor[1] += 10; }
    void LoadTextFile(const char*) override {}
    void ScrollToRow(int) override {}

    // The texts written at a column, top to bottom.
    std::vector<std::string> column(int x) const {
        // Matches x exactly and keeps the order of writing, so a test must give the column's start
        // plus its offset, such as 10 + 190 for 200.
        std::vector<std::string> out;
        for (const Written& w : written)
            if (w.x == x) out.push_back(w.text);
        return out;
    }
    // Every text written, in order, joined by "|".
    std::string all() const {
        std::string out;
        // The bar goes in once the result is no longer empty: "a" and "b" give "a|b", but an empty
        // first text leaves no bar, so "" and "b" give "b".
        for (const Written& w : written) out += (out.empty() ? "" : "|") + w.text;
        return out;
    }

    std::vector<Written> written;
    int cursor[2] = {0, 0};
    int clears = 0;
    int active = 1;
};

class RecordingTitle final : public MenuText {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsVisible() override { return visible; }
    void SetVisible(int flag) override { visible = flag; }
    // A null text is stored as "(none)", which lets a test tell it from an empty title or one that
    // was not set.
    void SetText(const char* text) override { title = text != nullptr ? text : "(none)"; }
    std::string title;
    int visible = 1;
};

class PageButton final : public MenuHotSpot {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return active; }
    void SetActive(int flag) override { active = flag; }
    int IsEnabled() override { return enabled; }
    void SetEnabled(int flag) override { enabled = flag; }
    int active = 1;
    int enabled = 1;
};

class FakeSources final : public DebriefSources {
public:
    // Two maps because a gun and a store may share an index and still be different weapons.
    std::map<int32_t, std::string> guns, stores;  // weapon names by index
    NationRecord* nation = nullptr;
    std::vector<std::string> fullRanks, shortRanks;
    std::unique_ptr<PilotProfile> pilot;  // null: the record cannot be read
    // Counts the attempts, including those that fail because there is no pilot.
    int pilotReads = 0;
    std::vector<std::string> typeNames;
    std::vector<std::string> hangarPictures;
    int32_t airDefences = 0;

    const char* weaponName(int gun, int32_t index) override {
        // Any nonzero gun value selects the guns. An index without a name gives null, which stands
        // for a weapon without a record.
        const auto& names = gun ? guns : stores;
        auto it = names.find(index);
        return it == names.end() ? nullptr : it->second.c_str();
    }
    NationRecord* playerNation() override { return nation; }
    int rankName(NationRecord&, int full, int32_t rank, char* out, int32_t size) override {
        const auto& ranks = full ? fullRanks : shortRanks;
        // A rank outside the list fails and leaves the output untouched: with four ranks, 0 to 3
        // succeed and 4 returns 0. The nation passed in plays no part in the lookup.
        if (rank < 0 || rank >= static_cast<int32_t>(ranks.size())) return 0;
        strCopy(out, ranks[static_cast<size_t>(rank)].c_str(), size);
        return 1;
    }
    int loadPilot(PilotProfile* out) override {
        ++pilotReads;
        if (pilot == nullptr) return 0;
        *out = *pilot;
        return 1;
    }
    int32_t aircraftTypeCount() override { return static_cast<int32_t>(typeNames.size()); }
    const char* aircraftTypeShortName(int32_t type) override {
        // The range is checked before the cast, since a negative type would become a huge index.
        // With two names, type 7 gives null.
        return type >= 0 && type < aircraftTypeCount() ? typeNames[static_cast<size_t>(type)].c_str()
                                                       : nullptr;
    }
    const char* aircraftHangarPicture(int32_t type) override {
        // Checked against its own list, which may be shorter than the list of type names.
        return type >= 0 && type < static_cast<int32_t>(hangarPictures.size())
                   ? hangarPictures[static_cast<size_t>(type)].c_str()
                   : nullptr;
    }
    // The same number is returned for any area, so a test can't tell from it which area was asked
    // for.
    int32_t areaAirDefenceCount(int32_t) override { return airDefences; }
    void restoreTargetModel() override { ++restores; }
    void pilotDirectory(char* out, int32_t size) override { strCopy(out, pilotFolder.c_str(), size); }
    // Compares the whole object number, so a number that differs in any bit is not a decoy.
    int objectIsDecoy(int32_t object) override { return decoys.count(object) != 0 ? 1 : 0; }
    int restores = 0;
    std::string pilotFolder;
    std::set<int32_t> decoys;
};

}  // namespace debrieftest
