// The loadout menu for menu runs on the screens' test fixture (Loadoutlink as its code).
#pragma once

#include <cstdio>
#include <string>

namespace loadouttest {

// Items 1 to 62 of the loadout menu "Loadout": lists for the station rows (2-7), the fills (9, 10) and
// the aircraft's choices (39-44), one text area (the supply's, 56, or the purchases', 61: the screens'
// fixture notes one), lines of text for the weights and labels, spots for the rest; every list opens
// downwards in the left half, the texts stand in a column.
inline std::string loadoutMenu(int textAreaId) {
    std::string menu = "[Loadout]\nBackgroundImage=Back.bmp\nMenuCodeDLL=Loadoutlink.so\n";
    std::string items;
    auto isList = [](int id) {
        return (id >= 2 && id <= 7) || id == 9 || id == 10 || (id >= 39 && id <= 44);
    };
    auto isText = [](int id) {
        return id == 8 || (id >= 11 && id <= 25) || (id >= 32 && id <= 37) || id == 55 || id == 57 ||
               id == 62;
    };
    for (int id = 1; id <= 62; ++id) {
        char name[16];
        std::snprintf(name, sizeof name, "Load%02d", id);
        char line[48];
        std::snprintf(line, sizeof line, "MenuItem%03d=%s\n", id, name);
        menu += line;
        items += std::string("[") + name + "]\n";
        if (isList(id))
            items += "MenuItemType=LIST\nPosition=10," + std::to_string(3 * id) +
                     "\nWidth=120\nHeight=14\nListFieldSetting=RowStyle\nGenerateEventMessage=TRUE\n";
        else if (isText(id))
            items +=
                "MenuItemType=TEXT\nTextSetting=Label\nTextPosition=200," + std::to_string(3 * id) + "\n";
        else if (id == textAreaId)
            items += "MenuItemType=TEXTAREA\nPosition=140,150\nWidth=60\nHeight=80\nTextSetting=Label\n";
        else
            items +=
                "MenuItemType=HOTSPOT\nPosition=" + std::to_string(4 * id) + ",225\nWidth=3\nHeight=10\n";
    }
    return menu + items + "[RowStyle]\nTextSetting=Label\nSpacing=1\n";
}

}  // namespace loadouttest
