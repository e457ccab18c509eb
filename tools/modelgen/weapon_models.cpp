/*
 * Builds plain weapon models from weapon records, using only boxes and eight-sided cones.
 * weaponModels walks the records, weaponModel picks a builder by weapon class, and the builder
 * divides the record's length and diameter into parts for assemble. That turns the list into a
 * node tree under the first part and adds the shared set of materials. Each builder puts its main
 * part first and at the origin, so the other parts' positions are also model coordinates. Lengths
 * under 0.2 and diameters under 0.02 are raised to those values, so a record of zeros still gets a
 * visible shape.
 */
#include "tools/modelgen/weapon_models.h"

#include <string>
#include <utility>

#include "support/interfaces/weapon_types.h"
#include "tools/modelgen/shapes.h"

namespace modelgen {

using meshwriter::LodDesc;
using meshwriter::NodeDesc;

namespace {

// The values index the materials assemble adds in this same order, so both lists must change
// together.
enum Material { kBody, kFins, kNose, kTubes };

// A part of the model: a child of the first node (or the first node itself), chained as siblings.
struct Part {
    std::string name;
    float at[3];
    meshwriter::MeshDesc mesh;
    Material material;
    bool backwards = false;  // turned half round about z: a cone pointing along -y
};

// The order of the parts decides the tree: part 0 is the root and the others are its children,
// linked by index into lod.nodes. With four parts, node 0 has node 1 as first child, nodes 1 and 2
// have 2 and 3 as next sibling, and node 3 ends the chain with -1.
LodDesc assemble(std::vector<Part> parts, const float body[3], const float fins[3], const float nose[3]) {
    LodDesc lod;
    const int count = static_cast<int>(parts.size());
    for (int i = 0; i < count; ++i) {
        Part& p = parts[static_cast<size_t>(i)];
        NodeDesc n;
        n.name = p.name;
        const int16_t next = static_cast<int16_t>(i > 0 && i + 1 < count ? i + 1 : -1);
        n.links = i == 0 ? HierarchyRecord{0, -1, -1, static_cast<int16_t>(count > 1 ? 1 : -1)}
                         : HierarchyRecord{0, 0, next, -1};
        n.material = p.material;
        for (int k = 0; k < 3; ++k) n.position[k] = p.at[k];
        if (p.backwards) {
            // A half turn rather than a mirror image: x and y both change sign, so the faces keep
            // their winding.
            const float half[9] = {-1, 0, 0, 0, -1, 0, 0, 0, 1};
            for (int k = 0; k < 9; ++k) n.rows[k] = half[k];
        }
        n.mesh = std::move(p.mesh);
        lod.nodes.push_back(std::move(n));
    }
    lod.materials = {meshwriter::texturedMaterial("", body[0], body[1], body[2]),
                     meshwriter::texturedMaterial("", fins[0], fins[1], fins[2]),
                     meshwriter::texturedMaterial("", nose[0], nose[1], nose[2]),
                     meshwriter::texturedMaterial("", 0.05f, 0.05f, 0.05f)};
    return lod;
}

// A cross of four fins of the span (tip to tip) over the chord, its trailing edge at y.
std::vector<Box> finCross(float y, float chord, float span, float thickness) {
    const float s = span * 0.5f, t = thickness * 0.5f;
    return {{{-s, y, -t}, {s, y + chord, t}}, {{-t, y, -s}, {t, y + chord, s}}};
}

// The nose is five radii long but at most 0.3 of the length, so a short, thick missile keeps a
// body. With length 3 and diameter 0.2 the nose takes 0.5, the body runs from -1.5 to 1, the fins
// from -1.5 to -1.14 and the canards from 0.64 to 0.82. Any seeker type but 0 counts as guided,
// which also changes the colours.
LodDesc missileModel(const WeaponRecord& r) {
    const float length = r.length > 0.2f ? r.length : 0.2f;
    const float radius = (r.diameter > 0.02f ? r.diameter : 0.02f) * 0.5f;
    const float half = length * 0.5f;
    const float nose = radius * 5.0f < length * 0.3f ? radius * 5.0f : length * 0.3f;
    const float bodyTop = half - nose;
    const bool guided = r.guided.seeker.seekerType != 0;
    std::vector<Part> parts;
    parts.push_back(
        {"Body", {0, 0, 0}, flatBox({{-radius, -half, -radius}, {radius, bodyTop, radius}}, 1.0f), kBody});
    parts.push_back({"Nose", {0, bodyTop, 0}, flatCone(radius, nose, 8), kNose});
    parts.push_back(
        {"Fins", {0, 0, 0}, flatBoxes(finCross(-half, length * 0.12f, radius * 6.0f, 0.01f), 1.0f), kFins});
    if (guided)
        parts.push_back(
            {"Canards",
             {0, 0, 0},
             flatBoxes(finCross(bodyTop - length * 0.12f, length * 0.06f, radius * 4.0f, 0.01f), 1.0f),
             kFins});
    const float white[3] = {0.9f, 0.9f, 0.88f}, olive[3] = {0.4f, 0.42f, 0.3f};
    const float dark[3] = {0.25f, 0.25f, 0.27f}, seeker[3] = {0.15f, 0.15f, 0.2f};
    return assemble(std::move(parts), guided ? white : olive, dark, guided ? seeker : dark);
}

// The cones take 0.2 and 0.25 of the length and the body the rest: a length of 2 gives a body from
// -0.5 to 0.6 and fins from -1 to -0.6, around the tail cone.
LodDesc bombModel(const WeaponRecord& r) {
    const float length = r.length > 0.2f ? r.length : 0.2f;
    const float radius = (r.diameter > 0.02f ? r.diameter : 0.02f) * 0.5f;
    const float half = length * 0.5f, nose = length * 0.2f, tail = length * 0.25f;
    std::vector<Part> parts;
    parts.push_back({"Body",
                     {0, 0, 0},
                     flatBox({{-radius, -half + tail, -radius}, {radius, half - nose, radius}}, 1.0f),
                     kBody});
    parts.push_back({"Nose", {0, half - nose, 0}, flatCone(radius, nose, 8), kBody});
    parts.push_back({"Tail", {0, -half + tail, 0}, flatCone(radius, tail, 8), kBody, true});
    parts.push_back(
        {"Fins", {0, 0, 0}, flatBoxes(finCross(-half, tail * 0.8f, radius * 3.0f, 0.01f), 1.0f), kFins});
    const float olive[3] = {0.33f, 0.36f, 0.24f}, dark[3] = {0.25f, 0.27f, 0.2f};
    return assemble(std::move(parts), olive, dark, olive);
}

LodDesc tankModel(const WeaponRecord& r) {
    const float length = r.length > 0.2f ? r.length : 0.2f;
    const float radius = (r.diameter > 0.02f ? r.diameter : 0.02f) * 0.5f;
    const float half = length * 0.5f, end = length * 0.25f;
    std::vector<Part> parts;
    parts.push_back({"Body",
                     {0, 0, 0},
                     flatBox({{-radius, -half + end, -radius}, {radius, half - end, radius}}, 1.0f),
                     kBody});
    parts.push_back({"Nose", {0, half - end, 0}, flatCone(radius, end, 8), kBody});
    parts.push_back({"Tail", {0, -half + end, 0}, flatCone(radius, end, 8), kBody, true});
    // A single fin on the +z side; it starts at half the radius, so its root is sunk into the tail
    // cone where that is widest.
    parts.push_back(
        {"Fin",
         {0, 0, 0},
         flatBox({{-0.01f, -half + end * 0.2f, radius * 0.5f}, {0.01f, -half + end, radius * 1.6f}}, 1.0f),
         kFins});
    const float silver[3] = {0.72f, 0.74f, 0.76f}, dark[3] = {0.4f, 0.42f, 0.45f};
    return assemble(std::move(parts), silver, dark, silver);
}

// A pod of rockets: the body with the tubes' dark ends inside its front and rear faces, and the two
// covers over them, which the aircraft hides when the first rocket leaves.
LodDesc podModel(const WeaponRecord& r) {
    const WeaponDispenser& d = r.dispenser;
    const float length = r.length > 0.2f ? r.length : 0.2f;
    const float radius = (r.diameter > 0.02f ? r.diameter : 0.02f) * 0.5f;
    // The covers' depths come off the body, so the pod with both covers on has the record's
    // length: 2 leaves a body from -0.9 to 0.76.
    const float half = length * 0.5f, inner = radius * 0.8f, front = length * 0.12f, rear = length * 0.05f;
    const float bodyFront = half - front, bodyRear = -half + rear;
    std::vector<Part> parts;
    parts.push_back({"Body",
                     {0, 0, 0},
                     flatBox({{-radius, bodyRear, -radius}, {radius, bodyFront, radius}}, 1.0f),
                     kBody});
    // Narrower than the body but 0.005 longer at each end, so the dark faces show instead of
    // coinciding with the body's.
    parts.push_back({"Tubes",
                     {0, 0, 0},
                     flatBox({{-inner, bodyRear - 0.005f, -inner}, {inner, bodyFront + 0.005f, inner}}, 1.0f),
                     kTubes});
    // The covers are nodes of their own so that they can be hidden without the body; a fixed name
    // stands in where the record gives none.
    parts.push_back({d.firstNode[0] != '\0' ? d.firstNode : "FrontCover",
                     {0, bodyFront, 0},
                     flatCone(radius, front, 8),
                     kNose});
    parts.push_back({d.secondNode[0] != '\0' ? d.secondNode : "RearCover",
                     {0, bodyRear, 0},
                     flatCone(radius, rear, 8),
                     kNose,
                     true});
    const float grey[3] = {0.45f, 0.47f, 0.44f}, dark[3] = {0.3f, 0.3f, 0.3f},
                white[3] = {0.92f, 0.92f, 0.9f};
    return assemble(std::move(parts), grey, dark, white);
}

// A rack or a system pod: a plain beam or body of the record's size.
LodDesc plainModel(const WeaponRecord& r) {
    const float length = r.length > 0.2f ? r.length : 0.2f;
    const float radius = (r.diameter > 0.02f ? r.diameter : 0.02f) * 0.5f;
    const float half = length * 0.5f;
    std::vector<Part> parts;
    if (r.weaponClass == kWeaponRack) {
        // The beam sits at the top of the rack's diameter, where the stores hang from it.
        float span = 0.0f;
        // At most six mounts are read. Only the largest x counts and the cross beam is mirrored,
        // so mounts at -0.4 and 0.4 give a beam from -0.45 to 0.45, and no mounts one from -0.05
        // to 0.05.
        for (int i = 0; i < r.rack.mountCount && i < 6; ++i)
            span = r.rack.mountPositions[i][0] > span ? r.rack.mountPositions[i][0] : span;
        parts.push_back({"Beam",
                         {0, 0, 0},
                         flatBoxes({{{-0.06f, -half, radius * 0.4f}, {0.06f, half, radius}},
                                    {{-span - 0.05f, -half * 0.3f, radius * 0.2f},
                                     {span + 0.05f, half * 0.3f, radius * 0.5f}}},
                                   1.0f),
                         kBody});
    } else {
        parts.push_back({"Body",
                         {0, 0, 0},
                         flatBox({{-radius, -half, -radius}, {radius, half - length * 0.1f, radius}}, 1.0f),
                         kBody});
        parts.push_back({"Nose", {0, half - length * 0.1f, 0}, flatCone(radius, length * 0.1f, 8), kBody});
    }
    const float grey[3] = {0.4f, 0.41f, 0.43f};
    return assemble(std::move(parts), grey, grey, grey);
}

}  // namespace

// Racks share the default with every class not listed; plainModel tells them apart.
LodDesc weaponModel(const WeaponRecord& record) {
    switch (record.weaponClass) {
    case kWeaponUnpowered: return bombModel(record);
    case kWeaponMissile: return missileModel(record);
    case kWeaponDispenser: return podModel(record);
    case kWeaponTank: return tankModel(record);
    default: return plainModel(record);
    }
}

// Records without a model name are skipped. Two records sharing a name give two entries with the
// same path, each shaped by its own record.
std::vector<ModelFile> weaponModels(const std::vector<WeaponRecord>& records) {
    std::vector<ModelFile> out;
    for (const WeaponRecord& r : records)
        if (r.modelName[0] != '\0')
            out.push_back({std::string("Objects/Weapons/") + r.modelName + ".LOD", weaponModel(r)});
    return out;
}

}  // namespace modelgen
