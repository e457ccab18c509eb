// Names the menu items and boxes share: the keyboard scan codes they answer, the pressed test of an
// input message, the hit test of a rectangle, and an item's control part. Each source takes the
// names it uses with using-declarations inside its own unnamed namespace.
#pragma once

#include "support/interfaces/dsp.h"
#include "support/interfaces/input_records.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"

namespace menukeys {

inline constexpr int kKeyEscape = 1, kKeyBackspace = 14, kKeyTab = 15, kKeyEnter = 28, kKeyPadEnter = 156;
inline constexpr int kKeyHome = 199, kKeyUp = 200, kKeyPageUp = 201, kKeyLeft = 203, kKeyRight = 205,
                     kKeyEnd = 207, kKeyDown = 208, kKeyPageDown = 209, kKeyInsert = 210, kKeyDelete = 211;

inline bool isDown(const InputMessage& m) { return (m.state & kControlLowBitsMask) != 0; }

// Strictly inside: a point on the border is outside.
inline bool inside(const DspRect& r, int x, int y) {
    return x > r.left && x < r.right && y > r.top && y < r.bottom;
}

inline MenuControl* controlOf(MenuItem* item) {
    void* out = nullptr;
    if (item == nullptr || !item->GetInterface(kItemControl, &out)) return nullptr;
    return static_cast<MenuControl*>(out);
}

}  // namespace menukeys
