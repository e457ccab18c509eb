// The terrain interface's operation table: every operation in its slot, and the records it passes.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>

#include "support/interfaces/ter.h"
#include "support/tests/vtable_slot.h"

namespace {

using slottest::slotOf;

#define TER_SLOT(op) slotOf(&TerInterface::op)

TEST(TerInterfaceTest, OperationsSitInTheirSlots) {
    const std::ptrdiff_t slots[] = {
        TER_SLOT(terLoadTerrainList),
        TER_SLOT(terFreeTerrainList),
        TER_SLOT(terSetTerrainFolder),
        TER_SLOT(terGetNumTerrains),
        TER_SLOT(terGetTerrainFullName),
        TER_SLOT(terGetTerrainName),
        TER_SLOT(terFindTerrain),
        TER_SLOT(terIsDogfightOnly),
        TER_SLOT(terSelectTerrain),
        TER_SLOT(terGetTerrainFilePath),
        TER_SLOT(terGetCurrentTerrain),
        TER_SLOT(terInitTerrainSystem),
        TER_SLOT(terCloseTerrain),
        TER_SLOT(terGetHeight),
        TER_SLOT(terGetGridHeight),
        TER_SLOT(terGetSurfaceHeight),
        TER_SLOT(terGetTileValue),
        TER_SLOT(terGetNormal),
        TER_SLOT(terGetSurfaceMatrix),
        TER_SLOT(terUpdateView),
        TER_SLOT(terRender),
        TER_SLOT(terRequestMeshRefresh),
        TER_SLOT(terRenderVisibleArea),
        TER_SLOT(terGetWidth),
        TER_SLOT(terGetLength),
        TER_SLOT(terGetHeightFieldWidth),
        TER_SLOT(terGetHeightFieldLength),
        TER_SLOT(terGetHeightFieldSpacing),
        TER_SLOT(terGetTileFieldWidth),
        TER_SLOT(terGetTileFieldLength),
        TER_SLOT(terGetTileSize),
        TER_SLOT(terIntersectLine),
        TER_SLOT(terLineOfSight),
        TER_SLOT(terIsWater),
        TER_SLOT(terGetHeightAlias),
        TER_SLOT(terLoadTerrainData),
        TER_SLOT(terUnloadTerrain),
        TER_SLOT(terSaveTerrainFields),
        TER_SLOT(terCreateTerrainFields),
        TER_SLOT(terRebuildHeightField),
        TER_SLOT(terEditHeightField),
        TER_SLOT(terGetHeightFieldData),
        TER_SLOT(terEditTileField),
        TER_SLOT(terGetTileFieldData),
        TER_SLOT(terGetNumTerrainTextures),
    };
    ASSERT_EQ(std::size(slots), 45u);
    for (size_t i = 0; i < std::size(slots); ++i) EXPECT_EQ(slots[i], static_cast<std::ptrdiff_t>(i)) << i;

    // Nothing else is virtual: the first operation a derived class adds lands in slot 45.
    struct Derived : TerInterface {
        virtual void firstOwnOperation() {}
    };
    EXPECT_EQ(slotOf(&Derived::firstOwnOperation), 45);
}

TEST(TerInterfaceTest, RecordsKeepTheirLayout) {
    // The segment result: flag, four spare bytes, the point at byte 8.
    EXPECT_EQ(offsetof(TerrainLineResult, point), 8u);
    // The detail settings are seven words, horizon first.
    EXPECT_EQ(offsetof(TerrainDetailSettings, LandfixtureDensity), 24u);
    // Tiles pack twelve bytes each, so a tile array is the file's tile block in memory order.
    EXPECT_EQ(sizeof(TileRecord[3]), 36u);
    EXPECT_EQ(offsetof(TileRecord, neighbourFlags), 6u);
}

}  // namespace
