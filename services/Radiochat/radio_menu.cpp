// The menu's runtime: opening and closing, picking items with the number keys, the display time and
// drawing the open menu.
#include "services/Radiochat/radio_menu.h"

#include "support/interfaces/ctl.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/graphics_records.h"
#include "support/interfaces/obj.h"
#include "support/module_globals.h"

namespace {

// The service the key listeners reach: the control map calls them with the key code alone.
RadioMenuService* g_listenerTarget = nullptr;

}  // namespace

// The null check covers a key that arrives before start() or after stop().
void radioMenuKeyListener(int32_t keyCode, int32_t, intptr_t) {
    if (g_listenerTarget != nullptr) g_listenerTarget->comSelectItem(keyCode);
}

void RadioMenuService::start() {
    ImInterface* im = moduleGlobals().im;
    imGet(im, "GFX", &gfx_);
    imGet(im, "OBJ", &obj_);
    imGet(im, "MSN", &msn_);
    imGet(im, "CLK", &clk_);
    imGet(im, "TXT", &txt_);
    imGet(im, "CTL", &ctl_);
    g_listenerTarget = this;
}

// The menus are unloaded first, while the interfaces acquired in start() are still held.
void RadioMenuService::stop() {
    comUnloadRadioMenu();
    g_listenerTarget = nullptr;
    ImInterface* im = moduleGlobals().im;
    imRelease(im, "CTL", &ctl_);
    imRelease(im, "TXT", &txt_);
    imRelease(im, "CLK", &clk_);
    imRelease(im, "MSN", &msn_);
    imRelease(im, "OBJ", &obj_);
    imRelease(im, "GFX", &gfx_);
}

const RadioMenuItem* RadioMenuService::item(int32_t menuIndex, int32_t itemIndex) const {
    const RadioMenu* m = menu(menuIndex);
    return m != nullptr ? static_cast<const RadioMenuItem*>(m->items.item(itemIndex)) : nullptr;
}

// Looked up anew at each call, so a player object that has gone or become inactive is noticed at
// the next key, update or toggle.
GameObject* RadioMenuService::activePlayer() {
    if (obj_ == nullptr) return nullptr;
    const ObjectHandle player = obj_->objGetPlayerObject();
    if (player == kNoObject) return nullptr;
    GameObject* object = obj_->objGetObject(player);
    return object != nullptr && object->isActive() ? object : nullptr;
}

// One line for the title, one for each item and one more for each item with extra space: 8 items,
// one of them spaced, make 10 lines. comRender steps down by the same rule, so the two must change
// together.
float RadioMenuService::menuHeight(int32_t menuIndex) const {
    const RadioMenu* m = menu(menuIndex);
    if (m == nullptr) return 0.0f;
    int32_t lines = 1 + m->items.count();
    for (int32_t i = 0; i < m->items.count(); ++i)
        if (static_cast<const RadioMenuItem*>(m->items.item(i))->extraSpace) ++lines;
    return lineHeight_ * static_cast<float>(lines);
}

// Closing works without a player; opening needs an active one and at least one menu. The menu
// opens at menu 0 with the full display time, wherever it was left before.
void RadioMenuService::comToggleMenu() {
    if (open_) {
        close();
        return;
    }
    if (activePlayer() == nullptr || menus_.count() < 1) return;
    open_ = 1;
    timeLeft_ = displayTime_;
    currentMenu_ = 0;
    windowHeight_ = menuHeight(0);
}

void RadioMenuService::comSelectItem(int keyCode) {
    if (activePlayer() == nullptr) {
        close();
        return;
    }
    const RadioMenu* current = menu(currentMenu_);
    if (!open_ || current == nullptr || keyCode < kRadioFirstKey || keyCode > kRadioLastKey) return;
    // Key codes start at 2 for the key 1, so code 2 gives command 1 and code 11, the key 0, gives
    // command 10.
    const int32_t number = keyCode - 1;
    const RadioMenuItem* picked = nullptr;
    // Stops at the first match, so of two items with the same command number the earlier one is
    // picked.
    for (int32_t i = 0; i < current->items.count() && picked == nullptr; ++i) {
        const auto* candidate = static_cast<const RadioMenuItem*>(current->items.item(i));
        if (candidate->commandNumber == number) picked = candidate;
    }
    // A key without an item, or a disabled item, leaves the menu as it is.
    if (picked == nullptr || picked->disabled) return;
    // A sub-menu keeps the window open, with the display time started again and the height worked
    // out for the new menu. An item without one gives its order and closes the menu.
    if (picked->subMenuIndex != -1) {
        currentMenu_ = picked->subMenuIndex;
        timeLeft_ = displayTime_;
        windowHeight_ = menuHeight(currentMenu_);
        return;
    }
    giveOrder(*picked);
    close();
}

void RadioMenuService::comUpdate(float seconds) {
    if (activePlayer() == nullptr) {
        close();
        return;
    }
    if (!open_) return;
    timeLeft_ -= seconds;
    // At exactly 0 the menu is still open; it closes at the update that takes the time below 0.
    if (timeLeft_ < 0.0f) {
        timeLeft_ = 0.0f;
        close();
    }
}

void RadioMenuService::comRender() {
    const RadioMenu* shown = menu(currentMenu_);
    if (!open_ || gfx_ == nullptr || shown == nullptr) return;
    // Drawn before the text so that it lies behind it; -1 means there is no picture.
    if (background_ != -1) gfx_->gfxDrawImageRel(left_, top_, windowWidth_, windowHeight_, background_, 1);
    gfx_->gfxSelectFont(font_);
    const ColorRGBA white{1.0f, 1.0f, 1.0f, 1.0f};
    const ColorRGBA active{activeColor_[0], activeColor_[1], activeColor_[2], activeColor_[3]};
    const ColorRGBA disabled{disabledColor_[0], disabledColor_[1], disabledColor_[2], disabledColor_[3]};
    gfx_->gfxSetTextColor(&white);
    gfx_->gfxBeginText();
    const float x = left_ + horizontalBorder_;
    float y = top_ + verticalBorder_;
    // A title the text table does not hold is drawn as an empty line.
    gfx_->gfxDrawTextRel(shown->title != nullptr ? shown->title : "", x, y, 0, 0);
    for (int32_t i = 0; i < shown->items.count(); ++i) {
        const auto* line = static_cast<const RadioMenuItem*>(shown->items.item(i));
        y += lineHeight_;
        // The extra step comes before the item is drawn, so the empty line is above it.
        if (line->extraSpace) y += lineHeight_;
        gfx_->gfxSetTextColor(line->disabled ? &disabled : &active);
        gfx_->gfxDrawTextRel(line->lineText != nullptr ? line->lineText : "", x, y, 0, 0);
    }
    gfx_->gfxEndText();
}
