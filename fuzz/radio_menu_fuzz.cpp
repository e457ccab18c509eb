// The radio menu file (Radiochat.ini of the sample game) as the radio command menu reads it at the
// start of a flight: the font and window, the text table, the menus and their items with their
// sub-menu links and commands. The menu is then opened, walked by its number keys, updated and drawn
// over recording doubles of the graphics engine, the mission control and the object manager, and
// unloaded (its font and picture stay in the graphics engine's lists, as with every flight service).
#include <string>

#include "fuzz/fuzz_target.h"
#include "services/Radiochat/radio_menu.h"
#include "support/interfaces/im.h"
#include "support/module_globals.h"
#include "testing/fake_obj.h"
#include "testing/recording_gfx.h"
#include "testing/recording_msn.h"

namespace {

struct Doubles {
    Doubles() {
        ImInterface* im = moduleGlobals().im;
        im->imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr);
        im->imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr);
        im->imRegisterInterface("OBJ", static_cast<ObjInterface*>(&obj), nullptr);
    }
    testkit::RecordingGfx gfx;
    testkit::RecordingMsn msn;
    testkit::FakeObj obj;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    static Doubles* doubles = new Doubles;  // registered once, for the whole run
    fuzz::writeScratchFile("Radio.ini", {reinterpret_cast<const char*>(data), size});
    RadioMenuService radio;
    radio.start();
    radio.comLoadRadioMenu("Radio.ini");
    for (int round = 0; round < 2; ++round) {
        radio.comToggleMenu();
        radio.comRender();
        for (int key : {1, 2, 3, 9, 10, 0, -1, 11}) {
            radio.comSelectItem(key);
            radio.comUpdate(0.1f);
            radio.comRender();
        }
        radio.comUpdate(100.0f);  // the menu closes after its display time
    }
    radio.stop();
    doubles->gfx.calls.clear();
    doubles->gfx.vertices.clear();
    doubles->msn.calls.clear();
    doubles->msn.radioMessages.clear();
    doubles->obj.calls.clear();
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("sample", fuzz::sourceFile("data/game/Radiochat.ini"));
    seeds.emplace_back("two_levels",
                       "[Font]\r\nTextFontName=Arial\r\nTextSize=14\r\n"
                       "[InfoDisplay]\r\nDisplayWidth=0.3\r\nDisplayHeight=0.4\r\nDisplayTime=5\r\n"
                       "TopLeftPosition=0.1,0.1\r\nBackgroundImage=Back.tga\r\n"
                       "[Menu001]\r\nName=Main\r\nText=Radio\r\nItem[001].Text=Flight\r\n"
                       "Item[001].Menu=Flight\r\n[Menu002]\r\nName=Flight\r\nText=Flight\r\n"
                       "Item[001].Text=Attack\r\nItem[001].CommandNum=3\r\n");
}
