#include "tools/imagegen/planning_art.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"
#include "tools/imagegen/tests/art_readback.h"

namespace {

// The fifteen icons read back in their sizes with keyed corners (the highlight is four corner brackets); a
// unit icon, the pressed waypoint and the target have a coloured centre, the waypoint ring, the target area
// and the highlight a clear one.
TEST(PlanningArtTest, IconsReadBackKeyedAroundTheirSymbols) {
    testkit::CountingMem mem;
    testkit::TempDir dir;
    std::string error;
    ASSERT_TRUE(writePlanningArt(dir.path(), error)) << error;
    const std::vector<std::string> names = planningArtFileNames();
    ASSERT_EQ(names.size(), 15u);
    EXPECT_EQ(makePlanningIcon(15), nullptr);
    for (size_t kind = 0; kind < names.size(); ++kind) {
        SCOPED_TRACE(names[kind]);
        std::string bytes;
        ASSERT_TRUE(plat::os::readWholeFile(dir.file(names[kind].c_str()).c_str(), bytes));
        Image* image = bmpImageDecode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        ASSERT_NE(image, nullptr);
        const int size = kind == 13   ? kPlanningAreaIconSize
                         : kind == 14 ? kPlanningHighlightSize
                                      : kPlanningIconSize;
        EXPECT_EQ(image->width(), size);
        EXPECT_EQ(image->height(), size);
        EXPECT_EQ(colorAt(*image, 0, 0) == 0xFF00FF, kind != 14)
            << "keyed corner (the highlight's corner brackets)";
        const bool clearCentre = kind == 6 || kind == 7 || kind == 13 || kind == 14;
        EXPECT_EQ(colorAt(*image, size / 2, size / 2) == 0xFF00FF, clearCentre);
        image->release();
    }
}

}  // namespace
