#include "tools/modelgen/theatre_models.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "tools/modelgen/shapes.h"

namespace modelgen {

using meshwriter::LodDesc;
using meshwriter::NodeDesc;
using meshwriter::SequenceDesc;
using meshwriter::TrackDesc;

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr const char* kTheatre = "Terrain/Selkie/";
constexpr const char* kGroundTypes = "Objects/Landfixture/";

struct Colour {
    float r, g, b;
};
constexpr Colour kConcrete{0.62f, 0.62f, 0.58f};
constexpr Colour kRoofGreen{0.32f, 0.42f, 0.30f};
constexpr Colour kWhite{0.92f, 0.92f, 0.90f};
constexpr Colour kRust{0.55f, 0.30f, 0.18f};
constexpr Colour kSilver{0.78f, 0.80f, 0.82f};
constexpr Colour kBrick{0.58f, 0.36f, 0.28f};
constexpr Colour kTimber{0.45f, 0.36f, 0.26f};
constexpr Colour kOlive{0.36f, 0.40f, 0.24f};
constexpr Colour kDark{0.22f, 0.23f, 0.22f};
constexpr Colour kChar{0.12f, 0.11f, 0.10f};
constexpr Colour kOrange{0.95f, 0.45f, 0.10f};
constexpr Colour kSand{0.66f, 0.58f, 0.40f};
constexpr Colour kAsphalt{0.30f, 0.30f, 0.31f};
constexpr Colour kMownGrass{0.42f, 0.62f, 0.30f};

Box box(float x0, float y0, float z0, float x1, float y1, float z1) {
    return Box{{x0, y0, z0}, {x1, y1, z1}};
}

// One node of one material; links {flags, parent, next sibling, first child}.
NodeDesc part(const char* name, HierarchyRecord links, std::initializer_list<Box> boxes, int material = 0,
              float x = 0.0f, float y = 0.0f, float z = 0.0f) {
    NodeDesc n;
    n.name = name;
    n.links = links;
    n.material = material;
    n.position[0] = x;
    n.position[1] = y;
    n.position[2] = z;
    n.mesh = flatBoxes(std::vector<Box>(boxes));
    return n;
}

LodDesc model(std::vector<NodeDesc> nodes, std::initializer_list<Colour> colours) {
    LodDesc lod;
    lod.nodes = std::move(nodes);
    for (const Colour& c : colours) lod.materials.push_back(meshwriter::texturedMaterial("", c.r, c.g, c.b));
    return lod;
}

// A one-node model of plain boxes in one colour.
LodDesc blocks(const char* name, std::initializer_list<Box> boxes, Colour colour) {
    return model({part(name, {0, -1, -1, -1}, boxes)}, {colour});
}

// Keys turning a node about its z axis by angle(k) for k = 0..9.
template <typename F>
SequenceDesc swing(int node, F angle) {
    TrackDesc t;
    t.node = node;
    t.kindBits = kTrackRotation;
    for (int k = 0; k < kAnimationKeys; ++k) {
        const float half = angle(k) * 0.5f;
        t.rotations.q[k] = {std::cos(half), 0.0f, 0.0f, std::sin(half)};
    }
    return SequenceDesc{0, {t}};
}

// Rubble: a few low blocks where a building stood.
LodDesc ruin(const char* name, float sx, float sy, float height) {
    return model({part(name, {0, -1, -1, -1},
                       {box(-sx, -sy, 0, -0.2f * sx, 0.1f * sy, 0.5f * height),
                        box(-0.3f * sx, -0.8f * sy, 0, 0.6f * sx, -0.1f * sy, 0.3f * height),
                        box(0.1f * sx, 0.2f * sy, 0, sx, sy, 0.2f * height),
                        box(-0.7f * sx, 0.3f * sy, 0, -0.1f * sx, 0.9f * sy, 0.15f * height)})},
                 {kChar});
}

// The hangar: a hall 30 m across, 40 m deep and 10 m high with a roof ridge, and a mast on one
// corner of the roof that reaches 16 m.
LodDesc hangar() {
    return model({part("Hall", {0, -1, -1, 1}, {box(-15, -20, 0, 15, 20, 9), box(-13, -20, 9, 13, 20, 10)}),
                  part("Mast", {0, 0, -1, -1}, {box(12, 16, 10, 12.4f, 16.4f, 16)}, 1)},
                 {kRoofGreen, kWhite});
}

// The damaged hangar: the roof's far half fallen in, scorched.
LodDesc hangarDamaged() {
    return model({part("Hall", {0, -1, -1, -1},
                       {box(-15, -20, 0, 15, 0, 9), box(-13, -20, 9, 13, 0, 10), box(-15, 0, 0, -14, 20, 6),
                        box(14, 0, 0, 15, 20, 5), box(-14, 0, 0, 14, 20, 2)})},
                 {kDark});
}

// The hall's closed box: the hangar's collision mesh.
LodDesc hangarHit() {
    LodDesc lod;
    NodeDesc n;
    n.name = "Hall";
    n.material = 0;
    n.mesh = closedBox(box(-15, -20, 0, 15, 20, 10));
    lod.nodes.push_back(std::move(n));
    lod.materials.push_back(meshwriter::texturedMaterial("", kDark.r, kDark.g, kDark.b));
    return lod;
}

// The control tower: a shaft and a glazed cab.
LodDesc theatreTower() {
    return model({part("Shaft", {0, -1, -1, 1}, {box(-2, -2, 0, 2, 2, 12)}),
                  part("Cab", {0, 0, -1, -1}, {box(-3, -3, 0, 3, 3, 3)}, 1, 0, 0, 12)},
                 {kConcrete, kSilver});
}

// The windsock: a pole and the sock streaming back (-y) from its top; sequence 0 swings the sock.
LodDesc windsock() {
    LodDesc lod =
        model({part("Pole", {0, -1, -1, 1}, {box(-0.25f, -0.25f, 0, 0.25f, 0.25f, 9)}),
               part("Sock", {0, 0, -1, -1},
                    {box(-0.9f, -2.2f, -0.9f, 0.9f, 0, 0.9f), box(-0.7f, -4.8f, -0.7f, 0.7f, -2.2f, 0.7f)}, 1,
                    0, 0, 8.5f)},
              {kWhite, kOrange});
    lod.sequences.push_back(
        swing(1, [](int k) { return 0.25f * std::sin(kTwoPi * static_cast<float>(k) / 9.0f); }));
    return lod;
}

LodDesc fuelTank() {
    return model({part("Tank", {0, -1, -1, -1},
                       {box(-6, -6, 0, 6, 6, 7), box(-4.5f, -4.5f, 7, 4.5f, 4.5f, 8),
                        box(-7, -0.5f, 0, -6, 0.5f, 8)})},
                 {kSilver});
}

// The early-warning radar: its cabin, a mast and the antenna on top, turned once round by
// sequence 0.
LodDesc ewRadar(const char* baseName) {
    LodDesc lod = model(
        {part(baseName, {0, -1, -1, 1}, {box(-3, -4, 0, 3, 4, 3), box(-0.4f, -0.4f, 3, 0.4f, 0.4f, 10)}),
         part("Antenna", {0, 0, -1, -1}, {box(-5, -0.3f, 0, 5, 0.3f, 2), box(-0.3f, -1, 0, 0.3f, 0, 1)}, 1, 0,
              0, 10)},
        {kConcrete, kWhite});
    lod.sequences.push_back(swing(1, [](int k) { return kTwoPi * static_cast<float>(k) / 9.0f; }));
    return lod;
}

// A plain material that glows a little: runway paint reads white and asphalt grey under a high sun, as
// they reflect more of it than the lighting of the plain materials gives an upward face.
MaterialDefinition glowingMaterial(const Colour& c, float glow) {
    MaterialDefinition m = meshwriter::texturedMaterial("", c.r, c.g, c.b);
    m.emissive[0] = c.r * glow;
    m.emissive[1] = c.g * glow;
    m.emissive[2] = c.b * glow;
    m.flags |= kMaterialEmissiveEnabled;
    return m;
}

// The paved runway, 2,000 m by 30 m (y along it), that the runway target lays on the ground: a dark
// surface 0.15 to 0.2 m above the ground, and on it the white markings of a runway: edge lines, the
// threshold bars at both ends, the touch-down zone and aiming point marks, and the dashed centre line.
// The target type draws it as a flat object, in order and without depth writes, so the surface node
// comes first and the markings, drawn after it, lie over it.
LodDesc pavedRunway() {
    constexpr float kTop = 0.2f, kPaint = 0.22f;  // the surface's top; the paint's
    auto paint = [](std::vector<Box>& boxes, float x0, float y0, float x1, float y1) {
        boxes.push_back(box(x0, y0, kTop, x1, y1, kPaint));
    };
    std::vector<Box> marks;
    // Edge lines along both sides.
    paint(marks, -14.5f, -1000.0f, -13.6f, 1000.0f);
    paint(marks, 13.6f, -1000.0f, 14.5f, 1000.0f);
    for (float end : {-1.0f, 1.0f}) {
        // Threshold bars: four each side of the centre line, 30 m long, 6 m in from the end.
        for (float x : {-12.6f, -9.6f, -6.6f, -3.6f, 1.8f, 4.8f, 7.8f, 10.8f})
            paint(marks, x, end > 0 ? 964.0f : -994.0f, x + 1.8f, end > 0 ? 994.0f : -964.0f);
        // The aiming point: a broad bar each side, 300 m in; touch-down zone pairs at 150, 450, 600 m.
        for (float in : {150.0f, 450.0f, 600.0f}) {
            const float y = end * (1000.0f - in);
            for (float x : {-9.0f, 6.0f}) paint(marks, x, y - 11.0f, x + 3.0f, y + 11.0f);
        }
        const float aim = end * 700.0f;
        paint(marks, -10.5f, aim - 25.0f, -5.5f, aim + 25.0f);
        paint(marks, 5.5f, aim - 25.0f, 10.5f, aim + 25.0f);
    }
    // The centre line: 30 m dashes with 20 m gaps between the thresholds' ends.
    for (float y = -940.0f; y + 30.0f <= 940.0f; y += 50.0f) paint(marks, -0.45f, y, 0.45f, y + 30.0f);

    LodDesc lod;
    NodeDesc surface;
    surface.name = "Surface";
    surface.links = {0, -1, -1, 1};
    surface.material = 0;
    surface.mesh = flatBoxes({box(-15.0f, -1000.0f, 0.15f, 15.0f, 1000.0f, kTop)});
    NodeDesc markings;
    markings.name = "Markings";
    markings.links = {0, 0, -1, -1};
    markings.material = 1;
    markings.mesh = flatBoxes(marks);
    lod.nodes = {std::move(surface), std::move(markings)};
    lod.materials = {glowingMaterial(kAsphalt, 0.35f), glowingMaterial(kWhite, 0.55f)};
    return lod;
}

// A grass strip of the runway's size: the mown strip, a lighter green than the ground round it, with
// its white edge markers every 100 m. Drawn as a flat object like the runway: the strip first.
LodDesc grassStrip() {
    std::vector<Box> boxes;
    for (float y = -900.0f; y <= 900.0f; y += 100.0f) {
        boxes.push_back(box(-16.0f, y - 1.0f, 0.0f, -14.0f, y + 1.0f, 0.4f));
        boxes.push_back(box(14.0f, y - 1.0f, 0.0f, 16.0f, y + 1.0f, 0.4f));
    }
    LodDesc lod;
    NodeDesc strip;
    strip.name = "Strip";
    strip.links = {0, -1, -1, 1};
    strip.material = 0;
    strip.mesh = flatBoxes({box(-15.0f, -1000.0f, 0.15f, 15.0f, 1000.0f, 0.2f)});
    NodeDesc markers;
    markers.name = "Markers";
    markers.links = {0, 0, -1, -1};
    markers.material = 1;
    markers.mesh = flatBoxes(boxes);
    lod.nodes = {std::move(strip), std::move(markers)};
    lod.materials = {glowingMaterial(kMownGrass, 0.35f), glowingMaterial(kWhite, 0.55f)};
    return lod;
}

// The ground units: a base, a node turned by the unit's turret or antenna and, for radars and
// guns, a pitch node on it.
LodDesc samRadar() {
    return model({part("Base", {0, -1, -1, 1}, {box(-1.5f, -3.5f, 0, 1.5f, 3.5f, 3)}),
                  part("Mast", {0, 0, -1, 2}, {box(-0.3f, -0.3f, 0, 0.3f, 0.3f, 2)}, 0, 0, 0, 3),
                  part("Dish", {0, 1, -1, -1}, {box(-1.5f, -0.2f, -1, 1.5f, 0.2f, 1)}, 1, 0, 0, 3)},
                 {kOlive, kWhite});
}

LodDesc samLauncher() {
    return model({part("Base", {0, -1, -1, 1}, {box(-1.5f, -1.5f, 0, 1.5f, 1.5f, 1.2f)}),
                  part("Turret", {0, 0, -1, 2}, {box(-0.8f, -0.8f, 0, 0.8f, 0.8f, 0.6f)}, 0, 0, 0, 1.2f),
                  part("Rail", {0, 1, -1, -1},
                       {box(-0.2f, -2, 0, 0.2f, 4, 0.3f), box(-0.25f, -1.5f, 0.3f, 0.25f, 3.5f, 0.7f)}, 1, 0,
                       0, 0.6f)},
                 {kOlive, kWhite});
}

LodDesc aaaGun() {
    return model(
        {part("Base", {0, -1, -1, 1}, {box(-1.6f, -2.5f, 0, 1.6f, 2.5f, 1)}),
         part("Turret", {0, 0, -1, 2}, {box(-1.2f, -1, 0, 1.2f, 1.2f, 1.2f)}, 0, 0, 0, 1),
         part("Guns", {0, 1, -1, -1},
              {box(-0.5f, 0, -0.1f, -0.3f, 3.6f, 0.1f), box(0.3f, 0, -0.1f, 0.5f, 3.6f, 0.1f)}, 1, 0, 0, 1)},
        {kOlive, kDark});
}

// The vehicles: a truck (cab and covered load bed) and a tank (hull, tracks, a turret the game
// turns and its gun), each in a side's paint.
LodDesc truck(Colour paint) {
    return model({part("Base", {0, -1, -1, -1},
                       {box(-1.2f, 1.2f, 0.5f, 1.2f, 3.2f, 2.6f), box(-1.25f, -3.2f, 0.5f, 1.25f, 1.0f, 3.0f),
                        box(-1.1f, -3.0f, 0, 1.1f, 3.0f, 0.5f)})},
                 {paint});
}

LodDesc tank(Colour paint) {
    return model({part("Base", {0, -1, -1, 1},
                       {box(-1.5f, -3.0f, 0.3f, 1.5f, 3.0f, 1.2f), box(-1.7f, -3.2f, 0, -1.2f, 3.2f, 0.6f),
                        box(1.2f, -3.2f, 0, 1.7f, 3.2f, 0.6f)}),
                  part("Turret", {0, 0, -1, 2}, {box(-1.0f, -1.2f, 0, 1.0f, 1.0f, 0.7f)}, 0, 0, -0.3f, 1.2f),
                  part("Gun", {0, 1, -1, -1}, {box(-0.1f, 0, -0.1f, 0.1f, 3.0f, 0.1f)}, 1, 0, 1.0f, 0.35f)},
                 {paint, kDark});
}

// The ships: hulls, superstructures and guns of boxes. The carrier's flight deck overhangs its
// hull; its island stands to starboard, and the jet blast deflectors behind its two catapults are
// nodes the ready animation raises (sequence 0: the first deflector, 1: the second).
constexpr Colour kHaze{0.55f, 0.58f, 0.62f};
constexpr Colour kHullRed{0.45f, 0.16f, 0.14f};
constexpr Colour kDeck{0.30f, 0.31f, 0.33f};

LodDesc patrolBoat(Colour paint) {
    return model(
        {part("Base", {0, -1, -1, 1},
              {box(-2.5f, -14, 0, 2.5f, 12, 2.5f), box(-1.5f, 12, 0.5f, 1.5f, 15, 2.5f),
               box(-1.8f, -5, 2.5f, 1.8f, 3, 5), box(-0.3f, -1, 5, 0.3f, 0, 8)}),
         part("Turret", {0, 0, -1, -1},
              {box(-0.8f, -0.8f, 0, 0.8f, 0.8f, 1), box(-0.1f, 0, 0.4f, 0.1f, 3, 0.6f)}, 1, 0, 8, 2.5f)},
        {paint, kDark});
}

LodDesc gunboat(Colour paint) {
    return model(
        {part("Base", {0, -1, -1, 1},
              {box(-4, -30, 0, 4, 26, 4), box(-2.5f, 26, 1, 2.5f, 32, 4), box(-3, -12, 4, 3, 6, 8),
               box(-1.5f, -6, 8, 1.5f, 2, 11), box(-0.3f, -3, 11, 0.3f, -2, 17)}),
         part("Turret", {0, 0, -1, -1},
              {box(-1.5f, -1.5f, 0, 1.5f, 1.5f, 1.8f), box(-0.15f, 0, 0.7f, 0.15f, 5, 1)}, 1, 0, 16, 4)},
        {paint, kDark});
}

LodDesc cargoShip() {
    return model(
        {part("Base", {0, -1, -1, -1},
              {box(-8, -58, 0, 8, 54, 7), box(-5, 54, 2, 5, 62, 7), box(-7, -56, 7, 7, -40, 18),
               box(-6, -30, 7, -1, 40, 11), box(1, -30, 7, 6, 40, 10), box(-1, -52, 18, 1, -48, 24)}),
         part("Hull", {0, -1, -1, -1}, {box(-8.05f, -58, 0, 8.05f, 54, 2.5f)}, 1)},
        {kHaze, kHullRed});
}

LodDesc carrier() {
    LodDesc lod = model(
        {part("Base", {0, -1, -1, 1},
              {box(-14, -115, 0, 14, 105, 16), box(-8, 105, 4, 8, 118, 16), box(-20, -120, 16, 20, 120, 18),
               box(14, -25, 18, 19, 15, 30), box(15, -15, 30, 18, 5, 36)}),
         part("Blast1", {0, 0, 2, -1}, {box(-4, 0, 0, 4, 3, 0.3f)}, 1, -5, 36, 18),
         part("Blast2", {0, 0, -1, -1}, {box(-4, 0, 0, 4, 3, 0.3f)}, 1, 8, 36, 18)},
        {kHaze, kDeck});
    // Each deflector lies flat in the deck, then stands up to 60 degrees about its hinge.
    auto raise = [](int node) {
        TrackDesc t;
        t.node = node;
        t.kindBits = kTrackRotation;
        for (int k = 0; k < kAnimationKeys; ++k) {
            const float half =
                0.5f * 1.0471976f * static_cast<float>(k) / static_cast<float>(kAnimationKeys - 1);
            t.rotations.q[k] = {std::cos(half), std::sin(half), 0.0f, 0.0f};
        }
        return SequenceDesc{0, {t}};
    };
    lod.sequences.push_back(raise(1));
    lod.sequences.push_back(raise(2));
    return lod;
}

// The carrier's deck as the world meets it: the flight deck's top at 18 m, its full length and width.
LodDesc carrierDeck() { return blocks("Deck", {box(-20, -120, 17.9f, 20, 120, 18)}, kDeck); }

// A ground unit's damaged form: its base scorched, the top knocked askew.
LodDesc unitDamaged(float sx, float sy, float h) {
    return model(
        {part("Base", {0, -1, -1, -1},
              {box(-sx, -sy, 0, sx, sy, h), box(-0.5f * sx, -0.2f * sy, h, 0.3f * sx, 0.4f * sy, 1.4f * h)})},
        {kDark});
}

}  // namespace

LodDesc airfieldLayout() {
    LodDesc lod;
    NodeDesc taxiway;
    taxiway.name = "Taxiway";
    taxiway.links = {0, -1, -1, -1};
    taxiway.material = 0;
    taxiway.mesh = flatBoxes({box(-48.0f, -980.0f, 0.0f, -36.0f, 980.0f, 0.2f)}, 20.0f);
    lod.nodes.push_back(std::move(taxiway));
    lod.materials.push_back(meshwriter::texturedMaterial("FIELD.TGA", 1, 1, 1));
    return lod;
}

// A crater: a scorched floor of radius r and a low rim of thrown-up earth around it, the rim broken
// at a different place by the variant; both of the earth texture CRATER.TGA beside the models, the
// floor darkened. The wreck type names its models with their folder (Models\Craters\...), so they
// have no folder of their own and their textures are named from the game folder as well.
LodDesc crater(float r, int variant) {
    const float w = 0.35f * r, h = 0.12f * r;
    std::vector<Box> rim = {box(-r - w, -r - w, 0, r + w, -r, h), box(-r - w, r, 0, r + w, r + w, h),
                            box(-r - w, -r, 0, -r, r, h), box(r, -r, 0, r + w, r, h)};
    rim.erase(rim.begin() + variant % 4);
    NodeDesc floor = part("Floor", {0, -1, 1, -1}, {box(-r, -r, 0, r, r, 0.05f)}, 0);
    NodeDesc bank;
    bank.name = "Rim";
    bank.links = {0, -1, -1, -1};
    bank.material = 1;
    bank.mesh = flatBoxes(rim);
    LodDesc lod;
    lod.nodes = {floor, bank};
    lod.materials = {meshwriter::texturedMaterial("Models\\Craters\\CRATER.TGA", 0.45f, 0.42f, 0.40f),
                     meshwriter::texturedMaterial("Models\\Craters\\CRATER.TGA", 1.0f, 1.0f, 1.0f)};
    return lod;
}

// A burnt-out vehicle: hull and turret, and the gun knocked askew, of the charred metal HULK.TGA.
LodDesc hulk() {
    LodDesc lod;
    lod.nodes = {
        part("Hull", {0, -1, -1, 1}, {box(-1.3f, -3, 0, 1.3f, 3, 1.4f), box(-1, -1.5f, 1.4f, 1, 1.2f, 2.1f)}),
        part("Gun", {0, 0, -1, -1}, {box(-0.1f, 1.2f, 1.6f, 0.1f, 4.2f, 1.8f)}, 1)};
    lod.materials = {meshwriter::texturedMaterial("Models\\Craters\\HULK.TGA", 1.0f, 1.0f, 1.0f),
                     meshwriter::texturedMaterial("Models\\Craters\\HULK.TGA", 0.7f, 0.62f, 0.58f)};
    return lod;
}

std::vector<ModelFile> wreckModels() {
    return {
        {"Models/Craters/CRATER01.LOD", crater(2.5f, 0)},
        {"Models/Craters/CRATER02.LOD", crater(3.0f, 1)},
        {"Models/Craters/CRATER03.LOD", crater(3.5f, 2)},
        {"Models/Craters/HULK01.LOD", hulk()},
    };
}

std::vector<ModelFile> theatreModels() {
    const std::string t = kTheatre;
    return {
        {t + "Runway/RUNWAY.LOD", pavedRunway()},
        {t + "Strip/STRIP.LOD", grassStrip()},
        {t + "Hangar/HANGAR.LOD", hangar()},
        {t + "HangarDmg/HANGARDMG.LOD", hangarDamaged()},
        {t + "HangarRuin/HANGARRUIN.LOD", ruin("Rubble", 15, 20, 4)},
        {t + "HangarHit/HANGARHIT.LOD", hangarHit()},
        {t + "Tower/TOWER.LOD", theatreTower()},
        {t + "TowerRuin/TOWERRUIN.LOD", ruin("Rubble", 4, 4, 5)},
        {t + "Windsock/WINDSOCK.LOD", windsock()},
        {t + "FuelTank/FUELTANK.LOD", fuelTank()},
        {t + "FuelTankRuin/FUELTANKRUIN.LOD", ruin("Rubble", 6, 6, 3)},
        {t + "EwRadar/EWRADAR.LOD", ewRadar("Cabin")},
        {t + "Barracks/BARRACKS.LOD",
         blocks("Block", {box(-6, -20, 0, 6, 20, 5), box(-5, -20, 5, 5, 20, 6.5f)}, kBrick)},
        {t + "BarracksRuin/BARRACKSRUIN.LOD", ruin("Rubble", 6, 20, 3)},
        {t + "Warehouse/WAREHOUSE.LOD",
         blocks("Shed", {box(-12, -18, 0, 12, 18, 8), box(-10, -18, 8, 10, 18, 9.5f)}, kRust)},
        {t + "WarehouseRuin/WAREHOUSERUIN.LOD", ruin("Rubble", 12, 18, 3)},
        {t + "Pier/PIER.LOD", blocks("Deck", {box(-5, -60, 0, 5, 60, 1.5f)}, kTimber)},
    };
}

std::vector<ModelFile> groundUnitModels() {
    const std::string g = kGroundTypes;
    return {
        {g + "SamRadar/SAMRADAR.LOD", samRadar()},
        {g + "SamRadarDmg/SAMRADARDMG.LOD", unitDamaged(1.5f, 3.5f, 3)},
        {g + "SamRadarRuin/SAMRADARRUIN.LOD", ruin("Wreck", 1.5f, 3.5f, 2)},
        {g + "SamLauncher/SAMLAUNCHER.LOD", samLauncher()},
        {g + "SamLauncherDmg/SAMLAUNCHERDMG.LOD", unitDamaged(1.5f, 1.5f, 1.2f)},
        {g + "SamLauncherRuin/SAMLAUNCHERRUIN.LOD", ruin("Wreck", 1.5f, 1.5f, 1)},
        {g + "AaaGun/AAAGUN.LOD", aaaGun()},
        {g + "AaaGunDmg/AAAGUNDMG.LOD", unitDamaged(1.6f, 2.5f, 1)},
        {g + "AaaGunRuin/AAAGUNRUIN.LOD", ruin("Wreck", 1.6f, 2.5f, 1)},
        {g + "EwRadar/EWRADAR.LOD", ewRadar("Base")},
        {g + "EwRadarDmg/EWRADARDMG.LOD", unitDamaged(3, 4, 3)},
        {g + "EwRadarRuin/EWRADARRUIN.LOD", ruin("Wreck", 3, 4, 2)},
        {g + "Truck/TRUCK.LOD", truck(kSand)},
        {g + "Tank/TANK.LOD", tank(kSand)},
        {g + "SupplyTruck/SUPPLYTRUCK.LOD", truck(kOlive)},
        {g + "LightTank/LIGHTTANK.LOD", tank(kOlive)},
        {g + "VehicleRuin/VEHICLERUIN.LOD", ruin("Wreck", 1.5f, 3.2f, 1)},
        {g + "PatrolBoat/PATROLBOAT.LOD", patrolBoat(kHaze)},
        {g + "Gunboat/GUNBOAT.LOD", gunboat(kOlive)},
        {g + "CargoShip/CARGOSHIP.LOD", cargoShip()},
        {g + "Carrier/CARRIER.LOD", carrier()},
        {g + "CarrierDeck/CARRIERDECK.LOD", carrierDeck()},
    };
}

}  // namespace modelgen
