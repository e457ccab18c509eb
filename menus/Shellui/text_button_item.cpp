/*
 * Builds and runs a button made of a text label with an optional picture or panel behind it.
 * createTextButtonItem reads the label, centres the background on it and takes the button's
 * rectangle from one of the two. The surfaces lie in screen coordinates while rect leaves out the
 * item offset, so code that moves or measures the button must keep the two apart.
 */
#include "menus/Shellui/text_button_item.h"

#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "support/ini_file.h"
#include "support/interfaces/mnu.h"
#include "support/module_globals.h"

void TextButtonItem::Update(int elapsedMs) {
    if (!active || !enabled) clearStates();
    if (background != nullptr && background->isVisible() != active) background->setVisible(active);
    drawLabel();
    MenuItemBase::Update(elapsedMs);
    // Cleared after the base update, so that update still sees the mark and the next frame starts
    // without it.
    selected = 0;
    endFrame();
}

void TextButtonItem::RaiseSurfaces() {
    // Raised first, so that whatever the base raises afterwards lies above it.
    if (background != nullptr) background->bringToFront();
    MenuButtonBase::RaiseSurfaces();
}

void TextButtonItem::moveCentreTo(int x, int y) {
    // x and y are in the space of rect, without the item offset. Only the distance is applied, so
    // the surfaces on the screen can take it too: a rect from 10 to 110 has its centre at 60, and
    // x = 200 gives dx = 140 and a rect from 150 to 250.
    const int dx = x - (rect.left + rect.right) / 2;
    const int dy = y - (rect.top + rect.bottom) / 2;
    rect = DspRect{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
    label.settings.x += dx;
    label.settings.y += dy;
    if (label.surface != nullptr) {
        int lx = 0, ly = 0;
        label.surface->getPosition(&lx, &ly);
        label.surface->setPosition(lx + dx, ly + dy);
    }
    if (background != nullptr) {
        int bx = 0, by = 0;
        background->getPosition(&bx, &by);
        background->setPosition(bx + dx, by + dy);
    }
}

TextButtonItem::~TextButtonItem() {
    DspInterface* dsp = itemDisplay();
    if (background != nullptr && dsp != nullptr) dsp->dspDestroyPopupSurface(&background);
}

MenuItem* createTextButtonItem(const ItemSource& source) {
    auto* item = new TextButtonItem();
    if (item == nullptr) {
        dbgPrint("Unable to allocate memory for text button %s!", logText(source.section));
        return nullptr;
    }
    IniFile* ini = source.ini;
    const char* section = source.section;
    char setting[kMenuNameSize];
    item->readButton(ini, section, setting, sizeof setting);
    int ox = 0, oy = 0;
    itemOffset(&ox, &oy);
    // The label's rectangle on the screen, else its anchor point.
    DspRect labelRect{item->label.settings.x, item->label.settings.y, item->label.settings.x,
                      item->label.settings.y};
    if (item->label.surface != nullptr) item->label.surface->getRect(&labelRect);
    DspInterface* dsp = itemDisplay();
    const bool hasSetting = setting[0] != 0 && ini->iniSectionExists(setting);
    if (hasSetting && ini->iniGetBool(setting, "HasBackground", 0) && dsp != nullptr) {
        char image[kMenuNameSize];
        if (readMenuName(ini, setting, "BackgroundImage", "", image, sizeof image) && image[0] != 0) {
            item->background = dsp->dspLoadPopupSurface(image);
        } else {
            const int size[2] = {ini->iniGetInt(setting, "Width", 0), ini->iniGetInt(setting, "Height", 0)};
            if (size[0] > 0 && size[1] > 0) item->background = dsp->dspCreatePopupSurface(size);
        }
        if (item->background == nullptr) {
            dbgPrint("...unable to create the background of text button %s!", section);
        } else {
            int w = 0, h = 0;
            item->background->getSize(&w, &h);
            const int cx = (labelRect.left + labelRect.right) / 2;
            const int cy = (labelRect.top + labelRect.bottom) / 2;
            item->background->setPosition(cx - w / 2, cy - h / 2);
            PanelSettings panel{};
            if (image[0] == 0 && dsp->dspReadPanelSettings(&panel, ini, setting))
                item->background->makePanel(&panel);
            // Right and bottom are counted from left and top, which keeps odd sizes whole: cx =
            // 150 and w = 65 give 118 to 183, where cx + w / 2 would end at 182.
            labelRect = DspRect{cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
            // Hidden until the first Update matches it to the active flag.
            item->background->setVisible(0);
            if (item->label.surface != nullptr) item->label.surface->bringToFront();
        }
    }
    // Also reached when a wanted background could not be made, so the button still gets a
    // rectangle.
    if (item->background == nullptr) {
        const int spacing = hasSetting ? ini->iniGetInt(setting, "Spacing", 1) : 1;
        labelRect = DspRect{labelRect.left - spacing, labelRect.top - spacing, labelRect.right + spacing,
                            labelRect.bottom + spacing};
    }
    // From the screen back to the item's space: left = 340 with ox = 300 becomes 40.
    item->rect =
        DspRect{labelRect.left - ox, labelRect.top - oy, labelRect.right - ox, labelRect.bottom - oy};
    item->readFlags(ini, section);
    return item;
}
