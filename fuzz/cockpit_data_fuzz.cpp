// The cockpit data file (`objects/Planemodel/typedata/cockpit_data.h`) read into a type's cockpit
// record: the result says whether seats were read, every seat has its gunsight record, every text
// fits its field, every number is finite and every keyword index within its table; then every
// instrument is resolved against a recording cockpit model (nodes found or -1, counter patterns
// formatted with the checked formatter), the record is read a second time over the first and
// freed.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "objects/Planemodel/cockpit/instrument_nodes.h"
#include "objects/Planemodel/typedata/cockpit_data.h"
#include "support/ini_file.h"
#include "testing/recording_gfx.h"
#include "testing/recording_model.h"

namespace {

// Reads the input as a cockpit file into one record and walks that record from seats to gunsights
// and instruments, checking fields as it goes. The small helpers fail the run with the name of the
// field at fault, and the vector and matrix forms break down to this one. Instruments are checked
// before their nodes are resolved, because resolving uses the texts and indices just checked. The
// same walk runs after both reads, so a second read must leave the record as valid as the first.
void finite(float v, const char* what) { fuzz::fuzzCheck(std::isfinite(v), what); }
void finite(const Vec3& v, const char* what) {
    finite(v.x, what);
    finite(v.y, what);
    finite(v.z, what);
}
void finite(const Matrix3& m, const char* what) {
    finite(m.right, what);
    finite(m.forward, what);
    finite(m.up, what);
}
// Looks for the terminator within the field's own size, so a field without one is reported without
// reading beyond it.
void text(const char* field, size_t size, const char* what) {
    fuzz::fuzzCheck(std::memchr(field, 0, size) != nullptr, what);
}

void checkInstrument(const InstrumentData& d) {
    // Type -1 is accepted beside the table's indices, while a movement must always be a real
    // index.
    fuzz::fuzzCheck(d.type >= -1 && d.type < kInstrumentTypeCount, "instrument type");
    fuzz::fuzzCheck(d.movement >= 0 && d.movement < kMovementCount, "movement");
    fuzz::fuzzCheck(d.valueCount >= 0 && d.valueCount <= kInstrumentSetPairs, "set pairs");
    text(d.nodeName, sizeof d.nodeName, "node name");
    text(d.counterNodeFormat, sizeof d.counterNodeFormat, "counter pattern");
    finite(d.valueScale, "value scale");
    // Goes through the whole arrays and not just the first valueCount pairs, so unused pairs must
    // hold finite numbers too.
    for (int i = 0; i < kInstrumentSetPairs; ++i) {
        finite(d.positions[i], "position");
        finite(d.values[i], "value");
    }
}

void checkGunsight(const GunsightData& g) {
    fuzz::fuzzCheck(g.present == 0 || g.present == 1, "present flag");
    // A computed sight requires a present one: computed 1 with present 0 fails, while present 1
    // with computed 0 is allowed.
    fuzz::fuzzCheck(g.computed == 0 || (g.computed == 1 && g.present == 1), "computed flag");
    // The names become plain pointers in this list, so their size cannot be taken with sizeof and
    // is given as 64. It must follow the fields if they change.
    for (const char* t : {g.gunsightName, g.computedName, g.rollTabsName, g.rangeBarName})
        text(t, 64, "sight name");
    // Reading the file loads no textures, so the handles must still be -1.
    for (int32_t t : g.textures) fuzz::fuzzCheck(t == -1, "texture before loading");
    for (float v : {g.milSize, g.minLeadRange, g.maxLeadRange, g.defaultLeadRange, g.rangeBarMax,
                    g.rangeBarMin, g.rangeBarMaxGun, g.rangeBarMinGun})
        finite(v, "sight value");
    fuzz::fuzzCheck(g.rangeBarOrientation == 0 || g.rangeBarOrientation == 1, "range bar orientation");
}

// Checks a record straight after a read, and needs that read's result. It also changes the record,
// since resolving fills in the instruments' nodes, so the second read starts from a record already
// resolved.
void check(CockpitData& c, int result, testkit::RecordingGfx& gfx) {
    fuzz::fuzzCheck(result == (c.seats.count() > 0 ? 1 : 0), "the result");
    fuzz::fuzzCheck(c.gunsights.count() == c.seats.count(), "one sight per seat");
    fuzz::fuzzCheck(c.rippleCount >= 0 && c.rippleCount <= kRippleListSize, "ripple count");
    // Only the three lowest bits may be set: 7 passes and 8 fails.
    fuzz::fuzzCheck((c.hudModes & ~0x7) == 0, "HUD modes");
    for (int32_t k = 0; k < c.seats.count(); ++k) {
        // Seats are held through pointers, so the stored pointer is checked before use. The
        // gunsights are records in a parallel list with the same index, which is why the counts
        // must agree first.
        CockpitSeatData* s = *c.seats.record(k);
        fuzz::fuzzCheck(s != nullptr, "a seat");
        text(s->modelName, sizeof s->modelName, "model name");
        fuzz::fuzzCheck(s->modelIndex == -1, "model before loading");
        finite(s->offset, "offset");
        finite(s->position, "position");
        finite(s->viewMatrix, "view matrix");
        finite(s->lightMatrix, "light matrix");
        for (float v :
             {s->maxYaw, s->minYaw, s->maxPitch, s->minPitchFront, s->minPitchRear, s->lightRange,
              s->diffuseLightFactor, s->nightLightOn, s->lightOuterConeAngle, s->lightInnerConeAngle})
            finite(v, "seat value");
        // Written as a range that must hold, so a NaN fails as well, because its comparisons are
        // false.
        for (float v : s->nightLightColor) fuzz::fuzzCheck(v >= 0.0f && v <= 1.0f, "light colour");
        checkGunsight(*c.gunsights.record(k));
        for (InstrumentData* d = s->instruments.begin(); d != s->instruments.end(); ++d) {
            checkInstrument(*d);
            resolveInstrumentNodes(&gfx, 0, d);
            // Animation instruments are resolved too, but their node values are not held to the
            // model's node range.
            if (d->movement == kMoveAnimation) continue;
            // The recording model has five nodes, so a found node is 0 to 4 and a missing one is
            // -1.
            for (int32_t n : d->nodes) fuzz::fuzzCheck(n >= -1 && n < 5, "node index");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    fuzz::writeScratchFile("Cockpit.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    static testkit::RecordingModel model({"Needle", "Drum1", "Drum2", "Drum3", "Drum4"});
    testkit::RecordingGfx gfx;
    gfx.models = {&model};
    CockpitData cockpit;
    {
        // The file object lives in this inner block and is gone before the record is freed, so
        // freeing must not depend on it.
        IniFile ini("Cockpit.ini", 0, 0, 4096);
        check(cockpit, readCockpitData(ini, &cockpit), gfx);
        // The second read goes over a filled record and must replace its contents: seats and
        // sights still have to pair up, and model indices must be back at -1.
        check(cockpit, readCockpitData(ini, &cockpit), gfx);
    }
    freeCockpitData(&cockpit);
    // Freeing must leave an empty record, with no seats and a null directory, not merely release
    // the memory.
    fuzz::fuzzCheck(cockpit.seats.count() == 0 && cockpit.directory == nullptr, "freed");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("swift.cockpit", fuzz::sourceFile("data/game/Models/Swift/SwiftCockpit.ini"));
    seeds.emplace_back("default.cockpit", fuzz::sourceFile("data/game/Models/DefaultCockpit.ini"));
    // Packs edge cases into one file: a ripple list of 17 numbers, a counter pattern asking for
    // more than a number, a zero scale and a sight size of 1e38. That size is still finite as a
    // float, but four times it is not, so careless scaling would show up in the finite checks.
    seeds.emplace_back(
        "counters.cockpit",
        "[CockpitData]\nRippleQuantity=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\n"
        "[CockpitSeat001]\nInstrument[001]=A\nInstrument[002]=B\nGunsight=G\n"
        "[A]\nType=PRESSURE_ALTIMETER_3\nMovementType=ROTATION_Z\nNodeName=Needle\n"
        "CounterNodeFormat=Drum%d%s%n\n"
        "[B]\nMovementType=ANALOG_COUNTER\nCounterNodeFormat=Drum%d\nScale=0\nValueUnit=MILES\n"
        "[G]\nLeadComputing=1\nGunsightComputedName=P\nGunsightMilSize=1e38\n");
}
