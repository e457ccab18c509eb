// Menu definitions as the menu system reads them: the start-up file (Menus.ini: [Shellui], the wait
// cursor, the text styles, the menus and their items) and a menu found in a file of its own name
// ("Page.ini", as the sample's options page is). The input: the start-up file, then a "--8<--" line
// and the menu file. Each input is one run of the front end over the real display and input modules
// (Surfacedev and Inputdev of the built game folder) in a headless window: the start menu opens, a
// few frames run and the run ends.
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/menu_front.h"

namespace {

constexpr int kFrames = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    static auto* front = new fuzz::MenuFront(kFrames);  // the modules stay loaded for the whole run
    const auto parts = fuzz::splitParts({reinterpret_cast<const char*>(data), size}, 2);
    fuzz::writeScratchFile("Menus.ini", parts[0]);
    fuzz::writeScratchFile("Page.ini", parts.size() > 1 ? parts[1] : std::string_view());
    front->run("Menus.ini");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::string cut(fuzz::kPartSeparator);
    // The sample menus with their display mode made small; the options page in its own file.
    std::string menus = fuzz::sourceFile("data/game/Menus.ini");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"Width=800", "Width=320"},
                                   {"Height=600", "Height=240"},
                                   {"StartMenu=MainMenu", "StartMenu=Page"}})
        if (size_t at = menus.find(from); at != std::string::npos) menus.replace(at, from.size(), to);
    std::string page = fuzz::sourceFile("data/game/OptionsPage.ini");
    for (size_t at; (at = page.find("[OptionsPage]")) != std::string::npos;) page.replace(at, 13, "[Page]");
    seeds.emplace_back("sample_main", menus + cut);
    seeds.emplace_back("sample_page", menus + cut + page);
    seeds.emplace_back(
        "every_item",
        "[Shellui]\nWidth=320\nHeight=240\nColorDepth=32\nStartMenu=Main\n"
        "[Main]\nMenuItem001=Hot\nMenuItem002=Label\nMenuItem003=Edit\nMenuItem004=List\n"
        "MenuItem005=Slider\nMenuItem006=Area\nMenuItem007=Rows\nMenuItem008=Sub\n"
        "MenuItem009=Button\n"
        "[Hot]\nMenuItemType=HOTSPOT\nPosition=10,10\nWidth=40\nHeight=20\nDestinationMenu=Page\n"
        "[Label]\nMenuItemType=TEXT\nTextFontName=Arial\nTextSize=14\nPosition=60,10\n"
        "[Edit]\nMenuItemType=EDIT\nPosition=10,40\nWidth=120\nHeight=20\nMaxLength=12\n"
        "[List]\nMenuItemType=LIST\nPosition=10,70\nWidth=120\nHeight=20\nDropDownHeight=60\n"
        "[Slider]\nMenuItemType=SLIDER\nPosition=10,100\nWidth=120\nHeight=16\nMinValue=0\n"
        "MaxValue=10\n"
        "[Area]\nMenuItemType=TEXTAREA\nPosition=150,10\nWidth=150\nHeight=60\n"
        "[Rows]\nMenuItemType=TEXTLIST\nPosition=150,80\nWidth=150\nHeight=60\nNumColumns=2\n"
        "[Sub]\nMenuItemType=SUBMENU\nPosition=150,150\nWidth=100\nHeight=60\nMenuItem001=Label\n"
        "[Button]\nMenuItemType=TEXTBUTTON\nPosition=10,130\nWidth=80\nHeight=20\n" +
            cut + "[Page]\nMenuItem001=Hot\n");
}
