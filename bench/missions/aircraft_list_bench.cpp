// The host's aircraft list picker over a cache file of 500 records (the set-up screens rebuild it
// when the year changes): each record looked up among 40 local types, listed in text order. Read
// through the host core's file manager from the test folder's cache.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "menus/Shellui/list_item.h"
#include "menus/netsetup/aircraft_list_file.h"
#include "menus/netsetup/net_setup_checks.h"
#include "missions/selection/selection_lists.h"
#include "support/interfaces/fmg.h"
#include "support/list.h"
#include "support/module_globals.h"
#include "testing/aircraft_types_double.h"
#include "testing/core_bringup.h"
#include "testing/list_field.h"

namespace {

void BM_AircraftListPicker500(benchmark::State& state) {
    testkit::CoreBringup core;
    testkit::FakeAircraftTypes types;
    for (int i = 0; i < 40; ++i) {
        testkit::FakeAircraftTypes::Type t;
        t.name = "Type" + std::to_string(i);
        t.fullName = "Type " + std::to_string(i);
        types.types.push_back(t);
    }
    std::string bytes(4, '\0');
    bytes[0] = static_cast<char>(500 & 0xFF);
    bytes[1] = static_cast<char>(500 >> 8);
    for (int i = 0; i < 500; ++i) {
        AircraftListRecord r;
        std::snprintf(r.shortName, sizeof r.shortName, "Type%d", (i * 7) % 60);
        std::snprintf(r.fullName, sizeof r.fullName, "Aircraft %03d", (i * 37) % 500);
        r.firstYear = 1940 + i % 30;
        r.lastYear = i % 3 == 0 ? 0 : 1960 + i % 30;
        r.roles = 1 << (i % 5);
        uint8_t b[kAircraftListRecordSize];
        aircraftListEncode(r, b);
        bytes.append(reinterpret_cast<const char*>(b), sizeof b);
    }
    core.dir.write("Cache/AircraftList.dat", bytes);
    moduleGlobals().fmg->fmgSetCacheFolder("Cache");
    testkit::ListField field;
    List values;
    for (auto _ : state) {
        (*field).Clear();
        values.listClear();
        aircraftListPickerFill(&*field, -1, values, -1, &types);
        benchmark::DoNotOptimize((*field).GetCount());
    }
}
BENCHMARK(BM_AircraftListPicker500)->Unit(benchmark::kMicrosecond);

}  // namespace
