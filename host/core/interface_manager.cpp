/*
 * Keeps one heap-allocated entry for each registered interface code in a list, and hands out the
 * registered objects by code. Every lookup goes through find, which leaves the list's current
 * position on the match, so the public methods hold the manager's lock across the lookup and their
 * use of the entry. Getting an interface raises its entry's count and releasing lowers it;
 * imCanUnloadOwner answers from those counts. interfaceManagerStart has to run first, because it
 * initialises the lock.
 */
#include "host/core/interface_manager.h"

#include <cstring>

#include "platform/os/sync.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

InterfaceManager g_interfaceManager;

int matchCode(const void* data, const void* key) {
    return strEqual(static_cast<const InterfaceEntry*>(data)->code, static_cast<const char*>(key), 1);
}

char* copyText(const char* text) {
    size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(modAlloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

void freeEntry(InterfaceEntry* entry) {
    if (entry == nullptr) return;
    modFree(entry->code);
    modFree(entry);
}

}  // namespace

// Call with the lock held: listFind moves the list's shared current position, which currentData
// reads here and imUnregisterInterface relies on afterwards.
InterfaceEntry* InterfaceManager::find(const char* code) {
    if (registry.count() == 0 || code == nullptr || *code == 0) return nullptr;
    if (!registry.listFind(matchCode, code)) return nullptr;
    return static_cast<InterfaceEntry*>(registry.currentData());
}

// The lock is released on return, so the pointer is good only until the code is unregistered or
// the manager stops.
const InterfaceEntry* InterfaceManager::findEntry(const char* code) {
    LockScope scope(lock);
    return find(code);
}

int InterfaceManager::imRegisterInterface(const char* code, void* object, ModuleHandle owner) {
    LockScope scope(lock);
    // An entry with no code could never be found again: refuse it.
    if (code == nullptr || *code == 0) {
        dbgPrint("Unable to register Interface %s!", logText(code));
        return 0;
    }
    if (find(code) != nullptr) {
        dbgPrint("Interface %s already registered.", code);
        return 0;
    }
    auto* entry = static_cast<InterfaceEntry*>(modAlloc(sizeof(InterfaceEntry)));
    char* copy = entry ? copyText(code) : nullptr;
    // Either allocation may have failed. No copy is tried without an entry, so there is never a
    // copy to free here.
    if (entry == nullptr || copy == nullptr) {
        modFree(entry);
        dbgPrint("Unable to register Interface %s!", code);
        return 0;
    }
    entry->code = copy;
    entry->object = object;
    entry->owner = owner;
    entry->count = 0;
    // The list did not take the entry, so it is still ours to free, together with its code.
    if (!registry.listAppend(entry)) {
        freeEntry(entry);
        dbgPrint("Unable to register Interface %s!", code);
        return 0;
    }
    dbgPrint("Interface %s successfully registered.", code);
    return 1;
}

int InterfaceManager::imUnregisterInterface(const char* code) {
    LockScope scope(lock);
    InterfaceEntry* entry = find(code);
    if (entry == nullptr) {
        dbgPrint("Unable to unregister Interface %s.", logText(code));
        return 0;
    }
    // A count left over is only reported; the entry is removed all the same.
    if (entry->count != 0) dbgPrint("Register count for Interface %s is non-zero (%d)!", code, entry->count);
    freeEntry(entry);
    // find left the current position on this entry's node, so no other search may come between the
    // two. freeEntry releases the entry but not the node.
    registry.listRemoveCurrent();
    dbgPrint("Interface %s successfully unregistered.", code);
    return 1;
}

int InterfaceManager::imGetInterface(const char* code, void** pointer) {
    LockScope scope(lock);
    InterfaceEntry* entry = find(code);
    if (entry == nullptr || pointer == nullptr) {
        dbgPrint("Unable to get Interface %s!", logText(code));
        return 0;
    }
    plat::os::atomicIncrement(&entry->count);
    *pointer = entry->object;
    return 1;
}

int InterfaceManager::imReleaseInterface(const char* code, void** pointer) {
    // Returns quietly when nothing is held. A successful release nulls the caller's pointer, so
    // repeating it with the same variable does not lower the count twice.
    if (pointer == nullptr || *pointer == nullptr) return 0;
    LockScope scope(lock);
    InterfaceEntry* entry = find(code);
    if (entry == nullptr) {
        dbgPrint("Unable to release Interface %s!", logText(code));
        return 0;
    }
    plat::os::atomicDecrement(&entry->count);
    *pointer = nullptr;
    return 1;
}

int InterfaceManager::imCanUnloadOwner(ModuleHandle owner) {
    LockScope scope(lock);
    for (ListNode* n = registry.first(); n; n = n->next) {
        auto* entry = static_cast<InterfaceEntry*>(n->data);
        // Entries with a null owner never hold anything back, even when the owner asked about is
        // null.
        if (entry && entry->owner != nullptr && entry->owner == owner && entry->count > 0) return 0;
    }
    return 1;
}

InterfaceManager* interfaceManagerStart() {
    InterfaceManager& im = g_interfaceManager;
    im.lock.init();
    im.lock.enter();
    im.registry.listClear();
    im.lock.leave();
    dbgPrint("Interface Manager initialized...");
    return &im;
}

void interfaceManagerStop() {
    InterfaceManager& im = g_interfaceManager;
    im.lock.enter();
    for (ListNode* n = im.registry.first(); n; n = n->next) {
        auto* entry = static_cast<InterfaceEntry*>(n->data);
        if (entry == nullptr) continue;
        if (entry->count > 0)
            dbgPrint("...Interface %s has reference count of %d.", entry->code, entry->count);
        freeEntry(entry);
        n->data = nullptr;
    }
    im.registry.listClear();
    im.lock.leave();
    dbgPrint("Interface Manager deinitialized...");
}
