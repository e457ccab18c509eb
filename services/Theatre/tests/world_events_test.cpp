// Hit events: timed and instant events, the cells an event reaches, what a blast hands to the
// objects within its radius, and what the event's own cell starts.
#include "world_fixture.h"

namespace wldtest {
namespace {

// Each wldUpdate runs its step off the delay, and the event takes effect in the update that uses
// it up: with delay 0.1 and step 0.04 the running time is 0.04, 0.08, 0.12, so the third update
// delivers it. Zero and negative delays are due in the first.
TEST(WorldEvents, TimedEventsTakeEffectWhenTheirDelayRunsOut) {
    struct Case {
        float delay, step;
        int activeInUpdate;  // 1-based
    };
    const Case cases[] = {
        {1.5f, 0.5f, 3},  {0.5f, 0.5f, 1}, {0.1f, 0.04f, 3}, {0.0f, 0.5f, 1},  // at once
        {-1.0f, 0.5f, 1},                                                      // at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " step " << c.step);
        GridHost host;
        Ball b(0x05000001, 2010, 2010, 0, 1.0f);
        host.place(b);
        const HitEvent e = WorldHost::blast(2000, 2000, 0, 30.0f, c.delay);
        host.wld->wldAddHitEvent(&e);
        for (int update = 1; update <= 5; ++update) {
            host.wld->wldUpdate(c.step);
            // The ball's record is not cleared between updates, so the count has to go from 0 to 1
            // in the expected update and then stay there. A second delivery of the same event
            // would show as 2.
            EXPECT_EQ(b.blasts.size(), update >= c.activeInUpdate ? 1u : 0u) << "update " << update;
        }
    }
}

// With steps of 1 s the two 0.5 s events are due in the first update, the 2.0 s one in the second
// and the 3.0 s one in the third. The last three updates have to add nothing, which shows that a
// spent event is gone.
TEST(WorldEvents, PendingTimedEventsStayEachOnce) {
    GridHost host;
    Ball b(0x05000001, 2010, 2010, 0, 1.0f);
    host.place(b);
    const float delays[] = {0.5f, 0.5f, 2.0f, 3.0f};
    for (int i = 0; i < 4; ++i) {
        HitEvent e = WorldHost::blast(2000, 2000, 0, 30.0f, delays[i]);
        // The energy serves as a tag, 1 to 4 in the order of adding, so the blasts the ball
        // records tell which event was delivered and when.
        e.energy = static_cast<float>(i + 1);
        host.wld->wldAddHitEvent(&e);
    }
    std::vector<float> seen;
    for (int update = 0; update < 6; ++update) {
        host.wld->wldUpdate(1.0f);
        for (const Ball::Blast& x : b.blasts) seen.push_back(x.energy);
        b.blasts.clear();
        // Two events leave the waiting list in this update while two stay. The full sequence below
        // then shows that the remaining ones were neither lost nor doubled.
        if (update == 0) {
            EXPECT_EQ(seen, (std::vector<float>{1.0f, 2.0f}));
        }
    }
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
}

// Neighbours are found by index, not by column and row. Around 383 in a grid 64 across they are
// 318 to 320, 382 to 384 and 446 to 448. The event stands in the last column, so 320, 384 and 448
// are the first column of rows 5, 6 and 7, and those are hit, while 256 (first column, row 4) and
// 385 are not.
TEST(WorldEvents, AnEventReachesTheNineCellsAroundItsOwn) {
    struct Case {
        const char* what;
        double x, y;  // the ball; the event stands in the last column of row 5 (index 383)
        bool hit;
    };
    const Case cases[] = {
        {"own cell", 6390, 550, true},
        {"west neighbour", 6250, 550, true},
        {"first column of the next row", 50, 650, true},
        {"first column of its own row", 50, 550, true},
        {"first column two rows on", 50, 750, true},
        {"second column of the next row", 150, 650, false},
        {"first column of the row below", 50, 450, false},
        {"two columns west", 6150, 550, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridHost host;
        Ball b(0x05000001, c.x, c.y, 0, 1.0f);
        host.place(b);
        // The radius exceeds the diagonal of the 6400 m world (about 9051 m), so distance rules
        // out no ball and the choice of cells alone decides each case.
        const HitEvent e = WorldHost::blast(6399, 550, 0, 10000.0f);
        host.wld->wldAddHitEvent(&e);
        host.wld->wldUpdate(0.1f);
        EXPECT_EQ(b.blasts.size(), c.hit ? 1u : 0u);
    }
}

TEST(WorldEvents, OneCellWideGridHitsEachObjectOnce) {
    // Index arithmetic names cells several times over in a narrow grid: each is entered once.
    WorldHost host;
    // With one cell across, the event's own index 0 also comes out of 0 + 1 - 1 (a row on, a
    // column west) and 0 - 1 + 1 (a row back, a column east). If repeats were not dropped, the
    // ball would be hit again for these.
    host.wld->wldCreateGrid(1, 2, 4);
    Ball b(0x05000001, 3000, 1000, 0, 1.0f);
    host.place(b);
    const HitEvent e = WorldHost::blast(3000, 1000, 0, 50.0f);
    host.wld->wldAddHitEvent(&e);
    host.wld->wldUpdate(0.1f);
    EXPECT_EQ(b.blasts.size(), 1u);
}

TEST(WorldEvents, ABlastHandsItsValuesToTheObjectsWithinReach) {
    GridHost host;
    Ball near(0x05000001, 2040, 2000, 5, 10.0f);   // 40 m away, reach 30 + 10: exactly touching
    Ball far(0x05000002, 2040.5, 2000, 5, 10.0f);  // just beyond
    Ball source(0x05000003, 2000, 2000, 5, 1.0f);  // the event's source is spared
    Ball solid(0x05000004, 2000, 2001, 5, 1.0f);   // no damage part
    solid.damageable = false;
    Ball anonymous(kNoObject, 2000, 1999, 5, 1.0f);  // no id
    for (Ball* b : {&near, &far, &source, &solid, &anonymous}) host.place(*b);
    // The event's radius of 30 m and the ball's own radius are added for the reach test: near
    // stands at exactly 40 m and is hit, far at 40.5 m is not.
    HitEvent e = WorldHost::blast(2000, 2000, 5, 30.0f);
    e.source = 0x05000003;
    host.wld->wldAddHitEvent(&e);
    host.wld->wldUpdate(0.1f);
    ASSERT_EQ(near.blasts.size(), 1u);
    const Ball::Blast& got = near.blasts[0];
    EXPECT_EQ(got.position[0], 2000.0);
    EXPECT_EQ(got.position[2], 5.0);
    EXPECT_EQ(got.energy, 500.0f);
    // This is the event's radius squared, 30 * 30. The ball's 10 m widens the reach test but is
    // not part of the value handed over.
    EXPECT_EQ(got.maxDistanceSquared, 900.0f);
    EXPECT_EQ(got.attacker, 0x05000001);  // value B
    EXPECT_EQ(got.weapon, 7);             // value A
    EXPECT_EQ(got.extra, 3);              // value C
    EXPECT_TRUE(far.blasts.empty());
    EXPECT_TRUE(source.blasts.empty());
    EXPECT_EQ(anonymous.blasts.size(), 1u);
    // Only this step: the instant list is emptied.
    host.wld->wldUpdate(0.1f);
    EXPECT_EQ(near.blasts.size(), 1u);
    // An event without a source spares nobody, not even an object without an id.
    e.source = kNoObject;
    host.wld->wldAddHitEvent(&e);
    host.wld->wldUpdate(0.1f);
    EXPECT_EQ(anonymous.blasts.size(), 2u);
    // The ball at the centre gets its first blast here: it was spared before only because the
    // event carried its handle as source.
    EXPECT_EQ(source.blasts.size(), 1u);
}

// The radius of 300 m spreads the blast over nine cells, yet the target search, the effect and the
// sound must each come once, from the cell the event stands in. At x = -500 the event has no cell
// of its own, so none of them happens, even with a target on offer.
TEST(WorldEvents, TheEventsOwnCellAsksForATargetAndStartsEffectAndSoundOnce) {
    struct Case {
        const char* what;
        double x;
        TargetHandle target;
        int findCalls, targetHits, effects, sounds;
    };
    const Case cases[] = {
        {"a target under the blast", 2000, 0x40010002, 1, 1, 1, 1},
        {"no target", 2000, -1, 1, 0, 1, 1},
        {"outside the grid", -500, 0x40010002, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridHost host;
        host.msn.targetAt = c.target;
        HitEvent e = WorldHost::blast(c.x, 2000, 5, 300.0f);  // reaches all nine cells
        e.effectId = 3;
        e.soundId = 4;
        host.wld->wldAddHitEvent(&e);
        host.wld->wldUpdate(0.1f);
        EXPECT_EQ(host.msn.countOf("msnFindTargetAt"), c.findCalls);
        ASSERT_EQ(static_cast<int>(host.msn.targetHits.size()), c.targetHits);
        if (c.targetHits > 0) {
            const auto& hit = host.msn.targetHits[0];
            EXPECT_EQ(hit.target, c.target);
            EXPECT_EQ(hit.position[0], c.x);
            EXPECT_EQ(hit.energy, 500.0f);
            // The target gets the radius squared, 300 * 300, as damageable objects do.
            EXPECT_EQ(hit.radiusSquared, 90000.0f);
            EXPECT_EQ(hit.attacker, 0x05000001);
            EXPECT_EQ(hit.weaponValue, 7);
            EXPECT_EQ(hit.warheadKind, 3);
        }
        ASSERT_EQ(static_cast<int>(host.pts.effectStarts().size()), c.effects);
        if (c.effects > 0) {
            // The effect starts at the event's position, at rest, unrotated and at scale 1. Its
            // type is the event's effectId.
            const testkit::RecordingPts::Start start = host.pts.effectStarts()[0];
            EXPECT_EQ(start.type, 3);
            EXPECT_EQ(start.record.position[1], 2000.0);
            EXPECT_EQ(start.record.position[2], 5.0);
            EXPECT_EQ(start.record.velocity[0], 0.0f);
            EXPECT_EQ(start.record.angles[2], 0.0f);
            EXPECT_EQ(start.record.scale, 1.0f);
            EXPECT_EQ(start.timeOffset, 0.0f);
        }
        // The blank after the 4 closes the sound id, so a call for a sound such as 40 would not be
        // counted.
        EXPECT_EQ(static_cast<int>(host.snd.callsOf("sndPlaySound3D 4 ").size()), c.sounds);
    }
}

// Row 5, column -1 works out to index 5 * 64 - 1 = 319, which is also the last column of row 4.
// The wrapped ball stands there and must stay unhit, while the one in column 0 of row 5 is a true
// neighbour.
TEST(WorldEvents, AnEventJustOutsideTheGridReachesTheEdgeCellsBesideIt) {
    GridHost host;
    Ball beside(0x05000001, 20, 550, 0, 1.0f);
    Ball elsewhere(0x05000002, 20, 50, 0, 1.0f);   // row 0, far from the event's row 5
    Ball wrapped(0x05000003, 6390, 450, 0, 1.0f);  // the last column of row 4: no wrap from outside
    for (Ball* b : {&beside, &elsewhere, &wrapped}) host.place(*b);
    const HitEvent e = WorldHost::blast(-150, 550, 0, 10000.0f);  // column -1
    host.wld->wldAddHitEvent(&e);
    host.wld->wldUpdate(0.1f);
    EXPECT_EQ(beside.blasts.size(), 1u);
    EXPECT_TRUE(elsewhere.blasts.empty());
    EXPECT_TRUE(wrapped.blasts.empty());
}

TEST(WorldEvents, FullListsDropWhatDoesNotFit) {
    GridHost host;
    Ball b(0x05000001, 2000, 2000, 0, 1.0f);
    host.place(b);
    for (int i = 0; i < 65; ++i) {
        const HitEvent e = WorldHost::blast(2000, 2000, 0, 10.0f);
        host.wld->wldAddHitEvent(&e);
    }
    host.wld->wldUpdate(0.1f);
    EXPECT_EQ(b.blasts.size(), 64u);
    // Emptied so that the second count starts from zero and shows only the timed events.
    b.blasts.clear();
    // The delay of 1 s puts these on the waiting list, one more than its 2,048 places, and the
    // single update of 1 s makes them due together.
    for (int i = 0; i < 2049; ++i) {
        const HitEvent e = WorldHost::blast(2000, 2000, 0, 10.0f, 1.0f);
        host.wld->wldAddHitEvent(&e);
    }
    host.wld->wldUpdate(1.0f);
    // 2,048 waited; a cell's hit list holds 64 of them.
    EXPECT_EQ(b.blasts.size(), 64u);
}

// An object that explodes when hit raises an event at a cell the step has already processed.
GridHost* g_host = nullptr;

TEST(WorldEvents, AnEventRaisedByAHandlerTakesEffectInTheSameStep) {
    GridHost host;
    g_host = &host;
    Ball early(0x05000001, 1010, 1010, 0, 1.0f);  // cell 10 + 10 * 64
    Ball bomb(0x05000002, 5010, 5010, 0, 1.0f);   // cell 50 + 50 * 64
    // onBlast is a plain function pointer, so the lambda cannot capture the host and reaches it
    // through g_host, which must be set before the update. The chained blast lies about 14 m from
    // early, within 20 + 1, and far from bomb's cell, so bomb is not hit again and the chain ends.
    bomb.onBlast = [] {
        const HitEvent chained = WorldHost::blast(1000, 1000, 0, 20.0f);
        g_host->wld->wldAddHitEvent(&chained);
    };
    host.place(early);
    host.place(bomb);
    const HitEvent e = WorldHost::blast(5000, 5000, 0, 20.0f);
    host.wld->wldAddHitEvent(&e);
    host.wld->wldUpdate(0.1f);
    EXPECT_EQ(bomb.blasts.size(), 1u);
    EXPECT_EQ(early.blasts.size(), 1u);
    host.wld->wldUpdate(0.1f);
    EXPECT_EQ(early.blasts.size(), 1u) << "the hit lists were emptied";
    g_host = nullptr;
}

}  // namespace
}  // namespace wldtest
