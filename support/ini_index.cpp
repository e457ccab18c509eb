#include "support/ini_index.h"

#include "support/ini_file.h"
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

void IniIndex::Table::insert(uint32_t hash, uint32_t ref) {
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
    disabled_ = false;
    sections_.clear();
    sectionTable_ = Table{};
}

int32_t IniIndex::addSection(IniSection* section, ListNode* node) {
    const auto ordinal = static_cast<int32_t>(sections_.size());
    const char* name = section->name;
    const uint32_t hash = emptyName(name) ? 0 : hashName(name);
    sections_.push_back(Section{section, node, name, hash, {}, {}});
    if (!emptyName(name)) sectionTable_.insert(hash, static_cast<uint32_t>(ordinal) + 1);
    return ordinal;
}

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
    s.hash = emptyName(name) ? 0 : hashName(name);
    rebuildSectionTable();
}

void IniIndex::removeSection(int32_t ordinal) {
    sections_.erase(sections_.begin() + ordinal);
    rebuildSectionTable();
}

int32_t IniIndex::findSection(const char* name) const {
    if (emptyName(name) || sectionTable_.slots.empty()) return -1;
    const uint32_t hash = hashName(name);
    const size_t mask = sectionTable_.slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = sectionTable_.slots[i];
        if (s.ref == 0) return -1;
        if (s.hash == hash && strEqual(sections_[s.ref - 1].name, name, 0))
            return static_cast<int32_t>(s.ref) - 1;
    }
}

void IniIndex::addKey(int32_t section, const char* name, uint32_t hash, ListNode* node) {
    Section& s = sections_[index(section)];
    s.keys.push_back(KeyRef{name, node});
    if (!emptyName(name)) s.keyTable.insert(hash, static_cast<uint32_t>(s.keys.size()));
}

int32_t IniIndex::findKey(int32_t section, const char* name, uint32_t hash) const {
    const Section& s = sections_[index(section)];
    if (emptyName(name) || s.keyTable.slots.empty()) return -1;
    const size_t mask = s.keyTable.slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = s.keyTable.slots[i];
        if (slot.ref == 0) return -1;
        if (slot.hash == hash && strEqual(s.keys[slot.ref - 1].name, name, 0))
            return static_cast<int32_t>(slot.ref) - 1;
    }
}
