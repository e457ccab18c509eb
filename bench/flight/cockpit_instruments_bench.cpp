// The cockpit's instrument step: one frame of a 40-instrument seat (needles, drums, counters, lamps,
// attitude balls, levers and tapes over the aircraft's state) on a model that does nothing.
#include <benchmark/benchmark.h>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/cockpit/aircraft_cockpit.h"
#include "objects/Planemodel/typedata/cockpit_data.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/record_array.h"
#include "testing/module_doubles.h"
#include "testing/null_model_object.h"

namespace {

void BM_CockpitInstruments(benchmark::State& st) {
    // Declared first so that it is destroyed last, after the seat, the cockpit and the other
    // locals.
    testkit::CountingMem memory;
    // Instrument types with the movements they usually have.
    const struct {
        // The table has 20 entries, and the modulo below relies on that count; 40 instruments use
        // each pair exactly twice.
        int32_t type, movement;
    } kinds[] = {
        {0, kMoveRotationY},  {6, kMoveRotationY},  {9, kMoveRotationY},  {6, kMoveAnalogCounter},
        {12, kMoveRotationY}, {13, kMoveRotationY}, {16, kMoveAttitude},  {22, kMoveOrientation},
        {25, kMoveRotationY}, {29, kMoveTextureV},  {11, kMoveLight},     {44, kMoveLight},
        {61, kMovePositionY}, {60, kMovePositionX}, {73, kMoveRotationY}, {71, kMoveRotationZ},
        {54, kMovePositionZ}, {63, kMoveAnimation}, {18, kMoveRotationY}, {79, kMoveRotationY},
    };
    CockpitSeatData seat{};
    seat.instruments.blockArrayAlloc(40);
    for (int32_t i = 0; i < 40; ++i) {
        InstrumentData& d = *seat.instruments.record(i);
        // The whole record is reset first, so fields not set below hold their defaults.
        d = InstrumentData{};
        d.type = kinds[i % 20].type;
        d.movement = kinds[i % 20].movement;
        d.itemNumber = -1;
        d.valueScale = 1.0f;
        for (int k = 0; k < 4; ++k) d.nodes[k] = k;
        // The count must match the pairs filled in below: positions 0, 1 and 2 stand against
        // values 0, 100 and 200.
        d.valueCount = 3;
        for (int k = 0; k < 3; ++k) {
            d.positions[k] = static_cast<float>(k);
            d.values[k] = static_cast<float>(k * 100);
        }
    }
    testkit::NullModelObject model;
    RigidBody body;
    body.setAngles(Vec3{0.1f, 1.0f, 0.2f});
    FlightState flight{};
    flight.altitude = 1234.5f;
    flight.heightAboveGround = 600.0f;
    ObjectState state{};
    state.body = &body;
    // The object's type data and the cockpit's flight pointer lead to the same record, so the
    // altitude change in the loop is seen by either route.
    state.typeData = &flight;
    AircraftCockpit cockpit;
    cockpit.owner = &state;
    cockpit.flight = &flight;
    cockpit.seat = &seat;
    cockpit.model = &model;
    for (auto _ : st) {
        // The altitude moves at every frame (1234.5, 1235.0, 1235.5), so the inputs are not
        // identical from one pass to the next.
        flight.altitude += 0.5f;
        cockpit.updateInstruments();
        benchmark::ClobberMemory();
    }
    // The cockpit is detached from the stack-held model and seat before the instrument array is
    // released, so it keeps no pointer to freed records.
    cockpit.model = nullptr;
    cockpit.seat = nullptr;
    seat.instruments.recArrayClear();
}
BENCHMARK(BM_CockpitInstruments);

}  // namespace
