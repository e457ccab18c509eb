// The name index of an IniFile: its sections in one case-insensitive hash table and the keys of
// each section in a small table of the section's own, kept beside the file's lists so that finding
// a name costs the same for the first and the last of a large file. Names are folded as strEqual
// folds them, and, as with strEqual, an empty name is never found.
//
// A look-up in a large file is bound by cache misses, so each step holds what the next one needs:
// a section's record (one cache line) carries its list node, its key table and, for names shorter
// than 16 characters, the folded name itself; a key's slot carries the key's node, name and data.
//
// A section is known by its ordinal, its position in the section list; a key by its section and
// its position in that section's key list. The index holds what the IniFile added through it; a
// list changed behind its back is noticed by its count (matchesSections, matchesKeys).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct ListNode;
struct IniSection;

class IniIndex {
public:
    // A key as the index knows it: its position in the key list, its node and the node's data.
    struct KeySlot {
        uint32_t hash;
        uint32_t ref;  // position + 1; 0: an empty slot
        ListNode* node;
        const char* name;
        void* data;
        int32_t position() const { return static_cast<int32_t>(ref) - 1; }
    };

    void clear();
    int32_t sectionCount() const { return static_cast<int32_t>(sections_.size()); }
    // Adds the next section (ordinal sectionCount()); its node may follow later (setSectionNode).
    int32_t addSection(IniSection* section, ListNode* node);
    void setSectionNode(int32_t ordinal, ListNode* node) { sections_[index(ordinal)].node = node; }
    // Forgets the last section and its keys (one that could not be appended to the list after all).
    void dropLastSection();
    // A section's new name; the section removed from the list (the later ones move down by one).
    // Both build the section table again: they are rare.
    void renameSection(int32_t ordinal, const char* name);
    void removeSection(int32_t ordinal);
    // From now on the lists are searched as they stand (a change the index cannot follow).
    void disable() { clear(), disabled_ = true; }
    // The ordinal of the section of that name, or -1.
    int32_t findSection(const char* name) const;
    IniSection* section(int32_t ordinal) const { return sections_[index(ordinal)].section; }
    ListNode* sectionNode(int32_t ordinal) const { return sections_[index(ordinal)].node; }

    // The hash of a name as the tables use it (any value for an empty or null name).
    static uint32_t hashName(const char* name);
    // Adds a key at the end of a section's key list (hash: hashName(name)); node holds its data.
    void addKey(int32_t section, const char* name, uint32_t hash, ListNode* node);
    // The key of that name in the section, or null.
    const KeySlot* findKey(int32_t section, const char* name, uint32_t hash) const;

    // True when the index holds as many sections, or keys of a section, as the lists do.
    bool matchesSections(int32_t listCount) const { return !disabled_ && listCount == sectionCount(); }
    bool matchesKeys(int32_t section, int32_t listCount) const {
        return static_cast<uint32_t>(listCount) == sections_[index(section)].keyCount;
    }

private:
    static size_t index(int32_t i) { return static_cast<size_t>(i); }

    // A name folded into 16 bytes (zero-padded) when it is shorter than 16 characters; longer
    // names keep a non-zero last byte, which no folded short name has.
    struct ShortName {
        uint64_t half[2];
        bool operator==(const ShortName& o) const { return half[0] == o.half[0] && half[1] == o.half[1]; }
    };
    // Folds a name into its short form and hashes it (the hash of hashName); false for a name of
    // 16 characters or more, whose short form is then the long marker.
    static bool foldName(const char* name, ShortName* out, uint32_t* hash);

    // Open addressing: a slot holds a name's hash and its record's number + 1 (0: empty).
    struct Slot {
        uint32_t hash;
        uint32_t ref;
    };
    struct Table {
        std::vector<Slot> slots;
        uint32_t used = 0;
        void insert(uint32_t hash, uint32_t ref);
    };
    struct alignas(64) Section {
        IniSection* section;
        ListNode* node;
        const char* name;
        std::unique_ptr<KeySlot[]> keySlots;  // keyMask + 1 slots, null while no key has a name
        uint32_t hash;
        uint32_t keyMask;
        uint32_t keyCount;  // keys added, named or not
        uint32_t keyUsed;   // slots in use
        ShortName shortName;
    };

    void rebuildSectionTable();

    std::vector<Section> sections_;
    Table sectionTable_;
    bool disabled_ = false;
};
