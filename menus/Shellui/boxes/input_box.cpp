// The input box: its settings and items read at start-up, opening, its input and closing.
#include "menus/Shellui/boxes/menu_boxes.h"
#include "menus/Shellui/edit_item.h"
#include "menus/Shellui/item_factory.h"
#include "menus/Shellui/menu_keys.h"
#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "menus/Shellui/menu_surface.h"
#include "support/ini_file.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/snd.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

using menukeys::controlOf;
using menukeys::isDown;
using menukeys::kKeyEscape;

// Creates one item of the box from the section that the key names. The null result for a missing
// section or class is kept in items, so each user of that array has to check its entries.
MenuItem* readBoxItem(IniFile* ini, const char* key, const char* typeName) {
    char section[kMenuNameSize];
    readMenuName(ini, "InputBox", key, "", section, sizeof section);
    if (section[0] == 0 || !ini->iniSectionExists(section)) {
        dbgPrint("...input box %s (%s) not found!", key, section);
        return nullptr;
    }
    const MenuItemClass* itemClass = findMenuItemClass(typeName);
    MenuItem* item = itemClass != nullptr ? itemClass->create(ItemSource{ini, section, 0}) : nullptr;
    if (item == nullptr) return nullptr;
    // The item exists from start-up but stays off until mnuInputBox enables it; the update with no
    // elapsed time lets it take up that state now.
    item->SetActive(0);
    item->SetEnabled(0);
    item->Update(0);
    return item;
}

}  // namespace

void InputBoxState::read(DspInterface* dsp, IniFile* ini) {
    frame.read(dsp, ini, "InputBox");
    if (!frame.defined) {
        dbgPrint("...no input box settings ([InputBox])!");
        return;
    }
    messageTextOffset = static_cast<int32_t>(ini->iniGetInt("InputBox", "MessageTextOffset", 0));
    // The places are fixed: handleInput compares pressed with 0 for the field, 1 for okay and 2
    // for cancel.
    items[0] = readBoxItem(ini, "EditField", "EDIT");
    items[1] = readBoxItem(ini, "OkayButton", "TEXTBUTTON");
    items[2] = readBoxItem(ini, "CancelButton", "TEXTBUTTON");
}

// The surfaces go first, because the fresh BoxFrame would overwrite their pointers. It also clears
// defined, so mnuInputBox refuses to open until read has run again.
void InputBoxState::reset(DspInterface* dsp) {
    frame.destroySurfaces(dsp);
    for (MenuItem*& item : items) {
        if (item != nullptr) item->Destroy();
        item = nullptr;
    }
    frame = BoxFrame{};
    open = done = result = 0;
    pressed = hover = released = -1;
    buffer[0] = 0;
}

// The unchecked cast holds because read fills this place through the EDIT class alone; a null item
// stays null.
EditItem* InputBoxState::edit() const { return static_cast<EditItem*>(items[0]); }

// The text is taken before done is set and while the field still has it. Answer 0 leaves the
// buffer with the initial text, which mnuInputBox does not hand out.
void InputBoxState::finish(int answer) {
    if (answer == 1 && edit() != nullptr) edit()->GetText(buffer, sizeof buffer);
    result = answer;
    done = 1;
}

void InputBoxState::handleInput(const InputMessage& m) {
    // The first answer stands: input that still arrives before the loop looks at done is dropped.
    if (done) return;
    // Escape answers on release, and its press is swallowed here too, so the edit field sees
    // neither.
    if (m.type == kControlKey && m.code == kKeyEscape) {
        if (!isDown(m)) finish(0);
        return;
    }
    EditItem* field = edit();
    if (m.type == kControlMouseButton && m.code == 0) {
        if (isDown(m)) {
            // hover comes from the last updateBoxItems. Pressing the field selects it and passes
            // the press on; pressing elsewhere deselects it, after which typed keys are ignored.
            pressed = hover;
            if (field != nullptr) {
                if (pressed == 0) {
                    if (!field->IsSelected()) field->SetSelected(1);
                    field->HandleInput(&m);
                } else if (field->IsSelected()) {
                    field->SetSelected(0);
                }
            }
            return;
        }
        const int chosen = pressed;
        pressed = -1;
        if (field != nullptr && field->IsSelected()) field->HandleInput(&m);
        // A button counts only when pressed and released on the same item: pressed on okay (1) and
        // released over cancel (2), nothing happens and the box stays open.
        if ((chosen == 1 || chosen == 2) && chosen == hover && items[chosen] != nullptr) {
            released = chosen;
            if (MenuControl* control = controlOf(items[chosen])) control->PlaySelectionSound();
            MenuManager* manager = menuManager();
            if (manager != nullptr && manager->snd != nullptr) manager->snd->sndUpdate();
            finish(chosen == 1 ? 1 : 0);
        }
        return;
    }
    if (field == nullptr || !field->IsSelected()) return;
    // A 0 or -1 from the field ends the box as the okay button does, with the text taken; other
    // values keep it open.
    const int answer = field->HandleInput(&m);
    if (answer == 0 || answer == -1) finish(1);
}

int MenuManager::mnuInputBox(const char* given, const char* initialText, char* out, int outSize,
                             const char* infoText) {
    // The prompt is shown as the message box shows its text; the field's text is the player's to edit.
    const BoxText shown(given);
    const char* prompt = shown.get();
    InputBoxState& box = inputBoxState;
    if (!box.frame.defined) {
        dbgPrint("...input box not available: %s", logText(prompt));
        return 0;
    }
    char message[kBoxTextSize];
    if (static_cast<int>(boxTextLength(prompt)) >= kBoxTextSize)
        dbgPrint("...input box prompt cut to %d characters.", kBoxTextSize - 1);
    strCopy(message, prompt != nullptr ? prompt : "", sizeof message);
    if (static_cast<int>(boxTextLength(initialText)) >= kBoxTextSize)
        dbgPrint("...input box text cut to %d characters.", kBoxTextSize - 1);
    strCopy(box.buffer, initialText != nullptr ? initialText : "", sizeof box.buffer);
    // An open message box has covered the menu already, so just its parts are closed and cover is
    // not called a second time; the one uncover at the end matches.
    if (messageBox.open) {
        closeMessageBoxParts();
    } else if (current != nullptr) {
        current->cover();
        current->showCursor();
    }
    BoxFrame& frame = box.frame;
    // The prompt sits above the middle by the offset: top 100, height 200 and MessageTextOffset 30
    // give 100 + 100 - 30 - 1 = 169.
    frame.show(dsp, message, frame.rect.top + frame.height() / 2 - box.messageTextOffset - 1);
    EditItem* field = box.edit();
    if (field != nullptr) field->SetText(box.buffer);
    for (MenuItem* item : box.items) {
        if (item == nullptr) continue;
        item->RaiseSurfaces();
        item->RefreshSurfaces();
        item->SetEnabled(1);
        item->SetActive(1);
    }
    if (field != nullptr) {
        if (!strIsEmpty(infoText)) field->SetInfoText(infoText);
        // The field takes the typing at once: the box is there to be typed into.
        field->SetSelected(1);
    }
    for (MenuItem* item : box.items)
        if (item != nullptr) item->Update(0);
    // Cleared before the loop, which tests done first and would otherwise end at once with the
    // previous answer.
    box.pressed = box.hover = box.released = -1;
    box.done = 0;
    box.result = 0;
    box.open = 1;
    presentNow();
    runBoxLoop(1);
    const int result = box.result;
    // out is written for an accepted text only; after a cancel the caller's buffer is unchanged.
    if (result == 1 && out != nullptr && outSize > 0) strCopy(out, box.buffer, outSize);
    if (field != nullptr) {
        if (field->IsSelected()) field->SetSelected(0);
        // The items are used again for the next box, which must not show this hint if it brings
        // none of its own.
        freeItemText(&field->infoText);
        field->showInfo = 0;
    }
    for (MenuItem* item : box.items) {
        if (item == nullptr) continue;
        item->SetActive(0);
        item->SetEnabled(0);
        item->Update(0);
    }
    frame.destroySurfaces(dsp);
    box.pressed = box.hover = box.released = -1;
    box.open = 0;
    if (current != nullptr) current->uncover();
    presentNow();
    return result;
}
