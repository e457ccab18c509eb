// Objects in the module's memory: construction and destruction over modAlloc and modFree, so that
// the module's objects live in MEM's blocks as everything else it allocates does.
#pragma once

#include <new>
#include <utility>

#include "support/module_globals.h"

// A T built in a block of modAlloc; null when there is no memory.
template <typename T, typename... Args>
T* modNew(Args&&... args) {
    void* block = modAlloc(sizeof(T));
    return block != nullptr ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

// Destroys an object of modNew and frees its block; null is ignored.
template <typename T>
void modDelete(T* object) {
    if (object == nullptr) return;
    object->~T();
    modFree(object);
}

// A base for objects handed out through an interface and deleted through it (the deleting
// destructor): new and delete of the class and of its derived classes use the module's memory, and
// new gives null when there is none.
struct ModuleObject {
    static void* operator new(size_t size) noexcept { return modAlloc(size); }
    static void operator delete(void* block) noexcept { modFree(block); }
};
