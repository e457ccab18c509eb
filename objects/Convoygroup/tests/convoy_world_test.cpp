// A column of the sample's trucks on Selkie, in the world of the real object types (Entityhub with the
// sample object list, Landscape, Theatre, Skyweather and the graphics engine on its headless device):
// the group made from its mission record as mission control makes it, the members 30 m apart behind
// the first; its lead passes each route point within the points' 10 m, and on the straights every
// member keeps to its slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "objects/Convoygroup/land_formation.h"
#include "objects/Planemodel/tests/air_combat_world.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/rnd.h"

namespace {

constexpr int kMembers = 4;
constexpr float kSpacing = 30.0f;  // the sample's road column: each member 30 m behind the one before
constexpr float kStep = 1.0f / 60.0f;

// The enemy's supply road from the missile site over the eastern hill's northern flank (slopes up to
// 1 in 7) and down to Gull Strip: the start and three route points.
constexpr double kRoute[][2] = {
    {17700.0, 16150.0}, {17300.0, 16500.0}, {16950.0, 16950.0}, {16550.0, 17100.0}};
constexpr int kPoints = 4;

double bearing(const double from[2], const double to[2]) {
    return std::atan2(to[0] - from[0], to[1] - from[1]);
}

class ConvoyWorldTest : public AirCombatWorld {
protected:
    void SetUp() override {
        realGraphics = true;
        AirCombatWorld::SetUp();
    }

    DVec3 where(ObjectHandle h) const {
        DVec3 p{};
        if (auto* motion = part<MotionState>(object(h), kInterfaceMotionState)) motion->getPosition(&p);
        return p;
    }

    // The group's record as mission control fills it: the members placed along the heading by their
    // formation offsets, every route point 10 m across at 8 m/s.
    void column(int32_t truckType) {
        GroundMissionRecord& r = *record;
        std::snprintf(r.name, sizeof r.name, "Red Column");
        r.size = kMembers;
        r.formationType = 0;
        r.flags = kGroupMobileObjects;
        r.type = truckType;
        r.position[0] = kRoute[0][0];
        r.position[1] = kRoute[0][1];
        r.heading = static_cast<float>(bearing(kRoute[0], kRoute[1]));
        r.speed = 8.0f;
        r.waypointCount = kPoints;
        for (int i = 0; i < kPoints; ++i) {
            MissionWaypoint& w = r.waypoints[i];
            w.position[0] = kRoute[i][0];
            w.position[1] = kRoute[i][1];
            w.size = 10.0f;
            w.speed = 8.0f;
        }
        const ObjectFlags flags = obj->objGetStatusFlags("ENEMY+GROUND");
        for (int i = 0; i < kMembers; ++i) {
            msn.formationPositions.push_back({0.0f, -kSpacing * static_cast<float>(i), 0.0f});
            GroundObjectRecord& u = r.objects[i];
            u.groundType = truckType;
            u.placement = -1;
            u.head.heading = r.heading;
            u.head.speed = r.speed;
            u.head.flags = flags;
            const double back = kSpacing * i;
            u.head.position = DVec3{r.position[0] - back * std::sin(r.heading),
                                    r.position[1] - back * std::cos(r.heading), 0.0};
        }
    }

    std::unique_ptr<GroundMissionRecord> record = std::make_unique<GroundMissionRecord>();
    std::vector<ObjectHandle> trucks;
};

TEST_F(ConvoyWorldTest, TheLeadPassesEachRoutePointAndTheMembersKeepTheirSlotsOnTheStraights) {
    GroundTypeList* types = nullptr;
    obj->objTypeCommand(obj->objFindObjectType("Landfixture"), &types);
    ASSERT_NE(types, nullptr);
    const int32_t truck = types->findType("TRUCK");
    ASSERT_GE(truck, 0);
    rnd->rndSetSeed(1);  // the members' decision times
    column(truck);
    msn.onCreate = [this](int32_t type, int32_t group, void* params) {
        const ObjectHandle h = obj->objCreateObject(type, group, params);
        trucks.push_back(h);
        return h;
    };
    ASSERT_NE(obj->objCreateObject(obj->objFindObjectType("Convoygroup"),
                                   obj->objFindObjectGroup("ConvoygroupGroup"), record.get()),
              kNoObject);
    ASSERT_EQ(trucks.size(), static_cast<size_t>(kMembers));
    for (ObjectHandle h : trucks) ASSERT_NE(h, kNoObject);

    double closest[kPoints] = {1e9, 1e9, 1e9, 1e9};
    double worstSlot[kMembers] = {};
    int straightSamples = 0;
    for (int n = 0; n < 60 * 240 && closest[kPoints - 1] >= 10.0; ++n) {
        frame(kStep);
        const DVec3 lead = where(trucks[0]);
        const double at[2] = {lead.x, lead.y};
        for (int k = 1; k < kPoints; ++k)
            closest[k] = std::min(closest[k], std::hypot(at[0] - kRoute[k][0], at[1] - kRoute[k][1]));
        // The leg the lead drives: the first whose end it has not come within 10 m of.
        int leg = 1;
        while (leg < kPoints - 1 && closest[leg] < 10.0) ++leg;
        const double* from = kRoute[leg - 1];
        const double h = bearing(from, kRoute[leg]);
        const double along[2] = {std::sin(h), std::cos(h)};
        // On a straight: every member at least 150 m past the leg's start (round the bend and settled),
        // the lead still 20 m or more short of its end.
        bool straight = std::hypot(at[0] - kRoute[leg][0], at[1] - kRoute[leg][1]) > 20.0;
        for (int i = 1; i < kMembers && straight; ++i) {
            const DVec3 p = where(trucks[i]);
            straight = (p.x - from[0]) * along[0] + (p.y - from[1]) * along[1] > 150.0;
        }
        if (!straight) continue;
        ++straightSamples;
        for (int i = 1; i < kMembers; ++i) {
            const DVec3 p = where(trucks[i]);
            const double slot[2] = {lead.x - kSpacing * i * along[0], lead.y - kSpacing * i * along[1]};
            worstSlot[i] = std::max(worstSlot[i], std::hypot(p.x - slot[0], p.y - slot[1]));
        }
    }
    for (int k = 1; k < kPoints; ++k) EXPECT_LT(closest[k], 10.0) << "route point " << k;
    EXPECT_GT(straightSamples, 60 * 60);  // a minute and more of the drive lies on the straights
    // A member within 10 m counts as at its slot and runs on beside it at the leader's heading and
    // speed; one that came in at the edge, turning onto the leader's heading, can pass it by a few
    // decimetres before its next decision brings it back.
    for (int i = 1; i < kMembers; ++i) EXPECT_LT(worstSlot[i], 10.5) << "member " << i;
}

}  // namespace
