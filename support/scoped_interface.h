// An interface of the module's interface manager held for a scope (imGetInterface when made,
// imReleaseInterface when it ends), for routines that acquire what they need for one call.
#pragma once

#include "support/interfaces/im.h"
#include "support/module_globals.h"

template <typename T>
class ScopedInterface {
public:
    // Null when the code is not registered (or the module has no interface manager).
    explicit ScopedInterface(const char* code) : code_(code) { imGet(moduleGlobals().im, code_, &pointer_); }
    ~ScopedInterface() {
        if (pointer_ != nullptr) imRelease(moduleGlobals().im, code_, &pointer_);
    }
    ScopedInterface(const ScopedInterface&) = delete;
    ScopedInterface& operator=(const ScopedInterface&) = delete;
    T* operator->() const { return pointer_; }
    T* get() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    const char* code_;
    T* pointer_ = nullptr;
};
