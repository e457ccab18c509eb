// The control table: the Control%03d sections in a row, the state controls before the first event,
// names found in any case, bound per flight through the object layer and read through the control
// layer.
#include <gtest/gtest.h>

#include "objects/Planemodel/typedata/control_table.h"
#include "testing/fake_obj.h"
#include "testing/scripted_ctl.h"
#include "type_data_fixture.h"

namespace planetest {
namespace {

class ControlTableTest : public ReaderTest {
protected:
    void TearDown() override { freeControlTable(&table); }
    ControlTable table;
};

TEST_F(ControlTableTest, SectionsInARowWithTheStateControlsFirst) {
    const struct {
        const char* text;
        int32_t count;
        int32_t stateControls;
        int32_t kinds[3];
    } cases[] = {
        {"[Control001]\nName=A\nType=RANGED_STATE\n[Control002]\nName=B\nType=SINGLE_EVENT\n"
         "[Control003]\nName=C\nType=SINGLE_STATE\n",
         3,
         1,
         {kControlRangedState, kControlSingleEvent, kControlSingleState}},
        // A gap ends the table.
        {"[Control001]\nName=A\n[Control002]\nName=B\nType=single_state\n[Control004]\nName=D\n",
         2,
         2,
         {kControlRangedState, kControlSingleState, -1}},
        // An unknown or empty kind is RANGED_STATE.
        {"[Control001]\nName=A\nType=TOGGLE\n[Control002]\nName=B\nType=\n",
         2,
         2,
         {kControlRangedState, kControlRangedState, -1}},
        {"[Other]\nName=A\n", 0, 0, {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        readControlTable(&table, load(c.text));
        EXPECT_EQ(table.entries.count(), c.count) << c.text;
        EXPECT_EQ(table.stateControlCount, c.stateControls) << c.text;
        for (int32_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(table.entries.record(i)->kind, c.kinds[i]) << c.text << " entry " << i;
            EXPECT_EQ(table.entries.record(i)->controlId, -1);
        }
    }
    freeControlTable(&table);
    unload();
    EXPECT_EQ(mem.liveBlocks(), baseline);
}

TEST_F(ControlTableTest, NamesAreFoundInAnyCase) {
    readControlTable(&table, load("[Control001]\nName=PITCH\n[Control002]\nName=THROTTLE_CONTROL\n"
                                  "[Control003]\nType=SINGLE_EVENT\n"));
    EXPECT_EQ(controlTableIndexOf(&table, "throttle_control"), 1);
    EXPECT_EQ(controlTableIndexOf(&table, "Pitch"), 0);
    EXPECT_EQ(controlTableIndexOf(&table, "ROLL"), -1);
    EXPECT_EQ(controlTableIndexOf(&table, ""), -1);  // the entry without a name is never found
    EXPECT_EQ(controlTableIndexOf(nullptr, "PITCH"), -1);
    ControlTable empty;
    EXPECT_EQ(controlTableIndexOf(&empty, "PITCH"), -1);
}

// Events are bound through the object layer (their presses reach the player's object), the rest
// only looked up; the values come from the control layer: ranged x 0.001, switches 0 or 1. Only the
// state controls with an id are copied, and only events are searched by id.
TEST_F(ControlTableTest, BoundControlsGiveTheirValuesAndEvents) {
    readControlTable(&table, load("[Control001]\nName=PITCH\n[Control002]\nName=BRAKE\nType=SINGLE_STATE\n"
                                  "[Control003]\nName=UNKNOWN\n[Control004]\nName=GEAR\nType=SINGLE_EVENT\n"
                                  "[Control005]\nName=HOLD\nType=SINGLE_STATE\n"));
    ASSERT_EQ(table.stateControlCount, 3);
    testkit::FakeObj obj;
    obj.controls = {{"PITCH", 0}, {"BRAKE", 1}, {"GEAR", 2}, {"HOLD", 3}};
    bindControlTable(&table, &obj);
    EXPECT_EQ(obj.countOf("objBindControl GEAR"), 1);
    EXPECT_EQ(obj.countOf("objFindControl PITCH"), 1);
    EXPECT_EQ(obj.countOf("objFindControl HOLD"), 1);  // after the first event: looked up, never bound
    EXPECT_EQ(controlIdAt(&table, 2), -1);
    EXPECT_EQ(controlIdAt(&table, 3), 2);
    EXPECT_EQ(controlIdAt(&table, 5), -1);

    testkit::ScriptedCtl ctl({"PITCH", "BRAKE", "GEAR", "HOLD"});
    ctl.active = 1;
    ctl.rangedValues[0] = 500.0f;
    ctl.controls[1].active = 1;
    ctl.controls[3].active = 1;
    table.ctl = &ctl;
    float values[5] = {9, 9, 9, 9, 9};
    controlTableUpdate(&table, values);
    EXPECT_FLOAT_EQ(values[0], 0.5f);
    EXPECT_FLOAT_EQ(values[1], 1.0f);
    EXPECT_FLOAT_EQ(values[2], 9.0f);  // no id: left alone
    EXPECT_FLOAT_EQ(values[3], 9.0f);  // an event
    EXPECT_FLOAT_EQ(values[4], 9.0f);  // a state control after the first event is never copied
    EXPECT_FLOAT_EQ(controlValue(&table, 4), 1.0f);
    EXPECT_FLOAT_EQ(controlValue(&table, 2), 0.0f);
    EXPECT_FLOAT_EQ(controlValue(&table, -1), 0.0f);
    EXPECT_FLOAT_EQ(controlValue(&table, 5), 0.0f);

    EXPECT_EQ(controlTableFind(&table, 2), 3);
    EXPECT_EQ(controlTableFind(&table, 3), 4);
    EXPECT_EQ(controlTableFind(&table, 0), -1);  // a state control
    EXPECT_EQ(controlTableFind(&table, -1), -1);

    // Without the object layer nothing is bound; without the control layer every value is 0.
    bindControlTable(&table, nullptr);
    EXPECT_EQ(controlIdAt(&table, 0), -1);
    table.ctl = nullptr;
    obj.controls.clear();
    EXPECT_FLOAT_EQ(controlValue(&table, 0), 0.0f);
}

}  // namespace
}  // namespace planetest
