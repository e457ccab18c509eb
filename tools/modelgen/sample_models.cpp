#include "tools/modelgen/sample_models.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <system_error>
#include <utility>

#include "tools/imagegen/art_pixels.h"
#include "tools/imagegen/model_art.h"
#include "tools/modelgen/shapes.h"
#include "tools/modelgen/theatre_models.h"

namespace modelgen {

using meshwriter::LodDesc;
using meshwriter::NodeDesc;
using meshwriter::SequenceDesc;
using meshwriter::ShdDesc;
using meshwriter::TrackDesc;

namespace {

constexpr int kTextureSize = 64;

NodeDesc node(const char* name, HierarchyRecord links, const float position[3], meshwriter::MeshDesc mesh,
              int material = 0) {
    NodeDesc n;
    n.name = name;
    n.links = links;
    n.material = material;
    for (int k = 0; k < 3; ++k) n.position[k] = position[k];
    n.mesh = std::move(mesh);
    return n;
}

// Keys turning about the node's x axis (axis 0) or z axis (axis 2) from 0 to the angle.
RotationKeys turn(float radians, int axis) {
    RotationKeys keys{};
    for (int k = 0; k < kAnimationKeys; ++k) {
        const float half = radians * static_cast<float>(k) / 9.0f / 2.0f;
        keys.q[k] = {std::cos(half), axis == 0 ? std::sin(half) : 0.0f, 0.0f,
                     axis == 2 ? std::sin(half) : 0.0f};
    }
    return keys;
}

PositionKeys slide(const float from[3], const float to[3]) {
    PositionKeys keys{};
    for (int k = 0; k < kAnimationKeys; ++k)
        for (int i = 0; i < 3; ++i) keys.p[k][i] = from[i] + static_cast<float>(k) / 9.0f * (to[i] - from[i]);
    return keys;
}

const float kOrigin[3] = {0, 0, 0};
const float kBeaconRed[3] = {1.0f, 0.1f, 0.05f};
const float kLampWhite[3] = {1.0f, 1.0f, 0.9f};

// The aircraft: fuselage along y, wings, fin, canopy and three gear legs (children of the fuselage,
// chained as siblings), each with its wheel as a child node at the leg's foot (wheel radius 0.2).
// The nose leg is shorter so that the aircraft stands 3 degrees nose-up on its wheels. Then the
// parts the data file names: the beacon on the fin and the landing lamp under the nose (shown while
// lit), the pylons under the fuselage and the wings with the wings' launch rails (shown with a
// load), the arrester hook's arm under the tail (turned down about its x axis) and the bomb bay's
// cradle (a moving pylon that sequence 2 lowers out of the fuselage). Level 2 is the
// fuselage and wings only. The enemy's Tern, the Northern Wren and the volunteers' Teal and Vireo
// have the same shape under skins of their own; the Wren's tailplane moves whole (allMovingTail: a
// node of its own, turned about its x axis at its pivot).
LodDesc swift(int level, const char* skin = "SWIFT.TGA", bool allMovingTail = false) {
    LodDesc lod;
    const Box fuselage{{-0.6f, -5.0f, -0.5f}, {0.6f, 5.0f, 0.7f}};
    const Box wings{{-5.5f, -1.5f, -0.1f}, {5.5f, 1.2f, 0.1f}};
    const Box fin{{-0.08f, -5.0f, 0.7f}, {0.08f, -3.6f, 2.4f}};
    const Box stabiliser{{-2.0f, -5.0f, 0.0f}, {2.0f, -4.0f, 0.1f}};
    const Box tailplane{{-2.0f, -0.5f, -0.05f}, {2.0f, 0.5f, 0.05f}};
    const Box canopy{{-0.45f, -0.9f, 0.0f}, {0.45f, 0.9f, 0.5f}};
    const Box leg{{-0.08f, -0.08f, -1.3f}, {0.08f, 0.08f, 0.0f}};
    const Box wheel{{-0.12f, -0.2f, -0.2f}, {0.12f, 0.2f, 0.2f}};
    const float noseAt[3] = {0, 3.8f, -0.4306f}, leftAt[3] = {-1.6f, -0.6f, -0.2f},
                rightAt[3] = {1.6f, -0.6f, -0.2f};
    const float wheelAt[3] = {0, 0, -1.4f};
    const float canopyAt[3] = {0, 2.2f, 0.7f};
    if (level == 2) {
        lod.nodes.push_back(node("Fuselage", {0, -1, -1, 1}, kOrigin, flatBox(fuselage)));
        lod.nodes.push_back(node("Wings", {0, 0, -1, -1}, kOrigin, flatBox(wings)));
        return lod;
    }
    lod.nodes.push_back(
        node("Fuselage", {0, -1, -1, 1}, kOrigin,
             allMovingTail ? flatBoxes({fuselage, fin}) : flatBoxes({fuselage, fin, stabiliser})));
    lod.nodes.push_back(node("Wings", {0, 0, 2, -1}, kOrigin, flatBox(wings)));
    lod.nodes.push_back(node("Canopy", {0, 0, 3, -1}, canopyAt, flatBox(canopy, 1.0f), 1));
    lod.nodes.push_back(node("GearNose", {0, 0, 4, 6}, noseAt, flatBox(leg)));
    lod.nodes.push_back(node("GearLeft", {0, 0, 5, 7}, leftAt, flatBox(leg)));
    lod.nodes.push_back(node("GearRight", {0, 0, 9, 8}, rightAt, flatBox(leg)));
    lod.nodes.push_back(node("WheelNose", {0, 3, -1, -1}, wheelAt, flatBox(wheel)));
    lod.nodes.push_back(node("WheelLeft", {0, 4, -1, -1}, wheelAt, flatBox(wheel)));
    lod.nodes.push_back(node("WheelRight", {0, 5, -1, -1}, wheelAt, flatBox(wheel)));
    // The named parts, further children of the fuselage (lamps in materials 2 and 3).
    struct Part {
        const char* name;
        float at[3];
        Box box;
        int material;
    };
    std::vector<Part> parts = {
        {"BeaconLamp", {0, -4.2f, 2.4f}, {{-0.07f, -0.07f, 0.0f}, {0.07f, 0.07f, 0.12f}}, 2},
        {"LandingLamp", {0, 3.8f, -0.5f}, {{-0.08f, -0.05f, -0.1f}, {0.08f, 0.05f, 0.0f}}, 3},
        {"PylonCentre", {0, 0.5f, -0.5f}, {{-0.06f, -0.5f, -0.1f}, {0.06f, 0.5f, 0.0f}}, 0},
        {"PylonLeft", {-3.5f, 0, -0.1f}, {{-0.05f, -0.6f, -0.2f}, {0.05f, 0.6f, 0.0f}}, 0},
        {"PylonRight", {3.5f, 0, -0.1f}, {{-0.05f, -0.6f, -0.2f}, {0.05f, 0.6f, 0.0f}}, 0},
        {"RailLeft", {-3.5f, 0, -0.3f}, {{-0.03f, -0.8f, -0.1f}, {0.03f, 0.8f, 0.0f}}, 0},
        {"RailRight", {3.5f, 0, -0.3f}, {{-0.03f, -0.8f, -0.1f}, {0.03f, 0.8f, 0.0f}}, 0},
        {"HookArm", {0, -4.8f, -0.4f}, {{-0.03f, -1.8f, -0.03f}, {0.03f, 0.0f, 0.03f}}, 0},
        {"BayCradle", {0, -0.1f, -0.2f}, {{-0.05f, -1.2f, -0.05f}, {0.05f, 1.2f, 0.05f}}, 0},
    };
    if (allMovingTail) parts.push_back({"Stabiliser", {0, -4.5f, 0.05f}, tailplane, 0});
    const int first = static_cast<int>(lod.nodes.size());
    const int count = static_cast<int>(parts.size());
    for (int i = 0; i < count; ++i) {
        const Part& p = parts[static_cast<size_t>(i)];
        const int16_t next = static_cast<int16_t>(i + 1 < count ? first + i + 1 : -1);
        lod.nodes.push_back(node(p.name, {0, 0, next, -1}, p.at, flatBox(p.box), p.material));
    }
    if (level != 0) return lod;
    lod.materials.push_back(meshwriter::texturedMaterial(skin, 1, 1, 1));
    MaterialDefinition glass = meshwriter::texturedMaterial("", 0.3f, 0.45f, 0.6f);
    glass.transparency = 0.5f;
    glass.blendOp = kBlendSrcAlpha;
    lod.materials.push_back(glass);
    // The lamps glow in their colours.
    for (const float* colour : {kBeaconRed, kLampWhite}) {
        MaterialDefinition lamp = meshwriter::texturedMaterial("", colour[0], colour[1], colour[2]);
        for (int k = 0; k < 3; ++k) lamp.emissive[k] = colour[k];
        lod.materials.push_back(lamp);
    }
    // Slot 0: the gear comes down (t = 0 folded up, t = 1 down, as the gear's deployment); slot 1:
    // the canopy slides back and tilts.
    SequenceDesc gearUp{0, {}};
    for (int n = 3; n <= 5; ++n) {
        TrackDesc t;
        t.node = n;
        t.kindBits = kTrackRotation;
        t.rotations = turn(n == 3 ? -1.5707964f : 1.5707964f, 0);
        // Folded at the first key, down at the last.
        for (int k = 0; k < kAnimationKeys / 2; ++k)
            std::swap(t.rotations.q[k], t.rotations.q[kAnimationKeys - 1 - k]);
        gearUp.tracks.push_back(t);
    }
    // Slot 2: the bomb bay's cradle lowers its load 0.9 m out of the fuselage (t = 1 down).
    SequenceDesc cradleDown{2, {}};
    TrackDesc cradle;
    cradle.node = first + 8;
    cradle.kindBits = kTrackPosition;
    const float cradleAt[3] = {0, -0.1f, -0.2f}, cradleDown3[3] = {0, -0.1f, -1.1f};
    cradle.positions = slide(cradleAt, cradleDown3);
    cradleDown.tracks.push_back(cradle);
    SequenceDesc canopyOpen{1, {}};
    TrackDesc c;
    c.node = 2;
    c.kindBits = kTrackPositionRotation;
    const float back[3] = {0, 1.4f, 0.9f};
    c.positions = slide(canopyAt, back);
    c.rotations = turn(0.35f, 0);
    canopyOpen.tracks.push_back(c);
    lod.sequences = {gearUp, canopyOpen, cradleDown};
    return lod;
}

ShdDesc swiftShadow() {
    ShdDesc shd;
    shd.records.push_back({"Fuselage", closedBox({{-0.6f, -5.0f, -0.5f}, {0.6f, 5.0f, 0.7f}})});
    shd.records.push_back({"Wings", closedBox({{-5.5f, -1.5f, -0.1f}, {5.5f, 1.2f, 0.1f}})});
    return shd;
}

// The pilot figure the aircraft's seats show (the module's default pilot): the body in its flight
// suit with the head (helmet and dark visor) as a child that the pilot turns; the origin is the eye
// point, the figure sits below it. One level.
LodDesc pilotFigure() {
    LodDesc lod;
    const float headAt[3] = {0, 0, -0.02f};
    lod.nodes.push_back(node("Body", {0, -1, -1, 1}, kOrigin,
                             flatBoxes({{{-0.22f, -0.2f, -0.75f}, {0.22f, 0.12f, -0.16f}},
                                        {{-0.07f, -0.08f, -0.18f}, {0.07f, 0.06f, -0.08f}}})));
    lod.nodes.push_back(
        node("Head", {0, 0, -1, 2}, headAt, flatBox({{-0.11f, -0.13f, -0.08f}, {0.11f, 0.11f, 0.16f}}), 1));
    lod.nodes.push_back(
        node("Visor", {0, 1, -1, -1}, kOrigin, flatBox({{-0.09f, 0.11f, -0.02f}, {0.09f, 0.13f, 0.08f}}), 2));
    lod.materials = {meshwriter::texturedMaterial("", 0.33f, 0.36f, 0.24f),
                     meshwriter::texturedMaterial("", 0.92f, 0.92f, 0.88f),
                     meshwriter::texturedMaterial("", 0.08f, 0.08f, 0.1f)};
    return lod;
}

// The propeller trainer Zephyr: a short fuselage with a low wing, fin and tailplane, a canopy, a
// fixed tricycle gear (legs with their wheels as children, wheel radius 0.2, the nose leg a little
// longer so that it stands slightly nose-up) and at the nose a spinner that carries the propeller
// in three forms, of which the game shows one by the propeller's speed: the two blades standing
// (PropStatic), a faint disc turning slowly (PropSlow) and a fainter one turning fast (PropFast).
// One level; no animations.
LodDesc zephyr() {
    LodDesc lod;
    const Box fuselage{{-0.5f, -3.5f, -0.5f}, {0.5f, 3.0f, 0.6f}};
    const Box wings{{-5.0f, -0.8f, -0.35f}, {5.0f, 0.8f, -0.2f}};
    const Box fin{{-0.06f, -3.5f, 0.6f}, {0.06f, -2.6f, 1.8f}};
    const Box stabiliser{{-1.6f, -3.5f, 0.1f}, {1.6f, -2.8f, 0.18f}};
    const Box canopy{{-0.4f, -0.8f, 0.0f}, {0.4f, 0.8f, 0.45f}};
    const Box spinner{{-0.15f, 0.0f, -0.15f}, {0.15f, 0.4f, 0.15f}};
    const Box blades{{-0.06f, -0.03f, -1.0f}, {0.06f, 0.03f, 1.0f}};
    const Box disc{{-0.95f, -0.01f, -0.95f}, {0.95f, 0.01f, 0.95f}};
    const Box noseLeg{{-0.06f, -0.06f, -0.85f}, {0.06f, 0.06f, 0.0f}};
    const Box mainLeg{{-0.07f, -0.07f, -0.85f}, {0.07f, 0.07f, 0.0f}};
    const Box wheel{{-0.08f, -0.2f, -0.2f}, {0.08f, 0.2f, 0.2f}};
    const float canopyAt[3] = {0, 0.5f, 0.6f}, spinnerAt[3] = {0, 3.0f, 0.0f}, propAt[3] = {0, 0.2f, 0.0f};
    const float noseAt[3] = {0, 2.2f, -0.5f}, leftAt[3] = {-1.4f, -0.3f, -0.4f},
                rightAt[3] = {1.4f, -0.3f, -0.4f};
    const float wheelAt[3] = {0, 0, -0.85f};
    lod.nodes.push_back(node("Fuselage", {0, -1, -1, 1}, kOrigin, flatBoxes({fuselage, fin, stabiliser})));
    lod.nodes.push_back(node("Wings", {0, 0, 2, -1}, kOrigin, flatBox(wings)));
    lod.nodes.push_back(node("Canopy", {0, 0, 3, -1}, canopyAt, flatBox(canopy, 1.0f), 1));
    lod.nodes.push_back(node("Spinner", {0, 0, 4, 10}, spinnerAt, flatBox(spinner)));
    lod.nodes.push_back(node("GearNose", {0, 0, 5, 7}, noseAt, flatBox(noseLeg)));
    lod.nodes.push_back(node("GearLeft", {0, 0, 6, 8}, leftAt, flatBox(mainLeg)));
    lod.nodes.push_back(node("GearRight", {0, 0, -1, 9}, rightAt, flatBox(mainLeg)));
    lod.nodes.push_back(node("WheelNose", {0, 4, -1, -1}, wheelAt, flatBox(wheel)));
    lod.nodes.push_back(node("WheelLeft", {0, 5, -1, -1}, wheelAt, flatBox(wheel)));
    lod.nodes.push_back(node("WheelRight", {0, 6, -1, -1}, wheelAt, flatBox(wheel)));
    lod.nodes.push_back(node("PropStatic", {0, 3, 11, -1}, propAt, flatBox(blades)));
    lod.nodes.push_back(node("PropSlow", {0, 3, 12, -1}, propAt, flatBox(disc, 1.0f), 2));
    lod.nodes.push_back(node("PropFast", {0, 3, -1, -1}, propAt, flatBox(disc, 1.0f), 3));
    lod.materials.push_back(meshwriter::texturedMaterial("ZEPHYR.TGA", 1, 1, 1));
    for (float transparency : {0.5f, 0.6f, 0.8f}) {
        MaterialDefinition see = transparency == 0.5f ? meshwriter::texturedMaterial("", 0.3f, 0.45f, 0.6f)
                                                      : meshwriter::texturedMaterial("", 0.2f, 0.2f, 0.2f);
        see.transparency = transparency;
        see.blendOp = kBlendSrcAlpha;
        lod.materials.push_back(see);
    }
    return lod;
}

ShdDesc zephyrShadow() {
    ShdDesc shd;
    shd.records.push_back({"Fuselage", closedBox({{-0.5f, -3.5f, -0.5f}, {0.5f, 3.0f, 0.6f}})});
    shd.records.push_back({"Wings", closedBox({{-5.0f, -0.8f, -0.35f}, {5.0f, 0.8f, -0.2f}})});
    return shd;
}

// The ground vehicle: hull, turret (turned by the game, and swept by slot 0), gun on the turret.
LodDesc warden() {
    LodDesc lod;
    const float turretAt[3] = {0, -0.3f, 1.2f}, gunAt[3] = {0, 1.0f, 0.35f};
    lod.nodes.push_back(node("Hull", {0, -1, -1, 1}, kOrigin,
                             flatBoxes({{{-1.5f, -3.0f, 0.3f}, {1.5f, 3.0f, 1.2f}},
                                        {{-1.7f, -3.2f, 0.0f}, {-1.2f, 3.2f, 0.6f}},
                                        {{1.2f, -3.2f, 0.0f}, {1.7f, 3.2f, 0.6f}}})));
    lod.nodes.push_back(
        node("Turret", {0, 0, -1, 2}, turretAt, flatBox({{-1.0f, -1.2f, 0.0f}, {1.0f, 1.0f, 0.7f}})));
    lod.nodes.push_back(
        node("Gun", {0, 1, -1, -1}, gunAt, flatBox({{-0.1f, 0.0f, -0.1f}, {0.1f, 3.0f, 0.1f}})));
    lod.materials.push_back(meshwriter::texturedMaterial("WARDEN.TGA", 1, 1, 1));
    TrackDesc sweep;
    sweep.node = 1;
    sweep.kindBits = kTrackRotation;
    sweep.rotations = turn(6.2831853f, 2);
    lod.sequences = {{0, {sweep}}};
    return lod;
}

ShdDesc wardenShadow() {
    ShdDesc shd;
    shd.records.push_back({"Hull", closedBox({{-1.7f, -3.2f, 0.0f}, {1.7f, 3.2f, 1.2f}})});
    shd.records.push_back({"Turret", closedBox({{-1.0f, -1.2f, 0.0f}, {1.0f, 1.0f, 0.7f}})});
    return shd;
}

// The control tower: a shaft and a glazed cab on top.
LodDesc tower() {
    LodDesc lod;
    const float cabAt[3] = {0, 0, 12.0f};
    lod.nodes.push_back(
        node("Shaft", {0, -1, -1, 1}, kOrigin, flatBox({{-2.0f, -2.0f, 0.0f}, {2.0f, 2.0f, 12.0f}})));
    lod.nodes.push_back(
        node("Cab", {0, 0, -1, -1}, cabAt, flatBox({{-3.0f, -3.0f, 0.0f}, {3.0f, 3.0f, 3.0f}}), 0));
    lod.materials.push_back(meshwriter::texturedMaterial("TOWER.TGA", 1, 1, 1));
    return lod;
}

ShdDesc towerShadow() {
    ShdDesc shd;
    shd.records.push_back({"Shaft", closedBox({{-2.0f, -2.0f, 0.0f}, {2.0f, 2.0f, 12.0f}})});
    shd.records.push_back({"Cab", closedBox({{-3.0f, -3.0f, 0.0f}, {3.0f, 3.0f, 3.0f}})});
    return shd;
}

// The patrol boat: hull, bridge, mast and a deck gun; the second level is the hull and bridge.
LodDesc cutter(int level) {
    LodDesc lod;
    const float bridgeAt[3] = {0, -2.0f, 2.0f}, mastAt[3] = {0, -2.5f, 5.0f}, gunAt[3] = {0, 7.0f, 2.0f};
    const Box hull{{-2.5f, -12.0f, -1.0f}, {2.5f, 12.0f, 2.0f}};
    const Box bow{{-1.5f, 12.0f, -0.5f}, {1.5f, 15.0f, 2.0f}};
    lod.nodes.push_back(node("Hull", {0, -1, -1, 1}, kOrigin, flatBoxes({hull, bow})));
    lod.nodes.push_back(node("Bridge", {0, 0, static_cast<int16_t>(level == 0 ? 2 : -1), -1}, bridgeAt,
                             flatBox({{-2.0f, -3.0f, 0.0f}, {2.0f, 1.5f, 3.0f}})));
    if (level == 0) {
        lod.nodes.push_back(
            node("Mast", {0, 0, 3, -1}, mastAt, flatBox({{-0.15f, -0.15f, 0.0f}, {0.15f, 0.15f, 5.0f}})));
        lod.nodes.push_back(node("DeckGun", {0, 0, -1, -1}, gunAt,
                                 flatBoxes({{{-0.8f, -0.8f, 0.0f}, {0.8f, 0.8f, 0.8f}},
                                            {{-0.1f, 0.0f, 0.3f}, {0.1f, 3.0f, 0.5f}}})));
        lod.materials.push_back(meshwriter::texturedMaterial("CUTTER.TGA", 1, 1, 1));
    }
    return lod;
}

// The head-up display's direction cone: a small bright cone pointing along +y, one level without a
// definition file (the display loads "Models\HudCone", which reads Models/HudCone.LOD).
LodDesc hudCone() {
    LodDesc lod;
    lod.nodes.push_back(node("Cone", {0, -1, -1, -1}, kOrigin, flatCone(0.012f, 0.045f, 8)));
    MaterialDefinition bright = meshwriter::texturedMaterial("", 1.0f, 0.35f, 0.25f);
    for (int k = 0; k < 3; ++k) bright.emissive[k] = bright.diffuse[k];
    lod.materials.push_back(bright);
    return lod;
}

// A display face towards the eye (-y), square, of the half size: the picture's top left corner (u,
// v = 0) at its top left as the eye sees it.
meshwriter::MeshDesc displayFace(float half) {
    meshwriter::MeshDesc mesh;
    mesh.format = 1;
    // Position, normal, texture pair: bottom left, bottom right, top right, top left.
    mesh.vertices = {-half, 0, -half, 0, -1, 0, 0, 1, half,  0, -half, 0, -1, 0, 1, 1,
                     half,  0, half,  0, -1, 0, 1, 0, -half, 0, half,  0, -1, 0, 0, 0};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

// The moving map's face towards the eye, square, of the half size: its texture pairs span the middle of
// the map picture, 0.5 - span .. 0.5 + span each way (north up), which the cockpit moves by the
// aircraft's place on the terrain, so the aircraft stays at the face's centre.
meshwriter::MeshDesc mapFace(float half, float span) {
    meshwriter::MeshDesc mesh = displayFace(half);
    for (size_t v = 0; v < 4; ++v) {
        float* uv = &mesh.vertices[v * 8 + 6];
        uv[0] = 0.5f + (uv[0] < 0.5f ? -span : span);
        uv[1] = 0.5f + (uv[1] < 0.5f ? -span : span);
    }
    return mesh;
}

// The Swift's front cockpit (`Cockpit/SwiftPit.LOD`, loaded by the aircraft's cockpit data, origin at
// the eye, y forward, z up): the instrument panel below the view with eight dials in two rows (faces
// towards the eye), their needles and hands (turned about their y axis), the altimeter's four counter
// drums, two warning lamps, the angle-of-attack lamps, the side rails with the throttle lever, the
// stick between the knees, the compass on the coaming, the canopy bow, and the radar scope and the
// warning receiver's display either side of the dials, and the moving map between the dials' middle
// columns. Every part is a child of the panel; the node
// names are the cockpit data file's.
LodDesc swiftCockpit() {
    struct Part {
        const char* name;
        float at[3];
        Box box;
        int material;
    };
    const Box needle{{-0.0015f, -0.003f, 0.0f}, {0.0015f, 0.0f, 0.017f}};
    const Box hand{{-0.002f, -0.003f, 0.0f}, {0.002f, 0.0f, 0.012f}};
    const Box dial{{-0.019f, -0.002f, -0.019f}, {0.019f, 0.0f, 0.019f}};
    const Box drum{{-0.003f, -0.004f, -0.0036f}, {0.003f, 0.004f, 0.0036f}};
    const Box lamp{{-0.009f, -0.004f, -0.006f}, {0.009f, 0.0f, 0.006f}};
    const float row1 = -0.088f, row2 = -0.131f, lamps = -0.157f, face = 0.498f, front = 0.495f;
    const std::vector<Part> parts = {
        {"Rails", {0, 0, 0}, {{-0.5f, -0.3f, -0.6f}, {-0.45f, 0.55f, -0.08f}}, 0},
        {"RailRight", {0, 0, 0}, {{0.45f, -0.3f, -0.6f}, {0.5f, 0.55f, -0.08f}}, 0},
        {"Coaming", {0, 0, 0}, {{-0.5f, 0.45f, -0.06f}, {0.5f, 0.53f, -0.045f}}, 0},
        {"CanopyBowLeft", {0, 0, 0}, {{-0.5f, 0.6f, -0.06f}, {-0.46f, 0.64f, 0.4f}}, 0},
        {"CanopyBowRight", {0, 0, 0}, {{0.46f, 0.6f, -0.06f}, {0.5f, 0.64f, 0.4f}}, 0},
        {"DialAirspeed", {-0.126f, face, row1}, dial, 1},
        {"DialAttitude", {-0.042f, face, row1}, dial, 1},
        {"DialAltimeter", {0.042f, face, row1}, dial, 1},
        {"DialHeading", {0.126f, face, row1}, dial, 1},
        {"DialG", {-0.126f, face, row2}, dial, 1},
        {"DialClimb", {-0.042f, face, row2}, dial, 1},
        {"DialRpm", {0.042f, face, row2}, dial, 1},
        {"DialClock", {0.126f, face, row2}, dial, 1},
        {"AirspeedNeedle", {-0.126f, front, row1}, needle, 2},
        {"AttitudeBall", {-0.042f, front, row1}, {{-0.018f, -0.003f, -0.002f}, {0.018f, 0.0f, 0.002f}}, 2},
        {"AltimeterNeedle", {0.042f, front, row1}, needle, 2},
        {"HeadingCard", {0.126f, front, row1}, needle, 4},
        {"GNeedle", {-0.126f, front, row2}, needle, 2},
        {"ClimbNeedle", {-0.042f, front, row2}, needle, 2},
        {"RpmNeedle", {0.042f, front, row2}, needle, 2},
        {"ClockHourHand", {0.126f, front, row2}, hand, 2},
        {"ClockMinuteHand", {0.126f, front - 0.001f, row2}, needle, 2},
        {"ClockSecondHand",
         {0.126f, front - 0.002f, row2},
         {{-0.0006f, -0.002f, 0.0f}, {0.0006f, 0.0f, 0.018f}},
         4},
        {"AltitudeDrum1", {0.053f, front, row1 - 0.012f}, drum, 2},
        {"AltitudeDrum2", {0.046f, front, row1 - 0.012f}, drum, 2},
        {"AltitudeDrum3", {0.039f, front, row1 - 0.012f}, drum, 2},
        {"AltitudeDrum4", {0.032f, front, row1 - 0.012f}, drum, 2},
        {"LowAltLamp", {-0.12f, face, lamps}, lamp, 3},
        {"FireLamp", {-0.078f, face, lamps}, lamp, 3},
        {"AoaLamps", {-0.036f, face, lamps}, lamp, 4},
        {"RoundsTape", {0.036f, face, lamps}, lamp, 1},
        {"FuelTape", {0.078f, face, lamps}, lamp, 1},
        {"ArmSwitch", {0.12f, face, lamps}, {{-0.003f, -0.012f, -0.003f}, {0.003f, 0.0f, 0.003f}}, 2},
        {"CompassBall", {0.18f, 0.45f, -0.045f}, {{-0.01f, -0.01f, 0.0f}, {0.01f, 0.01f, 0.016f}}, 2},
        {"ThrottleLever", {-0.44f, 0.15f, -0.3f}, {{-0.015f, -0.015f, 0.0f}, {0.015f, 0.015f, 0.1f}}, 1},
        {"FlapLever", {-0.44f, 0.3f, -0.3f}, {{-0.008f, -0.008f, 0.0f}, {0.008f, 0.008f, 0.06f}}, 4},
        {"Stick", {0.0f, 0.25f, -0.7f}, {{-0.018f, -0.018f, 0.0f}, {0.018f, 0.018f, 0.32f}}, 1},
        {"Pedals", {0.0f, 0.9f, -0.9f}, {{-0.2f, -0.02f, -0.05f}, {0.2f, 0.0f, 0.05f}}, 0},
    };
    LodDesc lod;
    const int count = static_cast<int>(parts.size());
    lod.nodes.push_back(
        node("Panel", {0, -1, -1, 1}, kOrigin, flatBox({{-0.45f, 0.5f, -0.45f}, {0.45f, 0.55f, -0.06f}})));
    for (int i = 0; i < count; ++i) {
        const Part& p = parts[static_cast<size_t>(i)];
        const int16_t next = static_cast<int16_t>(i + 2);  // the last part's is the radar scope
        lod.nodes.push_back(node(p.name, {0, 0, next, -1}, p.at, flatBox(p.box, 1.0f), p.material));
    }
    // The two displays either side of the dials, each a face of its own material that the cockpit
    // gives the avionics' picture: the radar scope on the right, the warning receiver on the left.
    const float scopeAt[3] = {0.188f, 0.497f, -0.11f}, rwrAt[3] = {-0.188f, 0.497f, -0.11f};
    lod.nodes.push_back(
        node("RadarScope", {0, 0, static_cast<int16_t>(count + 2), -1}, scopeAt, displayFace(0.038f), 5));
    lod.nodes.push_back(
        node("RwrScope", {0, 0, static_cast<int16_t>(count + 3), -1}, rwrAt, displayFace(0.038f), 6));
    // The moving map: the terrain's first map, about 4.5 km of the island across the face.
    const float mapAt[3] = {0.0f, 0.497f, -0.11f};
    lod.nodes.push_back(node("MapFace", {0, 0, -1, -1}, mapAt, mapFace(0.02f, 0.07f), 7));
    auto lit = [](float r, float g, float b, float glow) {
        MaterialDefinition m = meshwriter::texturedMaterial("", r, g, b);
        for (int k = 0; k < 3; ++k) m.emissive[k] = m.diffuse[k] * glow;
        return m;
    };
    lod.materials = {lit(0.2f, 0.21f, 0.24f, 0.3f),  lit(0.04f, 0.04f, 0.05f, 0.0f),
                     lit(0.95f, 0.95f, 0.9f, 1.0f),  lit(1.0f, 0.15f, 0.1f, 1.0f),
                     lit(1.0f, 0.75f, 0.2f, 1.0f),   lit(0.02f, 0.12f, 0.05f, 0.5f),
                     lit(0.03f, 0.08f, 0.04f, 0.5f), lit(0.05f, 0.05f, 0.06f, 0.0f)};
    // The map picture filtered: the cockpit gives the face the map's texture.
    lod.materials[7].stages[0].flags = kStageFilterEnabled;
    return lod;
}

struct FileJob {
    std::string name;
    std::function<bool(const std::string& path, std::string& error)> write;
};

FileJob mesh(const std::string& name, std::function<std::vector<uint8_t>()> bytes) {
    return {name, [bytes](const std::string& path, std::string& error) {
                if (meshwriter::saveFile(path, bytes())) return true;
                error = path + ": cannot write";
                return false;
            }};
}

FileJob picture(const std::string& name, std::function<Image*()> make) {
    return {name, [make](const std::string& path, std::string& error) {
                return art::writeArtImage(make(), path, error);
            }};
}

std::vector<FileJob> jobs() {
    std::vector<FileJob> list = {
        mesh("Models/Swift/SWIFT1.LOD", [] { return meshwriter::writeLod(swift(0)); }),
        mesh("Models/Swift/SWIFT2.LOD", [] { return meshwriter::writeLod(swift(1)); }),
        mesh("Models/Swift/SWIFT3.LOD", [] { return meshwriter::writeLod(swift(2)); }),
        mesh("Models/Swift/SWIFT.SHD", [] { return meshwriter::writeShd(swiftShadow()); }),
        picture("Models/Swift/SWIFT.TGA", [] { return makeModelSkin(SkinKind::kAircraft, kTextureSize); }),
        picture("Models/Swift/SWIFT_DMG.TGA", [] { return makeDamageOverlay(kTextureSize, false); }),
        picture("Models/Swift/SWIFT_DST.TGA", [] { return makeDamageOverlay(kTextureSize, true); }),
        picture("Models/Swift/Navy/SWIFT.TGA",
                [] { return makeModelSkin(SkinKind::kAircraftNavy, kTextureSize); }),
        mesh("Models/Tern/TERN1.LOD", [] { return meshwriter::writeLod(swift(0, "TERN.TGA")); }),
        mesh("Models/Tern/TERN2.LOD", [] { return meshwriter::writeLod(swift(1, "TERN.TGA")); }),
        mesh("Models/Tern/TERN3.LOD", [] { return meshwriter::writeLod(swift(2, "TERN.TGA")); }),
        mesh("Models/Tern/TERN.SHD", [] { return meshwriter::writeShd(swiftShadow()); }),
        picture("Models/Tern/TERN.TGA", [] { return makeModelSkin(SkinKind::kAircraftNavy, kTextureSize); }),
        mesh("Models/Wren/WREN1.LOD", [] { return meshwriter::writeLod(swift(0, "WREN.TGA", true)); }),
        mesh("Models/Wren/WREN2.LOD", [] { return meshwriter::writeLod(swift(1, "WREN.TGA", true)); }),
        mesh("Models/Wren/WREN3.LOD", [] { return meshwriter::writeLod(swift(2, "WREN.TGA", true)); }),
        mesh("Models/Wren/WREN.SHD", [] { return meshwriter::writeShd(swiftShadow()); }),
        picture("Models/Wren/WREN.TGA", [] { return makeModelSkin(SkinKind::kAircraftNavy, kTextureSize); }),
        mesh("Models/Teal/TEAL1.LOD", [] { return meshwriter::writeLod(swift(0, "TEAL.TGA")); }),
        mesh("Models/Teal/TEAL2.LOD", [] { return meshwriter::writeLod(swift(1, "TEAL.TGA")); }),
        mesh("Models/Teal/TEAL3.LOD", [] { return meshwriter::writeLod(swift(2, "TEAL.TGA")); }),
        mesh("Models/Teal/TEAL.SHD", [] { return meshwriter::writeShd(swiftShadow()); }),
        picture("Models/Teal/TEAL.TGA", [] { return makeModelSkin(SkinKind::kAircraft, kTextureSize); }),
        mesh("Models/Vireo/VIREO1.LOD", [] { return meshwriter::writeLod(swift(0, "VIREO.TGA")); }),
        mesh("Models/Vireo/VIREO2.LOD", [] { return meshwriter::writeLod(swift(1, "VIREO.TGA")); }),
        mesh("Models/Vireo/VIREO3.LOD", [] { return meshwriter::writeLod(swift(2, "VIREO.TGA")); }),
        mesh("Models/Vireo/VIREO.SHD", [] { return meshwriter::writeShd(swiftShadow()); }),
        picture("Models/Vireo/VIREO.TGA", [] { return makeModelSkin(SkinKind::kAircraft, kTextureSize); }),
        mesh("Models/Pilot/PILOT.LOD", [] { return meshwriter::writeLod(pilotFigure()); }),
        mesh("Models/Zephyr/ZEPHYR.LOD", [] { return meshwriter::writeLod(zephyr()); }),
        mesh("Models/Zephyr/ZEPHYR.SHD", [] { return meshwriter::writeShd(zephyrShadow()); }),
        picture("Models/Zephyr/ZEPHYR.TGA", [] { return makeModelSkin(SkinKind::kAircraft, kTextureSize); }),
        mesh("Models/Warden/WARDEN.LOD", [] { return meshwriter::writeLod(warden()); }),
        mesh("Models/Warden/WARDEN.SHD", [] { return meshwriter::writeShd(wardenShadow()); }),
        picture("Models/Warden/WARDEN.TGA", [] { return makeModelSkin(SkinKind::kVehicle, kTextureSize); }),
        mesh("Models/Tower/TOWER.LOD", [] { return meshwriter::writeLod(tower()); }),
        mesh("Models/Tower/TOWER.SHD", [] { return meshwriter::writeShd(towerShadow()); }),
        picture("Models/Tower/TOWER.TGA", [] { return makeModelSkin(SkinKind::kBuilding, kTextureSize); }),
        mesh("Models/Cutter/CUTTER1.LOD", [] { return meshwriter::writeLod(cutter(0)); }),
        mesh("Models/Cutter/CUTTER2.LOD", [] { return meshwriter::writeLod(cutter(1)); }),
        picture("Models/Cutter/CUTTER.TGA", [] { return makeModelSkin(SkinKind::kShip, kTextureSize); }),
        mesh("Models/HudCone.LOD", [] { return meshwriter::writeLod(hudCone()); }),
        mesh("Models/Swift/Cockpit/SwiftPit.LOD", [] { return meshwriter::writeLod(swiftCockpit()); }),
        picture("Models/Swift/Cockpit/SightRing.tga",
                [] { return makeSightImage(SightImage::kRing, kTextureSize); }),
        picture("Models/Swift/Cockpit/SightPipper.tga",
                [] { return makeSightImage(SightImage::kPipper, kTextureSize); }),
        picture("Models/Swift/Cockpit/SightTabs.tga",
                [] { return makeSightImage(SightImage::kRollTabs, kTextureSize); }),
        picture("Models/Swift/Cockpit/SightRangeBar.tga",
                [] { return makeSightImage(SightImage::kRangeBar, kTextureSize); }),
    };
    // The airfield models the sample airfields name by runway heading ([DRMModel]): one layout, in
    // the theatre's folder, where the theatre loads its models.
    for (const char* heading : {"02", "09", "20", "27"}) {
        const std::string folder = std::string("Terrain/Selkie/Field") + heading + "/FIELD" + heading;
        list.push_back(mesh(folder + ".LOD", [] { return meshwriter::writeLod(airfieldLayout()); }));
        list.push_back(picture(folder.substr(0, folder.rfind('/') + 1) + "FIELD.TGA",
                               [] { return makeModelSkin(SkinKind::kBuilding, kTextureSize); }));
    }
    // The theatre's ground targets and the ground units.
    for (std::vector<ModelFile> models : {theatreModels(), groundUnitModels(), wreckModels()})
        for (ModelFile& m : models)
            list.push_back(mesh(m.path, [lod = std::move(m.lod)] { return meshwriter::writeLod(lod); }));
    // The craters' earth and the hulk's charred metal, beside their models.
    list.push_back(picture("Models/Craters/CRATER.TGA",
                           [] { return makeRemainsTexture(RemainsKind::kCrater, kTextureSize); }));
    list.push_back(picture("Models/Craters/HULK.TGA",
                           [] { return makeRemainsTexture(RemainsKind::kHulk, kTextureSize); }));
    // The decal markings: the plain mark and one per squadron number 1 to 4, in the models' folder
    // (the engine's data path while instances get their decal textures).
    list.push_back(picture("Models/ROUNDEL.TGA", [] { return makeRoundel(kTextureSize, 0); }));
    for (int i = 1; i <= 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Models/ROUNDEL%03d.TGA", i);
        list.push_back(picture(name, [i] { return makeRoundel(kTextureSize, i); }));
    }
    return list;
}

}  // namespace

LodDesc swiftLevel0() { return swift(0); }

LodDesc gridModel(int triangles) {
    const int columns = 100, rows = (triangles + 2 * columns - 1) / (2 * columns);
    LodDesc lod;
    lod.nodes.push_back(node("Grid", {0, -1, -1, -1}, kOrigin, waveGrid(columns, rows, 50.0f)));
    lod.materials.push_back(meshwriter::texturedMaterial("GRID.TGA", 1, 1, 1));
    return lod;
}

ShdDesc gridShadow(int triangles) {
    const int columns = 100, rows = (triangles + 2 * columns - 1) / (2 * columns);
    ShdDesc shd;
    shd.records.push_back({"Grid", waveGrid(columns, rows, 50.0f)});
    return shd;
}

std::vector<std::string> sampleModelFileNames() {
    std::vector<std::string> names;
    for (const FileJob& job : jobs()) names.push_back(job.name);
    return names;
}

bool writeSampleModels(const std::string& gameFolder, std::string& error) {
    for (const FileJob& job : jobs()) {
        const std::string path = gameFolder + "/" + job.name;
        const size_t slash = path.find_last_of('/');
        std::error_code ignored;
        std::filesystem::create_directories(path.substr(0, slash), ignored);
        if (!job.write(path, error)) return false;
    }
    return true;
}

}  // namespace modelgen
