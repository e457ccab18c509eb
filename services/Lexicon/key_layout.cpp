/*
 * Supplies a function table that turns key codes into virtual keys and text; each call asks for
 * the current keyboard layout again, so no layout is kept here.
 */
#include "services/Lexicon/key_layout.h"

#include "platform/win/keyboard_layout.h"

namespace {

uint32_t platformVirtualKey(uint32_t keyCode) {
    return plat::win::currentKeyboardLayout().virtualKey(keyCode);
}

int platformTranslate(uint32_t virtualKey, uint32_t keyCode, uint32_t modifiers, char* out, int size) {
    return plat::win::currentKeyboardLayout().translate(virtualKey, keyCode, modifiers, out, size);
}

const KeyboardLayoutFunctions kPlatformLayout{platformVirtualKey, platformTranslate};

}  // namespace

// The table has static lifetime, so callers may keep the reference.
const KeyboardLayoutFunctions& lexiconKeyboardLayout() { return kPlatformLayout; }
