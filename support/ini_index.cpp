/*
 * Finds section and key names by hashing their case-folded bytes, in tables that settle collisions
 * by stepping on to the next slot. Adding a section appends a record and enters its ordinal in the
 * section table; keys then go into a table owned by that record, so every key operation needs the
 * section's ordinal first. Look-ups compare hashes before names. Names are kept as pointers, not
 * copied, so their text must outlive the entries.
 */
#include "support/ini_index.h"

#include <cstring>

#include "support/ini_file.h"
#include "support/list.h"
#include "support/strings.h"

namespace {

struct FoldTable {
    unsigned char fold[256];
    FoldTable() {
        for (int i = 0; i < 256; ++i) fold[i] = static_cast<unsigned char>(strFoldCase(static_cast<char>(i)));
    }
};

const FoldTable& foldTable() {
    static const FoldTable table;
    return table;
}

bool emptyName(const char* name) { return name == nullptr || *name == 0; }

}  // namespace

// FNV-1a over the folded bytes, finished so that the low bits (the table index) mix every byte.
uint32_t IniIndex::hashName(const char* name) {
    if (name == nullptr) return 0;
    const unsigned char* fold = foldTable().fold;
    uint32_t h = 2166136261u;
    for (const auto* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        h = (h ^ fold[*p]) * 16777619u;
    h ^= h >> 15;
    return h;
}

// Needs a non-null name. Its folding and hashing steps must stay the same as those of hashName, or
// equal names would get different hashes.
bool IniIndex::foldName(const char* name, ShortName* out, uint32_t* hash) {
    const unsigned char* fold = foldTable().fold;
    unsigned char text[16] = {};
    uint32_t h = 2166136261u;
    size_t n = 0;
    for (const auto* p = reinterpret_cast<const unsigned char*>(name); *p; ++p, ++n) {
        const unsigned char c = fold[*p];
        if (n < 16) text[n] = c;
        h = (h ^ c) * 16777619u;
    }
    h ^= h >> 15;
    *hash = h;
    const bool fits = n < 16;
    // A five-letter name leaves bytes 5 to 15 zero; at 16 characters or more byte 15 is
    // overwritten with 1, so the two kinds never compare equal.
    if (!fits) text[15] = 1;
    std::memcpy(out->half, text, sizeof text);
    return fits;
}

void IniIndex::Table::insert(uint32_t hash, uint32_t ref) {
    // The first insert makes 16 slots; the 13th finds 13 * 4 = 52 > 48 and doubles them to 32.
    // Sizes stay powers of two so that the mask works, and a free slot always remains to end the
    // probing.
    if ((used + 1) * 4 > slots.size() * 3) {
        // Grow to keep the table at most three quarters full, rehashing with the kept hashes.
        std::vector<Slot> old;
        old.swap(slots);
        slots.assign(old.empty() ? 16 : old.size() * 2, Slot{0, 0});
        const size_t mask = slots.size() - 1;
        for (const Slot& s : old) {
            if (s.ref == 0) continue;
            size_t i = s.hash & mask;
            while (slots[i].ref != 0) i = (i + 1) & mask;
            slots[i] = s;
        }
    }
    const size_t mask = slots.size() - 1;
    size_t i = hash & mask;
    while (slots[i].ref != 0) i = (i + 1) & mask;
    slots[i] = Slot{hash, ref};
    ++used;
}

void IniIndex::clear() {
    // disable() calls this before it sets the flag, so the flag must not be set earlier.
    disabled_ = false;
    sections_.clear();
    sectionTable_ = Table{};
}

int32_t IniIndex::addSection(IniSection* section, ListNode* node) {
    const auto ordinal = static_cast<int32_t>(sections_.size());
    const char* name = section->name;
    Section& s = sections_.emplace_back();
    s.section = section, s.node = node, s.name = name;
    s.hash = 0, s.keyMask = 0, s.keyCount = 0, s.keyUsed = 0, s.shortName = ShortName{{0, 0}};
    // An unnamed section still takes an ordinal, which keeps ordinals in step with the list, but
    // it gets no slot.
    if (!emptyName(name)) {
        foldName(name, &s.shortName, &s.hash);
        sectionTable_.insert(s.hash, static_cast<uint32_t>(ordinal) + 1);
    }
    return ordinal;
}

// Slots are not emptied one by one, because a gap would cut off names that were pushed past it.
void IniIndex::rebuildSectionTable() {
    // In list order, so that of two sections of one name the first is met first, as in the list.
    sectionTable_ = Table{};
    for (size_t i = 0; i < sections_.size(); ++i)
        if (!emptyName(sections_[i].name))
            sectionTable_.insert(sections_[i].hash, static_cast<uint32_t>(i) + 1);
}

void IniIndex::dropLastSection() {
    if (sections_.empty()) return;
    sections_.pop_back();
    rebuildSectionTable();  // only when memory runs out
}

void IniIndex::renameSection(int32_t ordinal, const char* name) {
    Section& s = sections_[index(ordinal)];
    s.name = name;
    s.hash = 0, s.shortName = ShortName{{0, 0}};
    if (!emptyName(name)) foldName(name, &s.shortName, &s.hash);
    rebuildSectionTable();
}

void IniIndex::removeSection(int32_t ordinal) {
    // The later records move down with their key tables, so the refs in the section table no
    // longer fit until it is rebuilt.
    sections_.erase(sections_.begin() + ordinal);
    rebuildSectionTable();
}

int32_t IniIndex::findSection(const char* name) const {
    // Without slots, size() - 1 would wrap around and the mask would be useless.
    if (emptyName(name) || sectionTable_.slots.empty()) return -1;
    ShortName folded;
    uint32_t hash;
    const bool isShort = foldName(name, &folded, &hash);
    const size_t mask = sectionTable_.slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = sectionTable_.slots[i];
        if (s.ref == 0) return -1;
        if (s.hash != hash) continue;
        const Section& candidate = sections_[s.ref - 1];
        // A long name's short form keeps only 15 of its bytes, so long names need the full
        // comparison.
        if (isShort ? candidate.shortName == folded : strEqual(candidate.name, name, 0) != 0)
            return static_cast<int32_t>(s.ref) - 1;
    }
}

void IniIndex::addKey(int32_t section, const char* name, uint32_t hash, ListNode* node) {
    Section& s = sections_[index(section)];
    // Counted before the name check, so unnamed keys also use up a position.
    const uint32_t ref = ++s.keyCount;
    if (emptyName(name)) return;
    const uint32_t capacity = s.keySlots ? s.keyMask + 1 : 0;
    if ((s.keyUsed + 1) * 4 > capacity * 3) {
        // Grow to keep the table at most three quarters full, rehashing with the kept hashes.
        const uint32_t bigger = capacity == 0 ? 8 : capacity * 2;
        // The trailing parentheses zero the slots, and ref 0 marks them as empty.
        std::unique_ptr<KeySlot[]> slots(new KeySlot[bigger]());
        for (uint32_t i = 0; i < capacity; ++i) {
            const KeySlot& k = s.keySlots[i];
            if (k.ref == 0) continue;
            uint32_t j = k.hash & (bigger - 1);
            while (slots[j].ref != 0) j = (j + 1) & (bigger - 1);
            slots[j] = k;
        }
        s.keySlots = std::move(slots);
        s.keyMask = bigger - 1;
    }
    uint32_t i = hash & s.keyMask;
    while (s.keySlots[i].ref != 0) i = (i + 1) & s.keyMask;
    // The data pointer is copied here; a later change to node->data does not reach the slot.
    s.keySlots[i] = KeySlot{hash, ref, node, name, node->data};
    ++s.keyUsed;
}

// The result points into the section's table and is invalid once addKey grows it.
const IniIndex::KeySlot* IniIndex::findKey(int32_t section, const char* name, uint32_t hash) const {
    const Section& s = sections_[index(section)];
    if (emptyName(name) || !s.keySlots) return nullptr;
    for (uint32_t i = hash & s.keyMask;; i = (i + 1) & s.keyMask) {
        const KeySlot& k = s.keySlots[i];
        if (k.ref == 0) return nullptr;
        if (k.hash == hash && strEqual(k.name, name, 0)) return &k;
    }
}
