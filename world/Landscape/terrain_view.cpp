/*
 * Draws the ground around the camera from meshes kept at tile offsets from the camera's tile:
 * rings of far meshes, and near the camera a window of detail cells with a noise overlay and tile
 * objects. build makes the meshes once. For a new camera position updateView moves the origin,
 * draws the window and sets drawCount_; render then draws that many far meshes, so it has to come
 * second. Heights are filled when a mesh is first seen after a move, with state bits recording
 * what is done. renderVisibleArea works apart from this and draws flat textured tiles for a map
 * camera.
 */
#include "world/Landscape/terrain_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "support/interfaces/camera.h"
#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/render_mesh.h"
#include "support/module_globals.h"
#include "world/Landscape/height_queries.h"
#include "world/Landscape/relief_setup.h"
#include "world/Landscape/terrain_module.h"
#include "world/Landscape/terrain_state.h"

namespace {

// The level map never reaches farther than this many tiles (the map is (2 x reach + 1)^2 bytes).
constexpr int32_t kMaxReach = 2000;
// Pi / 360, which turns a full angle in degrees into half of it in radians: 60 gives 0.5236, or 30
// degrees.
constexpr double kHalfDegree = 0.008726646259971648;
// A camera this far from the origin is treated as having no place on the terrain.
constexpr double kMaxCoordinate = 1.0e9;
// A window or overlay origin not yet set (no camera column reaches it).
constexpr int32_t kUnset = -(1 << 30);

// Rounds down rather than towards zero, so -0.3 lands in column -1 and not in 0. The clamp keeps
// the cast within range but does not catch a value that is not a number; callers test for that
// first.
int32_t clampedFloor(double v) { return static_cast<int32_t>(std::clamp(std::floor(v), -1.0e6, 1.0e6)); }

bool finite3(const double p[3]) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

// The result tells whether far meshes exist. A missing detail window or overlay is logged and the
// view works without it.
bool TerrainView::build(const TerrainState& state, const TerrainDetailSettings& settings,
                        const TerrainMeshSettings& mesh, GfxInterface* gfx) {
    release();
    const double t = state.tiles.tileSize;
    if (gfx == nullptr || state.tiles.tiles == nullptr || state.heights.samples == nullptr || !(t > 0.0) ||
        !std::isfinite(t))
        return false;
    // The view keeps this pointer until release, so the state must outlive it.
    state_ = &state;
    gfx_ = gfx;
    context_ = MeshContext{};
    context_.state = &state;
    context_.gfx = gfx;
    context_.tileSize = static_cast<float>(t);
    context_.texturedHeightOffset = mesh.texturedHeightOffset;
    context_.nonTexturedHeightOffset = mesh.nonTexturedHeightOffset;
    context_.waterEffect = settings.WaterEffect != 0;
    context_.morphing = settings.morphing != 0;
    context_.subdivision =
        state.subdivision > 0 ? state.subdivision : reliefSubdivision(settings.DetailLevel);
    waterEffect_ = settings.WaterEffect;
    objectDensity_ = settings.LandfixtureDensity;
    // Height samples per tile edge; a data file without it gets the fields' own ratio.
    sampleRatio_ = mesh.TileToHeightGridRatio > 0
                       ? mesh.TileToHeightGridRatio
                       : std::max(1, static_cast<int32_t>(std::lround(t / state.heights.spacing)));

    int32_t n = std::clamp(settings.DetailMeshSize, 0, kMaxDetailMeshSize);
    const int32_t cells = context_.subdivision;
    // Both the vertices and the indices of one cell must fit a mesh: 32 relief cells need 33 x 33
    // = 1089 vertices and 6144 indices. Otherwise the window is given up and far meshes cover its
    // place.
    if (n > 0 && ((cells + 1) * (cells + 1) > kMaxMeshCount || 6 * cells * cells > kMaxMeshCount)) {
        dbgPrint("Landscape: %d relief cells per tile are too many for a detail mesh, no detail window",
                 cells);
        n = 0;
    }
    const float horizon =
        std::isfinite(settings.HorizonDistance) ? std::max(settings.HorizonDistance, 0.0f) : 0.0f;
    const int32_t e = static_cast<int32_t>(std::min(std::ceil(double(horizon) / t), double(kMaxReach)));
    // The window stays a tile short of the horizon. With a horizon of 10000 and tiles of 2000, e
    // is 5 and the window reaches at most 4 tiles.
    detailSize_ = std::min(std::max(e - 1, 0), n);
    buildLevels(horizon, static_cast<float>(t), detailSize_, mesh);
    CameraObject* camera = gfx->gfxGetCamera();
    // Far meshes are also made for the offsets inside the window. They take over when the window
    // cannot be built or the camera is too high for it.
    const bool farBuilt = buildFarMeshes(camera);
    if (detailSize_ > 0 && !buildDetailCells(mesh)) {
        dbgPrint("Landscape: no memory for the detail window, far meshes drawn instead");
        // cellCount_ counts the cells constructed so far, so a build that stopped halfway is freed
        // exactly that far.
        for (int32_t i = 0; i < cellCount_; ++i) detailCellFree(cells_[i], gfx_);
        modFree(cells_);
        cells_ = nullptr;
        cellCount_ = 0;
        detailSize_ = 0;
    }
    dbgPrint("Terrain mesh list: normal = %d, detail = %d", farCount_, cellCount_);
    batches_.create(gfx, state.textures.count(), mesh.RenderMeshVertexCount, mesh.RenderMeshIndexCount);
    // The overlay lies over the detail cells: none without a detail window.
    if (settings.NoiseTexture != 0 && cellCount_ > 0 && !overlay_.build(state, gfx, context_.subdivision))
        dbgPrint("Landscape: no meshes for the noise overlay, the ground is drawn without it");
    // Forces the first overlay pass to fill its heights.
    overlayColumn_ = overlayRow_ = kUnset;
    overlayFrames_ = overlayAdded_ = objectPlacements_ = 0;

    // With 4 tiles of 2000, morphing runs between 7000 and 8000 and the skip distance is 8000 -
    // 1000 - 1400 = 5600. The three are stored squared.
    const float nt = float(detailSize_) * context_.tileSize, half = context_.tileSize * 0.5f;
    morphFar_ = nt * nt;
    morphNear_ = (nt - half) * (nt - half);
    const float skip = std::max(nt - half - 0.7f * context_.tileSize, 0.0f);
    morphSkip_ = skip * skip;
    // A negative originTile_ makes the next updateView treat its position as the first one.
    originColumn_ = originRow_ = originTile_ = -1;
    drawCount_ = 0;
    return farBuilt;
}

// Meshes, batches and overlay are given back through gfx_, so it is cleared last, and the meshes
// are freed before the arrays that hold them. The counts drop to 0 with the arrays, so the loops
// of a second call find nothing.
void TerrainView::release() {
    for (int32_t i = 0; i < farCount_; ++i) farMeshFree(far_[i], gfx_);
    for (int32_t i = 0; i < cellCount_; ++i) detailCellFree(cells_[i], gfx_);
    batches_.release(gfx_);
    overlay_.release(gfx_);
    overlayColumn_ = overlayRow_ = kUnset;
    modFree(far_);
    modFree(cells_);
    modFree(levels_);
    modFree(edges_);
    modFree(occupied_);
    modFree(scratch_);
    far_ = nullptr;
    cells_ = nullptr;
    levels_ = nullptr;
    edges_ = nullptr;
    occupied_ = nullptr;
    scratch_ = nullptr;
    farCount_ = levelOneCount_ = ringCount_ = drawCount_ = cellCount_ = 0;
    reach_ = detailSize_ = 0;
    originColumn_ = originRow_ = originTile_ = -1;
    detailActive_ = false;
    state_ = nullptr;
    gfx_ = nullptr;
}

// The map is stored row by row with the camera's tile in the middle: at reach 2, offset (-1, 1) is
// entry 3 x 5 + 1 = 16. Outside the map the level is 0, which means no mesh.
int32_t TerrainView::levelAt(int32_t dx, int32_t dy) const {
    if (levels_ == nullptr || std::abs(dx) > reach_ || std::abs(dy) > reach_) return 0;
    return levels_[(dy + reach_) * (2 * reach_ + 1) + dx + reach_];
}

// Shares the layout of levelAt.
int32_t TerrainView::edgeFlagsAt(int32_t dx, int32_t dy) const {
    if (edges_ == nullptr || std::abs(dx) > reach_ || std::abs(dy) > reach_) return 0;
    return edges_[(dy + reach_) * (2 * reach_ + 1) + dx + reach_];
}

// Gives each tile offset a level by its distance, 1 at the horizon up to 4 near the camera and 5
// inside the detail window, then marks the sides where a finer level begins.
void TerrainView::buildLevels(float horizon, float tileSize, int32_t n, const TerrainMeshSettings& mesh) {
    const TerrainState& s = *state_;
    const int32_t e =
        static_cast<int32_t>(std::min(std::ceil(double(horizon) / tileSize), double(kMaxReach)));
    // Offsets farther than the tile field is wide only ever fall outside it: no map, no mesh.
    reach_ = std::clamp(std::min(e, std::max<int32_t>(s.tiles.width, s.tiles.length) - 1), 0, kMaxReach);
    const int32_t side = 2 * reach_ + 1;
    levels_ = static_cast<int8_t*>(modAlloc(size_t(side) * size_t(side)));
    edges_ = static_cast<uint8_t*>(modAlloc(size_t(side) * size_t(side)));
    if (levels_ == nullptr || edges_ == nullptr) {
        reach_ = 0;
        return;
    }
    std::memset(levels_, 0, size_t(side) * size_t(side));
    std::memset(edges_, 0, size_t(side) * size_t(side));
    const double h = horizon, t = tileSize;
    auto sq = [](double v) { return v * v; };
    // Level i runs from limit[i] up to but not including limit[i - 1], in squared distance. With a
    // horizon of 10000 and a TextureThreshold of 0.5, level 1 covers 5000 to just under 10000. The
    // inner limits are capped at 4 and 2 window widths, so with no window and thresholds of 0 or
    // more both are 0, and level 2 reaches the centre.
    const double limit[5] = {sq(h), sq(mesh.TextureThreshold * h),
                             sq(std::min(h * mesh.LowDetailMeshThreshold, 4.0 * n * t)),
                             sq(std::min(h * mesh.MedDetailMeshThreshold, 2.0 * n * t)), 0.0};
    for (int32_t dy = -reach_; dy <= reach_; ++dy)
        for (int32_t dx = -reach_; dx <= reach_; ++dx) {
            const double d = t * t * (double(dx) * dx + double(dy) * dy);
            int8_t& level = levels_[(dy + reach_) * side + dx + reach_];
            // The first interval that fits wins; an offset at or beyond the horizon matches none
            // and keeps 0.
            for (int32_t i = 1; i <= 4 && level == 0; ++i)
                if (limit[i - 1] > d && d >= limit[i]) level = static_cast<int8_t>(i);
            // The window is a square, not a ring, and takes only offsets within the horizon. At n
            // = 3 that is at most 49 of them.
            if (n > 0 && std::abs(dx) <= n && std::abs(dy) <= n && level > 0) level = 5;
        }
    for (int32_t dy = -reach_; dy <= reach_; ++dy)
        for (int32_t dx = -reach_; dx <= reach_; ++dx) {
            // Runs as a second pass because it compares neighbours, whose levels must all be
            // final.
            const int32_t level = levelAt(dx, dy);
            if (level <= 1) continue;
            uint8_t flags = 0;
            // A level 2 tile whose neighbour at dx - 1 has level 3 gets kEdgeLowX. Each axis
            // yields one flag at most, and the low side wins when both neighbours are finer. Level
            // 5 gets none, since nothing lies above it.
            if (dx > -reach_ && levelAt(dx - 1, dy) > level)
                flags |= kEdgeLowX;
            else if (dx < reach_ && levelAt(dx + 1, dy) > level)
                flags |= kEdgeHighX;
            if (dy > -reach_ && levelAt(dx, dy - 1) > level)
                flags |= kEdgeLowY;
            else if (dy < reach_ && levelAt(dx, dy + 1) > level)
                flags |= kEdgeHighY;
            edges_[(dy + reach_) * side + dx + reach_] = flags;
        }
}

// Counts the offsets of each level, allocates once, then fills the array level by level.
bool TerrainView::buildFarMeshes(CameraObject* camera) {
    if (levels_ == nullptr) return false;
    int32_t count[6] = {};
    for (int32_t dy = -reach_; dy <= reach_; ++dy)
        for (int32_t dx = -reach_; dx <= reach_; ++dx) ++count[levelAt(dx, dy)];
    const int32_t total = count[1] + count[2] + count[3] + count[4] + count[5];
    if (total == 0) return false;
    far_ = static_cast<FarMesh*>(modAlloc(sizeof(FarMesh) * size_t(total)));
    if (far_ == nullptr) return false;
    for (int32_t i = 0; i < total; ++i) new (&far_[i]) FarMesh();
    farCount_ = total;
    // The level order splits the array into ranges the draw code relies on: level 1 first, then
    // levels 2 to 4 up to ringCount_, then the window's offsets. Counts of 40, 30, 20, 10 and 49
    // give levelOneCount_ 40, ringCount_ 100 and farCount_ 149.
    levelOneCount_ = count[1];
    ringCount_ = total - count[5];
    int32_t next = 0;
    bool ok = true;
    for (int32_t level = 1; level <= 5; ++level)
        for (int32_t dy = -reach_; dy <= reach_; ++dy)
            for (int32_t dx = -reach_; dx <= reach_; ++dx) {
                if (levelAt(dx, dy) != level) continue;
                FarMesh& far = far_[next++];
                // Offsets under the window get a mesh of the finest far level, 4.
                far.level = static_cast<int8_t>(std::min(level, 4));
                far.dx = static_cast<int16_t>(dx);
                far.dy = static_cast<int16_t>(dy);
                if (!farMeshBuild(far, level >= 5 ? 0 : edgeFlagsAt(dx, dy), context_)) {
                    ok = false;
                    far.state = kFarOutside | kFarRangeComputed;
                }
            }
    if (!ok) dbgPrint("Landscape: some far meshes could not be made and are not drawn");
    // Needs the final dx and dy of the meshes.
    classify(camera);
    return true;
}

// Gives each far mesh an index into the camera's octant flags, or -1 to leave it out of that test.
// Without a camera all stay at -1 and updateView tries again later.
void TerrainView::classify(CameraObject* camera) {
    classesPending_ = camera == nullptr;
    const double t = context_.tileSize;
    for (int32_t i = 0; i < farCount_; ++i) {
        FarMesh& far = far_[i];
        const int32_t dx = far.dx, dy = far.dy;
        far.directionClass = -1;
        // Offsets up to 4 tiles away get no class: (4, 0) gives 16 and is skipped, (4, 1) gives 17
        // and goes on.
        if (camera == nullptr || dx * dx + dy * dy <= 16) continue;
        // Finest far meshes close to an axis or a diagonal stay without a class too, such as (5,
        // 1) or (5, 4).
        if (far.level >= 4 &&
            (std::abs(dx) < 2 || std::abs(dy) < 2 || std::abs(dx - dy) < 2 || std::abs(dx + dy) <= 1))
            continue;
        // The mask keeps the class within 0 to 7.
        far.directionClass = static_cast<int16_t>(camera->cameraClassifyDirection(dx * t, dy * t) & 7);
    }
}

// On failure everything allocated so far is left in the members for the caller to free.
bool TerrainView::buildDetailCells(const TerrainMeshSettings& mesh) {
    const int32_t side = 2 * detailSize_ + 1;
    cellCount_ = 0;
    cells_ = static_cast<DetailCell*>(modAlloc(sizeof(DetailCell) * size_t(side) * size_t(side)));
    occupied_ = static_cast<uint8_t*>(modAlloc(size_t(side) * size_t(side)));
    // The scratch grid holds two floats a point, with three points more per side than relief
    // cells: 32 cells give 35 x 35 points and 2450 floats. detailCellFill borrows it for one cell
    // at a time.
    const int32_t points = context_.subdivision + 3;
    scratch_ = static_cast<float*>(modAlloc(sizeof(float) * 2 * size_t(points) * size_t(points)));
    if (cells_ == nullptr || occupied_ == nullptr || scratch_ == nullptr) return false;
    // Tile objects only with object density; the capacities are then the data file's.
    int32_t capacity[4] = {0, 0, 0, 0};
    if (objectDensity_ > 0) {
        capacity[0] = mesh.SolidObjectVertexCount;
        capacity[1] = mesh.SolidObjectIndexCount;
        capacity[2] = mesh.AlphaObjectVertexCount;
        capacity[3] = mesh.AlphaObjectIndexCount;
    }
    for (int32_t dy = -detailSize_; dy <= detailSize_; ++dy)
        for (int32_t dx = -detailSize_; dx <= detailSize_; ++dx) {
            // The count goes up before the cell is built, so a cell that fails halfway is among
            // those freed.
            DetailCell& cell = *new (&cells_[cellCount_++]) DetailCell();
            cell.dx = static_cast<int16_t>(dx);
            cell.dy = static_cast<int16_t>(dy);
            if (!detailCellBuild(cell, context_, capacity)) return false;
        }
    return true;
}

// Keeps the filled cells whose tile is still inside the window and reuses the others for the tiles
// that came in, so no mesh is made or freed when the camera moves.
void TerrainView::shiftWindow(int32_t deltaX, int32_t deltaY) {
    const int32_t m = detailSize_, side = 2 * m + 1;
    if (cells_ == nullptr) return;
    auto clearCell = [](DetailCell& c) {
        c.state = 0;
        tileObjectsDrop(c.objects);
    };
    // A jump of more than the window's half width clears every cell, even where the old and new
    // windows still overlap.
    if (std::abs(deltaX) > m || std::abs(deltaY) > m) {
        for (int32_t i = 0; i < cellCount_; ++i) clearCell(cells_[i]);
    } else {
        std::memset(occupied_, 0, size_t(side) * size_t(side));
        for (int32_t i = 0; i < cellCount_; ++i) {
            DetailCell& c = cells_[i];
            // The tile stays where it is while the origin moves, so its offset changes the other
            // way. With m = 2 and a step of +1, the cell at 2 goes to 1, and the one at -2 would
            // go to -3 and is cleared.
            const int32_t nx = c.dx - deltaX, ny = c.dy - deltaY;
            // A cell without heights has nothing worth keeping and goes back to the free ones.
            if ((c.state & kCellHeightsFilled) && std::abs(nx) <= m && std::abs(ny) <= m) {
                c.dx = static_cast<int16_t>(nx);
                c.dy = static_cast<int16_t>(ny);
                occupied_[(ny + m) * side + nx + m] = 1;
            } else {
                clearCell(c);
            }
        }
    }
    // The jump path has not touched the map, which still holds marks from an earlier shift or no
    // set content.
    if (std::abs(deltaX) > m || std::abs(deltaY) > m) std::memset(occupied_, 0, size_t(side) * size_t(side));
    int32_t free = 0;
    // Cleared cells take the unmarked places in order. Kept cells mark one place each, so there
    // are as many free places as cleared cells.
    for (int32_t i = 0; i < cellCount_; ++i) {
        DetailCell& c = cells_[i];
        if (c.state != 0) continue;
        while (free < side * side && occupied_[free]) ++free;
        if (free >= side * side) break;
        occupied_[free] = 1;
        // Reverses the row by row index: with side 5, place 7 is dx 0, dy -1.
        c.dx = static_cast<int16_t>(free % side - m);
        c.dy = static_cast<int16_t>(free / side - m);
    }
}

// Prepares the frame and draws the detail window; the far meshes wait for render.
void TerrainView::updateView() {
    if (state_ == nullptr || gfx_ == nullptr) return;
    CameraObject* camera = gfx_->gfxGetCamera();
    if (camera == nullptr) return;
    double p[3];
    camera->cameraGetPosition(p);
    // Set before the position is tested, so that render draws nothing for a camera with no place
    // on the terrain.
    drawCount_ = 0;
    if (!finite3(p) || std::fabs(p[0]) > kMaxCoordinate || std::fabs(p[1]) > kMaxCoordinate) {
        detailActive_ = false;
        return;
    }
    if (classesPending_) classify(camera);
    const double t = context_.tileSize;
    const int32_t column = clampedFloor(p[0] / t), row = clampedFloor(p[1] / t);
    // Subtracted in double and only then narrowed, which keeps the offset precise far from the
    // origin. A camera at 4500 over tiles of 2000 is in column 2 with offset -500.
    cameraOffset_[0] = static_cast<float>(column * t - p[0]);
    cameraOffset_[1] = static_cast<float>(row * t - p[1]);
    cameraOffset_[2] = static_cast<float>(-p[2]);
    if (column != originColumn_ || row != originRow_ || originTile_ < 0) {
        const bool first = originTile_ < 0;
        const int32_t deltaX = column - originColumn_, deltaY = row - originRow_;
        originColumn_ = column;
        originRow_ = row;
        originTile_ = 1;
        // Far meshes keep their offsets, so after a move each one covers another tile and must be
        // placed and filled again.
        for (int32_t i = 0; i < farCount_; ++i) far_[i].state = 0;
        // The first time there is no earlier origin to measure from; a shift far wider than the
        // window clears all cells.
        shiftWindow(first ? 1 << 20 : deltaX, first ? 1 << 20 : deltaY);
    }
    octantCulling_ = true;
    const float w = static_cast<float>(p[2]) - terrainTileValue(*state_, p[0], p[1]);
    const double ti = std::trunc(t), n = detailSize_;
    // The window is used up to 4000 above the ground, and higher while its extent and the height
    // together stay under 20000 squared. With 3 tiles of 2000 the first term is 1.008e8, which
    // allows a height of about 17297.
    const bool useDetail =
        detailSize_ >= 1 && cellCount_ > 0 && (w <= 4000.0f || 2.8 * n * n * ti * ti + double(w) * w < 4.0e8);
    if (!useDetail) {
        // Cells are filled afresh when the window returns.
        if (detailActive_)
            for (int32_t i = 0; i < cellCount_; ++i) cells_[i].state = 0;
        // Includes the meshes under the window's offsets, which now have to cover the middle.
        drawCount_ = farCount_;
        detailActive_ = false;
        // Direction classes come from horizontal offsets alone. Higher than one tile above the
        // ground, render stops using them for levels 2 and up and relies on the sphere test.
        if (w > context_.tileSize) octantCulling_ = false;
        return;
    }
    // Stops before the meshes under the window, where the detail cells are drawn instead.
    drawCount_ = ringCount_;
    detailActive_ = true;
    // Runs first because objectsPass reads the visible flags it sets.
    detailPass(camera);
    overlayPass(p, w);
    objectsPass();
}

// Draws the noise overlay while the camera is less than two sample spacings above the ground. It
// has an origin of its own, counted in sample cells rather than tiles.
void TerrainView::overlayPass(const double camera[3], float aboveGround) {
    const double spacing = state_->heights.spacing;
    if (!overlay_.built() || !(aboveGround < 2.0 * spacing)) return;
    const int32_t column = clampedFloor(camera[0] / spacing), row = clampedFloor(camera[1] / spacing);
    const float offset[3] = {static_cast<float>(column * spacing - camera[0]),
                             static_cast<float>(row * spacing - camera[1]), static_cast<float>(-camera[2])};
    // Heights depend on the sample cell alone and are refilled when it changes; the colours follow
    // the camera and are redone each time.
    if (column != overlayColumn_ || row != overlayRow_) {
        overlay_.fillHeights(*state_, column, row);
        overlayColumn_ = column;
        overlayRow_ = row;
    }
    overlay_.fade(offset);
    const int32_t extra = batches_.extraBatch();
    // The extra batch is restarted before the meshes are added and drawn right after, so it
    // carries nothing over from an earlier pass.
    batches_.restart(extra);
    overlayAdded_ = overlay_.addTo(batches_, extra, offset);
    batches_.draw(extra, kBatchToDrawList);
    ++overlayFrames_;
}

// Comes after the loop of detailPass, so tile objects are submitted after the ground and the
// overlay.
void TerrainView::objectsPass() {
    if (objectDensity_ <= 0) return;
    for (int32_t i = 0; i < cellCount_; ++i)
        if (cells_[i].visible) tileObjectsDraw(cells_[i].objects, cells_[i].offset);
}

// Goes from cheap to costly for each cell: field bounds, centre height, sphere test, and then the
// heights. A cell out of sight is not filled until it comes into view.
void TerrainView::detailPass(CameraObject* camera) {
    const TerrainState& s = *state_;
    const float t = context_.tileSize;
    for (int32_t i = 0; i < cellCount_; ++i) {
        DetailCell& cell = cells_[i];
        // Cleared up front, so that each early exit below leaves the cell out of objectsPass.
        cell.visible = false;
        cell.offset[0] = cameraOffset_[0] + float(cell.dx) * t;
        cell.offset[1] = cameraOffset_[1] + float(cell.dy) * t;
        cell.offset[2] = cameraOffset_[2];
        const int32_t column = originColumn_ + cell.dx, row = originRow_ + cell.dy;
        if (column < 0 || row < 0 || column >= s.tiles.width || row >= s.tiles.length) continue;
        // The sphere test below reads this height, so it is set before the heights are filled. A
        // tile ranging from 100 to 300 gets 200.
        if (!(cell.state & kCellCentreComputed)) {
            const int32_t index = row * s.tiles.width + column;
            cell.centreHeight = s.ranges ? (s.ranges[index].highest + s.ranges[index].lowest) * 0.5f : 0.0f;
            cell.record->sphere[2] = cell.centreHeight;
            if (cell.waterRecord != nullptr) cell.waterRecord->sphere[2] = cell.centreHeight;
            cell.state |= kCellCentreComputed;
        }
        if (!camera->cameraSphereVisibleAt(cell.record->sphere, cell.offset)) continue;
        if (!(cell.state & kCellHeightsFilled)) {
            detailCellFill(cell, column, row, context_, scratch_);
            ++cellFills_;
        }
        // The texture is looked at after the fill; a cell without one draws nothing and gets no
        // objects.
        if (cell.texture == nullptr) continue;
        if (context_.morphing) detailCellMorph(cell, morphNear_, morphFar_, morphSkip_);
        cell.mesh->meshDrawAtPosition(cell.offset);
        if (waterEffect_ != 0 && cell.water != nullptr && cell.texture->HasWater != 0)
            cell.water->meshDrawAtPosition(cell.offset);
        cell.visible = true;
        // Tile objects stand only on the tiles next to the camera's; a refresh request leaves the
        // ones already placed as they are.
        if (objectDensity_ <= 0) continue;
        if (std::abs(cell.dx) <= 2 && std::abs(cell.dy) <= 2) {
            // Objects already placed for this tile are kept; a cell that now stands for another
            // tile gets new ones.
            if (cell.objects.tileIndex != row * s.tiles.width + column) {
                tileObjectsPlace(cell.objects, s, column, row, gfx_);
                ++objectPlacements_;
            }
        } else {
            // A shift can carry a cell more than two tiles away while its objects are still
            // placed.
            tileObjectsDrop(cell.objects);
        }
    }
    refreshRequested_ = false;
}

// Tests in order of cost: a flag lookup by direction, then the placement, then the sphere. A mesh
// without a class, or a camera without octant flags, goes straight on to the later tests.
bool TerrainView::farVisible(FarMesh& far, CameraObject* camera, bool useOctants) {
    if (useOctants && far.directionClass >= 0) {
        const int32_t* octants = camera->cameraGetOctantFlags();
        if (octants != nullptr && octants[far.directionClass] == 0) return false;
    }
    // Must come before the sphere is read, since the bounds belong to the tile now under the mesh.
    if (!(far.state & kFarRangeComputed)) farMeshPlace(far, originColumn_, originRow_, context_);
    if (far.state & kFarOutside) return false;
    return camera->cameraSphereVisibleAt(far.record->sphere, cameraOffset_) != 0;
}

// Draws the far meshes updateView selected: levels 2 and up one by one, level 1 collected into a
// batch per texture, then the water.
void TerrainView::render() {
    if (state_ == nullptr || gfx_ == nullptr || drawCount_ == 0) return;
    CameraObject* camera = gfx_->gfxGetCamera();
    if (camera == nullptr) return;
    batches_.beginFrame();
    auto fill = [this](FarMesh& far) {
        // updateView clears this bit when the origin moves, so a mesh is filled at most once per
        // origin.
        if (far.state & kFarHeightsFilled) return;
        farMeshFill(far, originColumn_, originRow_, sampleRatio_, context_);
        ++farFills_;
    };
    for (int32_t i = levelOneCount_; i < drawCount_; ++i) {
        FarMesh& far = far_[i];
        far.drawn = false;
        if (!farVisible(far, camera, octantCulling_)) continue;
        fill(far);
        far.mesh->meshQueueAtPosition(cameraOffset_);
        far.drawn = true;
    }
    for (int32_t i = 0; i < levelOneCount_ && i < drawCount_; ++i) {
        FarMesh& far = far_[i];
        far.drawn = false;
        // Level 1 is tested against the octants at any camera height, unlike the nearer levels.
        if (!farVisible(far, camera, true)) continue;
        fill(far);
        // Keeps the answer of the batch, so a mesh it refuses is not given water below.
        far.drawn =
            batches_.add(far.texture->number, *far.record, kBatchFar, cameraOffset_, false, kBatchToQueue);
    }
    // Empties the ground into the queue before the same batches take the water, so water follows
    // the ground.
    batches_.drawAll(kBatchToQueue);
    if (waterEffect_ == 0) return;
    for (int32_t i = 0; i < drawCount_; ++i) {
        FarMesh& far = far_[i];
        // Water goes only where the ground mesh was drawn this frame.
        if (far.drawn && far.waterRecord != nullptr && far.texture != nullptr && far.texture->HasWater != 0)
            batches_.add(far.texture->number, *far.waterRecord, kBatchWater, cameraOffset_, false,
                         kBatchToQueue);
    }
    batches_.drawAll(kBatchToQueue);
}

// Draws the tiles inside the camera's view rectangle as flat quads, without using the meshes or
// the origin of the other passes.
void TerrainView::renderVisibleArea() {
    if (state_ == nullptr || gfx_ == nullptr) return;
    const TerrainState& s = *state_;
    CameraObject* camera = gfx_->gfxGetCamera();
    CameraParams* params = nullptr;
    if (camera != nullptr) camera->cameraGetParams(&params);
    if (params == nullptr || s.tiles.tiles == nullptr) return;
    double p[3];
    camera->cameraGetPosition(p);
    // Half the view's extent at the far distance: 90 degrees and 1000 give hx 1000, and an aspect
    // of 2 gives hy 500.
    const double hx = std::tan(double(params->fieldOfView) * kHalfDegree) * params->farDistance;
    const double hy = params->aspect != 0.0f ? hx / params->aspect : 0.0;
    // The map camera looks straight down through an orthographic projection whose near plane lies
    // a tenth of its far distance below it, so a plane through the camera itself would be clipped;
    // the tiles lie halfway between the near and far planes, where depth does not change the picture.
    const float z = -0.5f * (params->nearDistance + params->farDistance);
    if (!finite3(p) || !std::isfinite(hx) || !std::isfinite(hy) || !std::isfinite(z)) return;
    const double t = s.tiles.tileSize;
    // Cut to the tile field. A view wholly outside it leaves the first index above the last, and
    // the loops below draw nothing.
    const int32_t c0 = std::max(0, clampedFloor((p[0] - std::fabs(hx)) / t));
    const int32_t c1 = std::min(s.tiles.width - 1, clampedFloor((p[0] + std::fabs(hx)) / t));
    const int32_t r0 = std::max(0, clampedFloor((p[1] - std::fabs(hy)) / t));
    const int32_t r1 = std::min(s.tiles.length - 1, clampedFloor((p[1] + std::fabs(hy)) / t));
    // Texture coordinates of the four corners for each orientation. Each row is the one before
    // moved on by one corner, a quarter turn.
    static const float kTexture[4][8] = {{0, 1, 1, 1, 1, 0, 0, 0},
                                         {1, 1, 1, 0, 0, 0, 0, 1},
                                         {1, 0, 0, 0, 0, 1, 1, 1},
                                         {0, 0, 0, 1, 1, 1, 1, 0}};
    // One primitive run per texture keeps material changes to one each, at the price of scanning
    // the visible tiles once for every texture.
    for (int32_t k = 0; k < s.textures.count(); ++k) {
        TerrainTexture* texture = s.textures.at(k);
        gfx_->gfxSetPrimitiveMaterial(&texture->normal);
        gfx_->gfxBeginPrimitives(kPrimitiveBatchTriangles);
        // Camera-relative world positions.
        gfx_->gfxSetPrimitiveTransformed(1);
        for (int32_t row = r0; row <= r1; ++row)
            for (int32_t column = c0; column <= c1; ++column) {
                const TileRecord& tile = s.tiles.tiles[row * s.tiles.width + column];
                if (tile.texture != k) continue;
                const float x0 = static_cast<float>(column * t - p[0]),
                            y0 = static_cast<float>(row * t - p[1]);
                const float x1 = x0 + static_cast<float>(t), y1 = y0 + static_cast<float>(t);
                const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
                // The mask keeps the orientation within the four rows of the table.
                const float* uv = kTexture[tile.orientation & 3];
                PrimitiveVertex quad[4];
                for (int c = 0; c < 4; ++c)
                    quad[c] = PrimitiveVertex{
                        {corners[c][0], corners[c][1], z}, {1, 1, 1, 1}, uv[2 * c], uv[2 * c + 1]};
                gfx_->gfxAddQuads(1, quad);
            }
        gfx_->gfxEndPrimitives();
    }
}
