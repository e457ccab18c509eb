// Text files shown in a text area (menus/Shellui/text_area_item.h): a formatted text file loaded by a
// TEXTAREA item (HtmlFile) as its menu opens, and a new campaign's unit description (the same bytes)
// added whole as the campaign screen adds it (menus/Warmappage). Each input is one run of the front end
// over the real display and input modules in a headless window: the area made, the text added and the
// file loaded again, scrolled, cleared, refilled and drawn over a few frames. What must hold: every row's
// text in the area's store and no row above the area's top.
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/menu_front.h"
#include "menus/Shellui/text_area_item.h"

namespace {

constexpr int kFrames = 5;
constexpr int kArea = 1;

constexpr const char* kMenus = "[Shellui]\nWidth=320\nHeight=240\nColorDepth=32\nStartMenu=Page\n"
                               "[Label]\nTextFontName=Arial\nTextSize=12\n"
                               "[Bar]\nHasScrollBar=TRUE\nScrollBarWidth=8\nMouseWheelStep=10\n"
                               "[Page]\nMenuItem001=Area\n"
                               "[Area]\nMenuItemType=TEXTAREA\nPosition=10,10\nWidth=200\nHeight=120\n"
                               "TextSetting=Label\nScrollBarSetting=Bar\nHtmlFile=Area.txt\n";

void checkRows(TextAreaItem& area) {
    for (const TextAreaItem::Row& row : area.rows) {
        fuzz::fuzzCheck(area.store.at(row.text) != nullptr, "a row whose text is not in the store");
        fuzz::fuzzCheck(row.y >= 0, "a row above the area");
    }
}

// Between frames of the run: the area checked, then on the second and third frames filled, scrolled
// and cleared.
void step(MnuInterface& menus, int pump, const std::string& text) {
    void* part = nullptr;
    if (!menus.mnuGetItemInterface(kArea, kItemTextArea, &part) || part == nullptr) return;
    auto* area = static_cast<TextAreaItem*>(static_cast<MenuTextArea*>(part));
    checkRows(*area);
    if (pump == 2) {
        const uint8_t amber[3] = {255, 180, 0};
        area->AddText(text.c_str(), 2);
        area->AddColouredText(text.c_str(), 1, amber);
        area->NewLine();
        area->LoadTextFile("Area.txt");
        area->ScrollToRow(static_cast<int>(area->rows.size()));
    } else if (pump == 3) {
        area->Clear();
        area->AddTextAt(text.c_str(), 40, 12, 4);
        area->LoadTextFile("Area.txt");
        area->ScrollToRow(0);
    }
    checkRows(*area);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    static auto* front = new fuzz::MenuFront(kFrames);  // the modules stay loaded for the whole run
    static std::string text;
    front->step = [](int pump) { step(front->manager, pump, text); };
    fuzz::writeScratchFile("Menus.ini", kMenus);
    fuzz::writeScratchFile("Area.txt", {reinterpret_cast<const char*>(data), size});
    text.assign(reinterpret_cast<const char*>(data), size);
    text.resize(std::strlen(text.c_str()));  // a C text, as the page hands it over
    front->run("Menus.ini");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    // The sample campaign's unit descriptions and texts.
    fuzz::addSourceFiles(seeds, "data/game/Campaigns/SELKIE", ".TXT");
    seeds.emplace_back("CampaignEnd.txt",
                       "<C\r\nThe campaign is over\r\n<B\r\n<L\r\n"
                       "The squadron flew its last sorties over the harbour and the ridge, and "
                       "went home.\r\n<R\r\nright\r\n<x\r\n<\r\n\r\n");
    seeds.emplace_back("unit.txt",
                       "No 3 Squadron\\nSwift fighters at Selkie Field since 1955.\\n\\nwind over the "
                       "ridge wind over the ridge wind over the ridge " +
                           std::string(300, 'w') + "\n");
}
