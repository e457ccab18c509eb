// The loadout screen's station change: a player's flight of four whose type has six station rows of two
// hardpoints, a weapon list of 300 store types with stock for every one, the screen's lists of the
// menu system's own code; one change chooses the next option of the first row, which rebuilds every
// row's options and the weights (the time of a click on a station row).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

#include "host/core/interface_manager.h"
#include "missions/core/loadout/tests/loadout_fixture.h"
#include "missions/screens/loadout_screen.h"
#include "support/interfaces/menu_item.h"
#include "support/module_entry.h"
#include "testing/list_field.h"
#include "testing/recording_mnu.h"
#include "testing/table_txt.h"

namespace {

void BM_LoadoutStationChange(benchmark::State& state) {
    testkit::CoreBringup core{testkit::CoreOptions()};
    testkit::RecordingMnu mnu;
    core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr);
    std::map<int, std::unique_ptr<testkit::ListField>> lists;
    for (int id : {2, 3, 4, 5, 6, 7, 9, 10, 41}) {
        lists[id] = std::make_unique<testkit::ListField>();
        mnu.setItemPart(id, kItemList, static_cast<MenuList*>(lists[id]->get()));
    }
    testkit::TableTxt txt;
    {
        loadouttest::LoadoutFixture fx{core};
        fx.flight->size = 4;
        for (AircraftRecord& member : fx.flight->members) member.aircraftType = 0;
        fx.mission.types.types[0].record = &fx.type;
        for (int16_t g = 0; g < 6; ++g) {
            fx.station({static_cast<int16_t>(2 * g), g, ~0u, loadouttest::kNato, 2000.0f, 1});
            fx.station({static_cast<int16_t>(2 * g + 1), g, ~0u, loadouttest::kNato, 2000.0f, 1});
        }
        for (int i = 0; i < 300; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "S%03d", i);
            const int32_t w = fx.weapon({name, kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato,
                                         50.0f + static_cast<float>(i % 9) * 20.0f});
            auto* entry = static_cast<StoreEntry*>(modAlloc(sizeof(StoreEntry)));
            *entry = StoreEntry{w, 40};
            fx.mission.control.missionData.stores.listAppend(entry);
        }
        fx.mission.control.missionData.aircraftMissions.listAppend(fx.flight);
        testkit::FakeGunTypes guns;
        LoadoutScreen screen{
            LoadoutServices{&fx.mission.control, &txt, &fx.planner, &fx.mission.types, &guns}};
        screen.InitMenuCode();
        MenuList& row = *lists[2]->get();
        int choice = 0;
        for (auto _ : state) {
            choice = choice % (row.GetCount() - 1) + 1;
            row.SetSelection(choice);
            screen.Notify(2);
        }
        screen.ExitMenuCode();
        fx.mission.control.missionData.aircraftMissions.listClear();
    }
    core.im().imUnregisterInterface("MNU");
}
BENCHMARK(BM_LoadoutStationChange)->Unit(benchmark::kMillisecond);

}  // namespace
