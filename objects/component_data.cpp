/*
 * Fills the shared component and system records from sections of a data file and derives from each
 * box the strength and radius that the damage rules use. Component names are read first; node
 * indices follow in a separate pass, once a model is loaded. A system without an extent in the
 * data can take its box from a model node instead, and its extentKnown flag decides which of the
 * two paths fills it. The node entries are heap objects owned by their record until
 * releaseComponentList frees them.
 */
#include "objects/component_data.h"

#include <cmath>
#include <cstdio>

#include "objects/module_state.h"
#include "support/ini_file.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/module_new.h"
#include "support/strings.h"

namespace {

// Serves both as the value for a missing key and as the replacement for an unusable one.
constexpr float kDefaultBurnTime = 15.0f;

// The box from the two extent keys in either order, the centre its middle, both less the offset.
void readExtent(IniFile& ini, const char* section, Box3& box, Vec3& centre, const Vec3* offset) {
    const Vec3 a = ini.iniGetVec3(section, "MaxExtentPosition");
    const Vec3 b = ini.iniGetVec3(section, "MinExtentPosition");
    box.maximum = Vec3{mathMax(a.x, b.x), mathMax(a.y, b.y), mathMax(a.z, b.z)};
    box.minimum = Vec3{mathMin(a.x, b.x), mathMin(a.y, b.y), mathMin(a.z, b.z)};
    centre = Vec3{0.5f * (box.maximum.x + box.minimum.x), 0.5f * (box.maximum.y + box.minimum.y),
                  0.5f * (box.maximum.z + box.minimum.z)};
    // Centre and box shift together, so the size, and with it strength and radius, does not depend
    // on the reference point.
    if (offset != nullptr) {
        vecSubtract(centre, centre, *offset);
        vecSubtract(box.maximum, box.maximum, *offset);
        vecSubtract(box.minimum, box.minimum, *offset);
    }
}

// Strength grows with volume and the radius is half the diagonal. A box of 2 x 1 x 2 with factor
// 1.5 gives 6 times volumeStructurePoint and a radius of 1.5.
void sizeAndStrength(const Box3& box, float factor, float& strength, float& radius) {
    Vec3 size;
    vecSubtract(size, box.maximum, box.minimum);
    strength = size.x * size.y * size.z * factor * objectModuleState().settings.volumeStructurePoint;
    radius = 0.5f * vecLength(size);
}

// The pattern must hold exactly one integer conversion. Numbering starts at 1 and stops at the
// first missing key, so entries after a gap are not read.
void readNodes(IniFile& ini, const char* section, const char* pattern, PointerArray& nodes) {
    for (int i = 1;; ++i) {
        char key[32];
        snprintf(key, sizeof key, pattern, i);
        if (!ini.iniKeyExists(section, key)) break;
        char* name = ini.iniGetStringDup(section, key);
        // A key that exists but yields no string is passed over without ending the list.
        if (name == nullptr) continue;
        ComponentNode* node = modNew<ComponentNode>(ComponentNode{name, -1});
        // Until the push succeeds, the name and the node belong to this function, so a failure on
        // either step must release both.
        if (node == nullptr || !nodes.arrPush(node)) {
            strFree(&name);
            modDelete(node);
        }
    }
}

void freeNodes(PointerArray& nodes) {
    for (int32_t i = 0; i < nodes.count(); ++i) {
        auto* node = static_cast<ComponentNode*>(nodes.item(i));
        if (node == nullptr) continue;
        // The node holds the pointer to its name, so the name has to go first.
        strFree(&node->name);
        modDelete(node);
    }
    nodes.arrClear();
}

void resolveNodes(GfxInterface* gfx, int modelIndex, PointerArray& nodes) {
    for (int32_t i = 0; i < nodes.count(); ++i) {
        auto* node = static_cast<ComponentNode*>(nodes.item(i));
        // The index belongs to this one model; resolving against another model overwrites it.
        if (node != nullptr) node->index = gfx->gfxFindModelNode(modelIndex, node->name);
    }
}

}  // namespace

void readComponentData(IniFile& ini, const char* section, ComponentData* r, const Vec3* offset,
                       float defaultArmor) {
    r->ownIndex = -1;
    ini.iniGetString(section, "ParentComponentName", "", r->parentName, sizeof r->parentName);
    ini.iniGetString(section, "ModelNodeName", "", r->modelNodeName, sizeof r->modelNodeName);
    r->parentIndex = -1;
    r->modelNodeIndex = -1;
    r->mass = 0.0f;
    r->orientation = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    r->structuralFactor = ini.iniGetFloat(section, "StructuralFactor", 1.0f);
    for (float& a : r->armor) a = defaultArmor;
    if (ini.iniGetBool(section, "HasArmor", 0)) readArmorSides(ini, section, r->armor);
    r->damageRating = static_cast<int16_t>(readDamageState(ini, section, "DamageRating"));
    // Clamped before the narrowing cast, so that 40000 is stored as 32767 instead of wrapping to a
    // negative chance. It is not limited to 0..100.
    r->fireDamageChance = static_cast<int16_t>(
        mathClamp(-32768.0f, 32767.0f, static_cast<float>(ini.iniGetInt(section, "FireDamageChance", 40))));
    // The rate is per second of burning: a time that is not a positive number would give an infinite
    // or negative rate, so the default time serves.
    float burnTime = ini.iniGetFloat(section, "FireDamageBurnTime", kDefaultBurnTime);
    // The negated comparison also catches NaN, for which every ordered comparison is false;
    // infinity needs the second test, as it would give a rate of 0.
    if (!(burnTime > 0.0f) || !std::isfinite(burnTime)) {
        dbgPrint("...%s: FireDamageBurnTime %g is no time, %g s taken!", section, burnTime, kDefaultBurnTime);
        burnTime = kDefaultBurnTime;
    }
    // The default of 15 s gives about 0.067 per second.
    r->fireDamageRate = 1.0f / burnTime;
    r->dummy = ini.iniGetBool(section, "DummyComponent", 0) ? 1 : 0;
    r->detachWhenDestroyed = ini.iniGetBool(section, "DetachWhenDestroyed", 0) ? 1 : 0;
    r->effectSize = ini.iniGetFloat(section, "EffectSize", 1.0f);
    readExtent(ini, section, r->box, r->centre, offset);
    readNodes(ini, section, "DetachNode[%03d]", r->detachNodes);
    readNodes(ini, section, "RemoveNode[%03d]", r->removeNodes);
    // Must come after the structural factor and the extent are read, because it uses both.
    sizeAndStrength(r->box, r->structuralFactor, r->strength, r->radius);
}

void readSystemArmor(IniFile& ini, const char* section, SystemData* r, const Vec3* offset,
                     float defaultArmor) {
    for (float& a : r->armor) a = defaultArmor;
    r->hasArmor = ini.iniGetBool(section, "HasArmor", 0) ? 1 : 0;
    if (r->hasArmor) readArmorSides(ini, section, r->armor);
    // A positive default counts as armour even when the section does not ask for any.
    if (defaultArmor > 0.0f) r->hasArmor = 1;
    // The caller has to set extentKnown and structuralFactor beforehand. Without an extent, only
    // the armour is filled here, and box, strength and radius are left for systemExtentFromNode.
    if (!r->extentKnown) return;
    readExtent(ini, section, r->box, r->centre, offset);
    sizeAndStrength(r->box, r->structuralFactor, r->strength, r->radius);
}

void systemExtentFromNode(SystemData* r, ModelObject* model, int node, const Vec3* offset) {
    // An extent from the data file takes precedence over the model's.
    if (model == nullptr || node == -1 || r->extentKnown) return;
    float b[6];
    model->modelGetNodeBoundingBox(node, b);
    r->box.minimum = Vec3{b[0], b[1], b[2]};
    r->box.maximum = Vec3{b[3], b[4], b[5]};
    double p[3];
    model->modelGetNodeWorldPosition(node, p);
    // The centre is the node's own position, not the middle of the box, so the two can differ
    // here, unlike in readExtent.
    r->centre = Vec3{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
    if (offset != nullptr) {
        vecSubtract(r->centre, r->centre, *offset);
        vecSubtract(r->box.maximum, r->box.maximum, *offset);
        vecSubtract(r->box.minimum, r->box.minimum, *offset);
    }
    sizeAndStrength(r->box, r->structuralFactor, r->strength, r->radius);
    // Marks the extent as filled, so a repeated call returns early and does not subtract the
    // offset again.
    r->extentKnown = 1;
}

void resolveComponentNodes(ComponentData* r, int modelIndex) {
    GfxInterface* gfx = objectModuleState().gfx;
    // Without a model or graphics interface the indices keep their earlier values, -1 for freshly
    // read entries.
    if (modelIndex == -1 || gfx == nullptr) return;
    resolveNodes(gfx, modelIndex, r->detachNodes);
    resolveNodes(gfx, modelIndex, r->removeNodes);
}

// Frees only what readNodes allocated; the systems list and the record itself are left to their
// owner.
void releaseComponentList(ComponentData* r) {
    freeNodes(r->detachNodes);
    freeNodes(r->removeNodes);
}
