// The interface manager: the registry through which every module finds every other.
#pragma once

namespace ah {}

// Module handles are pointer-sized; 0 means "no module".
using ModuleHandle = void*;

// Operations in slot order. Every operation returns 1 for success and 0 for failure.
class ImInterface {
public:
    virtual int imRegisterInterface(const char* code, void* object, ModuleHandle owner) = 0;
    virtual int imUnregisterInterface(const char* code) = 0;
    // Stores the registered object in *pointer and raises the code's count.
    virtual int imGetInterface(const char* code, void** pointer) = 0;
    // Lowers the code's count and clears *pointer; 0 at once for a null *pointer.
    virtual int imReleaseInterface(const char* code, void** pointer) = 0;
    virtual int imCanUnloadOwner(ModuleHandle owner) = 0;

protected:
    ~ImInterface() = default;
};

// Typed helpers over the void** operations.
template <typename T>
int imGet(ImInterface* im, const char* code, T** pointer) {
    return im ? im->imGetInterface(code, reinterpret_cast<void**>(pointer)) : 0;
}
// Clears *pointer in every case, so a caller never keeps a released interface (without a manager,
// nothing was counted and there is nothing to lower).
template <typename T>
int imRelease(ImInterface* im, const char* code, T** pointer) {
    if (im != nullptr) return im->imReleaseInterface(code, reinterpret_cast<void**>(pointer));
    if (pointer != nullptr) *pointer = nullptr;
    return 0;
}
