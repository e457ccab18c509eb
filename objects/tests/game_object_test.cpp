// The root behaviour of GameObject and the calling contract its part interfaces keep.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/interfaces/game_object.h"
#include "support/interfaces/object_create_params.h"
#include "support/interfaces/object_parts.h"
#include "testing/module_doubles.h"

namespace {

// Shared by all tests here. Each Plain that dies adds "destructor", even a local one in another
// test, so a test that compares the list must clear it first.
std::vector<std::string> g_calls;

class Plain final : public GameObject {
public:
    void onInit(const ObjectCreateParams* params) override {
        g_calls.push_back(std::string("init ") + (params != nullptr ? params->name : "null"));
    }
    void onRelease() override { g_calls.push_back("release"); }
    ~Plain() override { g_calls.push_back("destructor"); }
};

// An object with one part interface.
class WithPart final : public GameObject, public PlayerControlPart {
public:
    // The cast to PlayerControlPart comes before the pointer turns into void*, because the caller
    // casts it back to that type and the part sits at another address than the whole object. Other
    // kinds go on to the root, which answers kind 2 and refuses the rest.
    int getInterface(int32_t kind, void** out) override {
        if (kind != kInterfacePlayerControl) return GameObject::getInterface(kind, out);
        *out = static_cast<PlayerControlPart*>(this);
        return 1;
    }
    void setPlayerControl(int) override {}
    void onControl(int32_t, int32_t) override {}
    float getControlValue(int32_t) override { return 0.0f; }
    void setControlValue(int32_t, float) override {}
};

TEST(GameObjectTest, TheRootAnswersOnlyKindTwo) {
    Plain object;
    EXPECT_EQ(object.isActive(), 0);
    EXPECT_EQ(object.getObjectID(), -1);
    EXPECT_EQ(object.getObjectFlags(), 0u);
    for (int32_t kind = -1; kind <= 17; ++kind) {
        // Starts as a non-null dummy, so the null expected for a refused kind proves that
        // getInterface wrote it.
        void* out = reinterpret_cast<void*>(1);
        const int result = object.getInterface(kind, &out);
        EXPECT_EQ(result, kind == kInterfaceGameObject ? 1 : 0) << kind;
        EXPECT_EQ(out, kind == kInterfaceGameObject ? static_cast<void*>(&object) : nullptr) << kind;
    }
    EXPECT_EQ(object.getInterface(kInterfaceGameObject, nullptr), 0);

    // A part asked for kind 2 gives the object, not the part.
    WithPart withPart;
    void* part = nullptr;
    ASSERT_EQ(withPart.getInterface(kInterfacePlayerControl, &part), 1);
    void* root = nullptr;
    // The call through the part lands in WithPart's override, which passes kind 2 to GameObject;
    // that is how a holder of a part gets back to the object.
    EXPECT_EQ(static_cast<PlayerControlPart*>(part)->getInterface(kInterfaceGameObject, &root), 1);
    EXPECT_EQ(root, static_cast<GameObject*>(&withPart));
    EXPECT_NE(root, part);
}

TEST(GameObjectTest, ActiveRemovableAndRemoved) {
    Plain object;
    EXPECT_EQ(object.isRemovable(), 1) << "inactive";
    // setRemoved returns the resulting active state: 0 activates and gives 1, while 1 deactivates
    // and gives 0.
    EXPECT_EQ(object.setRemoved(0), 1);
    EXPECT_EQ(object.isActive(), 1);
    EXPECT_EQ(object.isRemovable(), 0);
    EXPECT_EQ(object.setRemoved(1), 0);
    EXPECT_EQ(object.isActive(), 0);
    // An active value of 5 blocks removal just as 1 does.
    object.setActive(5);
    EXPECT_EQ(object.isRemovable(), 0);
    object.setObjectID(0x01000002);
    object.setObjectFlags(0x30);
    EXPECT_EQ(object.getObjectID(), 0x01000002);
    EXPECT_EQ(object.getObjectFlags(), 0x30u);
    object.update(0.1f);
    object.render(1.0f);
    object.renderSecond();
}

TEST(GameObjectTest, InitRunsOnInitAndDestroyReleasesThenDeletesInModuleMemory) {
    // Must exist before the object is created, so that the allocation is counted, and outlive its
    // destruction.
    testkit::CountingMem mem;
    g_calls.clear();
    Plain* object = new Plain;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(mem.liveBlocks(), 1u) << "objects live in the module's memory";
    ObjectCreateParams params{};
    std::strcpy(params.name, "one");
    object->initObject(&params);
    object->initObject(nullptr);
    EXPECT_EQ(object->isActive(), 0) << "the root's onInit does not activate";
    // The object deletes itself here, so the pointer must not be used afterwards; the checks below
    // read only g_calls and mem.
    object->destroyObject();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"init one", "init null", "release", "destructor"}));
    EXPECT_EQ(mem.liveBlocks(), 0u);

    mem.failAllocations(true);
    EXPECT_EQ(new Plain, nullptr) << "no memory: no object, no exception";
}

}  // namespace
