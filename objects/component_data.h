// The type-level records of components and systems, read once per object type from its data file
// and shared by every object of the type, with their readers. Owning types extend both records with
// fields of their own after these.
#pragma once

#include <cstdint>

#include "objects/damage_model.h"
#include "support/box.h"
#include "support/pointer_array.h"
#include "support/vector_math.h"

class IniFile;
class ModelObject;

// A model node named in the data: DetachNode[%03d] or RemoveNode[%03d].
struct ComponentNode {
    char* name;     // heap copy
    int32_t index;  // -1 until resolved
};

struct ComponentData {
    int32_t ownIndex = -1;        // the owning type numbers its components; -1 makes no component
    char parentName[64] = {};     // ParentComponentName
    char modelNodeName[64] = {};  // ModelNodeName
    int32_t parentIndex = -1;     // -1 for a root
    int32_t modelNodeIndex = -1;
    Vec3 centre{};  // body frame
    Matrix3 orientation{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float mass = 0.0f;
    float effectSize = 1.0f;          // EffectSize
    int16_t detachWhenDestroyed = 0;  // DetachWhenDestroyed
    int16_t dummy = 0;                // DummyComponent
    Box3 box{};                       // body frame
    float radius = 0.0f;
    float structuralFactor = 1.0f;  // StructuralFactor
    float strength = 0.0f;          // box volume x structural factor x VolumeStructurePoint
    float armor[kArmorSideCount] = {};
    int16_t damageRating = kDamageNone;   // DamageRating
    int16_t fireDamageChance = 40;        // FireDamageChance, percent
    float fireDamageRate = 1.0f / 15.0f;  // 1 / FireDamageBurnTime
    PointerArray systems;                 // SystemData* of the component, filled by the owning type
    PointerArray detachNodes;             // ComponentNode*
    PointerArray removeNodes;             // ComponentNode*
};

struct SystemData {
    int32_t systemType = 0;  // the factory's switch value
    Vec3 centre{};           // body frame
    int16_t extentKnown = 0;
    int16_t hasArmor = 0;
    Box3 box{};
    float radius = 0.0f;
    float structuralFactor = 1.0f;
    float strength = 0.0f;
    float armor[kArmorSideCount] = {};
};

// The section's keys into the record; offset (or null) is the type's reference point, subtracted
// from the centre and the box.
void readComponentData(IniFile& ini, const char* section, ComponentData* record, const Vec3* offset,
                       float defaultArmor);
void readSystemArmor(IniFile& ini, const char* section, SystemData* record, const Vec3* offset,
                     float defaultArmor);
// The box and centre of the model node, when the data gave no extent.
void systemExtentFromNode(SystemData* record, ModelObject* model, int node, const Vec3* offset);
// The node indices of the detach and remove entries in the loaded model.
void resolveComponentNodes(ComponentData* record, int modelIndex);
// Frees the node entries and both node arrays.
void releaseComponentList(ComponentData* record);
