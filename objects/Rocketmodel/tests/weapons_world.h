// A world for the weapon modules' tests: Entityhub.so with the real Roundmodel.so and Rocketmodel.so
// and the test aircraft Straightflyer, Theatre.so over Landscape.so with the sample terrain, and
// Skyweather.so with the sample sky (its atmosphere and gravity); graphics, particles, sounds and
// mission control are recording doubles and the random numbers scripted. The weapon and gun lists
// are the test's own, written with the list codecs into the temporary game folder.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "objects/weaponlists/weapon_list_codec.h"
#include "support/interfaces/env.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"
#include "support/vector_math.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/recording_avn.h"
#include "testing/recording_gfx.h"
#include "testing/recording_msn.h"
#include "testing/recording_net.h"
#include "testing/recording_pts.h"
#include "testing/recording_snd.h"
#include "testing/scripted_rnd.h"

class WeaponsWorld : public ::testing::Test {
protected:
    // Writes the lists and module files, then brings the world up.
    void start(const std::vector<WeaponRecord>& weapons, const std::vector<GunRecord>& guns,
               const BallisticTable* table, const std::string& roundSettings = "");
    void TearDown() override;

    GameObject* flyer(const DVec3& at, const Vec3& velocity, const char* side = "FRIENDLY");
    ObjectHandle fireRound(int32_t gun, const DVec3& at, const Vec3& direction, const Vec3& launcher = Vec3{},
                           int tracer = 0, ObjectHandle shooter = -1);
    GameObject* object(ObjectHandle h) { return h >= 0 ? obj->objGetObject(h) : nullptr; }
    void frame(float dt);
    template <typename Part>
    static Part* part(GameObject* o, int32_t kind) {
        void* p = nullptr;
        return o != nullptr && o->getInterface(kind, &p) != 0 ? static_cast<Part*>(p) : nullptr;
    }
    int logged(const std::string& text) const;
    WeaponTypeList* weaponList();
    GunTypeList* gunList();

    testkit::ScriptedRnd rnd;
    testkit::RecordingGfx gfx;
    testkit::RecordingMsn msn;
    testkit::RecordingPts pts;
    testkit::RecordingSnd snd;
    testkit::RecordingAvn avn;
    testkit::RecordingNet net;
    testkit::CountingMem mem;  // the modules' memory: a test counts what a stretch of frames asks for
    testkit::CoreBringup core{testkit::CoreOptions().use(&rnd).use(&mem)};
    std::vector<std::string> registered;
    TerInterface* ter = nullptr;
    WldInterface* wld = nullptr;
    EnvInterface* env = nullptr;
    ObjInterface* obj = nullptr;
    int32_t roundType = -1, missileType = -1, flyerType = -1;
    int32_t bulletGroup = -1, missileGroup = -1, aircraftGroup = -1;
    // Set before start: the light-object modules (Cannonround, Decoymodel, Fragmentmodel, Hulkmodel)
    // join the world with these data files (name, then text), and their groups ShellGroup,
    // CounterMeasureGroup and DebrisGroup; the numbers below are then looked up.
    std::vector<std::pair<std::string, std::string>> lightObjectFiles;
    // Set before start, with the light-object modules: Landfixture.so joins the world with the sample
    // game's ground types (its module file and type folder); its type number is then looked up.
    bool groundUnits = false;
    int32_t groundType = -1, groundGroup = -1;
    // Set before start: more keys of the missiles' hit-effect set [Hits] (CRLF lines), and more
    // sections of the missile module's file.
    std::string missileHitSettings;
    std::string missileSections;
    int32_t shellType = -1, decoyType = -1, debrisType = -1, wreckType = -1;
    int32_t shellGroup = -1, decoyGroup = -1, debrisGroup = -1, wreckGroup = -1;

private:
    template <typename T>
    void reg(const char* code, T* service);
};

namespace weaponstest {
// The frame step the weapon tests fly with: 60 frames a second.
inline constexpr float kStep = 1.0f / 60.0f;
}  // namespace weaponstest
