// The vtable slot of a virtual member function, for tests that check the operation order of an
// interface (Itanium C++ ABI: the member pointer holds 1 + the byte offset of the slot). A virtual
// destructor takes two slots.
#pragma once

#include <cstddef>
#include <cstring>

namespace slottest {

template <typename F>
std::ptrdiff_t slotOf(F f) {
    static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t rep[2];
    std::memcpy(rep, &f, sizeof rep);
    return (rep[0] & 1) ? (rep[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)) : -1;
}

struct Slot {
    const char* name;
    std::ptrdiff_t slot;
};

}  // namespace slottest

#define AIRHOST_SLOT(Class, op)                                                                              \
    slottest::Slot { #op, slottest::slotOf(&Class::op) }
