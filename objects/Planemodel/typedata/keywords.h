// The keyword tables of the aircraft data files and their readers. Names compare without regard to
// case; lists are names separated by ",", each trimmed.
#pragma once

#include <cstdint>

class IniFile;

// The position of the value in the table; `none` for an empty value or a name not in it.
int32_t keywordIndex(const char* value, const char* const* names, int32_t count, int32_t none);
// Bit n for each listed name that is the n-th of the table; *known (when given) tells whether any
// name was in the table.
uint32_t keywordMask(const char* value, const char* const* names, int32_t count, bool* known = nullptr);

// [MissionData]
uint32_t readRoleMask(IniFile& ini, const char* section, const char* key);
int16_t readAircraftRole(IniFile& ini, const char* section, const char* key);
int16_t readCapability(IniFile& ini, const char* section, const char* key);
int16_t readBaseSize(IniFile& ini, const char* section, const char* key);
// The SystemType of a section: its index, -1 for an empty value or a name not in the table.
int32_t readSystemType(IniFile& ini, const char* section, const char* key);
// DeploymentMethod, StationType: 0 for an empty or unknown value.
int16_t readDeploymentMethod(IniFile& ini, const char* section, const char* key);
int16_t readStationType(IniFile& ini, const char* section, const char* key);
uint32_t readWeaponClassMask(IniFile& ini, const char* section, const char* key);
// -1 (every attachment type) for an empty value or one without a known name.
int32_t readAttachmentMask(IniFile& ini, const char* section, const char* key);

inline constexpr int32_t kRoleNameCount = 17;
inline constexpr int32_t kWeaponClassCount = 31;
inline constexpr int32_t kAttachmentTypeCount = 19;
extern const char* const kRoleNames[kRoleNameCount];
extern const char* const kWeaponClassNames[kWeaponClassCount];
extern const char* const kAttachmentTypeNames[kAttachmentTypeCount];

// Weapon class bits that the rating counts.
enum WeaponClassBit : uint32_t {
    kWeaponClassArm = 1u << 10,
    kWeaponClassIrm = 1u << 12,
    kWeaponClassSahm = 1u << 13,
    kWeaponClassAhm = 1u << 14,
};

// DeploymentMethod values.
enum DeploymentMethod : int16_t {
    kDeployManual = 0,
    kDeployManualWithBlowback = 1,
    kDeployAutomaticSpeed = 2,
    kDeployAutomaticMach = 3,
    kDeployAutomaticGLoading = 4,
    kDeployAutomaticAngleOfAttack = 5,
    kDeployAutomaticAerodynamicLoad = 6,
};

// StationType values.
enum StationType : int16_t { kStationExternal = 0, kStationSemiRecessed = 1, kStationInternal = 2 };
