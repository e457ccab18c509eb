// The light objects' data files: Cannonround.ini, Decoymodel.ini, Fragmentmodel.ini and
// Hulkmodel.ini, cut at "--8<--" lines, read through the recording GFX and PTS; then a shell, both
// countermeasure kinds, shrapnel and a wreck of each of the first types are made and drawn. What
// must hold: mesh sizes within 16-bit counts, the drawn vertices and indices within the meshes'
// buffers, every index within the vertices, at most the capped number of models a wreck type, and
// every mesh and model instance given back.
#include <string>

#include "fuzz/fuzz_target.h"
#include "objects/Cannonround/shell.h"
#include "objects/Decoymodel/countermeasure.h"
#include "objects/Fragmentmodel/debris_object.h"
#include "objects/Hulkmodel/wreck.h"
#include "objects/module_state.h"
#include "support/interfaces/light_object_params.h"
#include "support/interfaces/render_mesh.h"
#include "support/interfaces/wreck_params.h"
#include "testing/placed_camera.h"
#include "testing/recording_gfx.h"
#include "testing/recording_mesh.h"
#include "testing/recording_pts.h"

namespace {

// Called once after the settings are read and, for the shell and shrapnel meshes, again after
// drawing, when the record holds the counts of what was drawn.
void checkMesh(const LightMesh& mesh) {
    fuzz::fuzzCheck(mesh.maxVertices >= 0 && mesh.maxVertices <= kLightMeshMaxCount,
                    "vertex count in 16 bits");
    fuzz::fuzzCheck(mesh.maxIndices >= 0 && mesh.maxIndices <= kLightMeshMaxCount, "index count in 16 bits");
    const RenderMesh* r = mesh.record;
    // Without a record there are no drawn counts or indices to look at; the limits above are still
    // checked.
    if (r == nullptr) return;
    fuzz::fuzzCheck(r->vertexCount <= mesh.maxVertices && r->indexCount <= mesh.maxIndices,
                    "drawn counts within the buffers");
    for (int32_t i = 0; i < r->indexCount; ++i)
        fuzz::fuzzCheck(r->indices[i] < mesh.maxVertices, "indices within the vertices");
}

// Draws twice, so that the second frame meets the state the first one left, then destroys the
// object. The pointer must not be used afterwards.
template <typename T>
void drawAndRelease(T* object) {
    object->render(0.5f);
    object->render(0.5f);
    object->destroyObject();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    const std::vector<std::string_view> parts =
        fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data), size), 4);
    const char* names[] = {"Cannonround.ini", "Decoymodel.ini", "Fragmentmodel.ini", "Hulkmodel.ini"};
    for (size_t i = 0; i < 4; ++i)
        fuzz::writeScratchFile(names[i], i < parts.size() ? parts[i] : std::string_view());

    testkit::RecordingGfx gfx;
    gfx.makeMeshes = true;
    gfx.makeInstances = true;
    gfx.modelNames = {"Crater01", "Crater02", "Crater03", "Hulk01"};
    // One null model for each name, so the two lists keep the same length.
    gfx.models.assign(gfx.modelNames.size(), nullptr);
    testkit::RecordingPts pts;
    pts.effectTypes = {"Flare"};
    testkit::PlacedCamera camera{0.0, 0.0, 0.0};
    // Module state shared by all the light objects. It must point at the doubles before the
    // settings are read, because reading already uses them.
    ObjectModuleState& s = objectModuleState();
    s.gfx = &gfx;
    s.pts = &pts;
    s.camera = &camera;

    shellReadSettings(&gfx);
    countermeasureReadKinds();
    debrisReadSettings();
    readWreckTypes(&gfx);
    checkMesh(shellSettings().mesh);
    checkMesh(debrisSettings().mesh);
    for (const CountermeasureKindRecord& k : countermeasureSettings().kinds) checkMesh(k.mesh);
    const std::vector<std::vector<int>>& types = wreckTypes().models;
    for (const std::vector<int>& t : types)
        fuzz::fuzzCheck(t.size() <= static_cast<size_t>(kMaxWreckModels), "models capped");

    for (int i = 0; i < 3; ++i) {
        // Each object kind has its own parameter record, passed through the common pointer type.
        // The record must be the one the class expects, since the cast checks nothing.
        ShellCreateParams shell{{0.0, 10.0 + i, 0.0}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 30.0f};
        auto* o = new Shell(nullptr);
        o->initObject(reinterpret_cast<const ObjectCreateParams*>(&shell));
        drawAndRelease(o);
    }
    // Starts at -1, so that a negative kind is tried too.
    for (int32_t kind = -1; kind <= 2; ++kind) {
        CountermeasureCreateParams c{kind, 0, {0.0, 10.0, 0.0}, {0.0f, 0.0f, 0.0f}};
        auto* o = new Countermeasure(nullptr);
        o->initObject(reinterpret_cast<const ObjectCreateParams*>(&c));
        drawAndRelease(o);
    }
    for (int i = 0; i < 3; ++i) {
        DebrisParams d{};
        d.position = DVec3{0.0, 5.0 + i, 0.0};
        d.angularRates = Vec3{1.0f, 2.0f, 3.0f};
        d.lifeTime = 10.0f;
        auto* o = new DebrisPiece(nullptr);
        o->initObject(reinterpret_cast<const ObjectCreateParams*>(&d));
        drawAndRelease(o);
    }
    // Goes past the types the file defines, but never beyond 7: two types give 0 to 3, where 2 and
    // 3 lie past the list, none gives 0 and 1, and ten give 0 to 7.
    for (int32_t type = 0; type <= static_cast<int32_t>(types.size()) + 1 && type < 8; ++type) {
        // The nine numbers are an identity matrix, so the wreck is placed without any turn.
        WreckCreateParams w{type, -1, {0.0, 20.0, 0.0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0.0f};
        auto* o = new Wreck(nullptr);
        o->initObject(reinterpret_cast<const ObjectCreateParams*>(&w));
        drawAndRelease(o);
    }
    checkMesh(shellSettings().mesh);
    checkMesh(debrisSettings().mesh);

    // The settings outlive this call but their meshes came from the local gfx, so they are
    // released through it here, before the live counts are checked.
    shellSettings().mesh.release(&gfx);
    debrisSettings().mesh.release(&gfx);
    for (CountermeasureKindRecord& k : countermeasureSettings().kinds) k.mesh.release(&gfx);
    // Emptied so that no wreck type read from this input stays for the next one.
    wreckTypes().models.clear();
    fuzz::fuzzCheck(gfx.liveMeshes() == 0, "every mesh given back");
    fuzz::fuzzCheck(gfx.liveInstances() == 0, "every model instance given back");
    // The doubles are locals, so the shared state must let go of them before they are destroyed.
    s.gfx = nullptr;
    s.pts = nullptr;
    s.camera = nullptr;
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::string cut(fuzz::kPartSeparator);
    std::string sample;
    // The order must be that of the names in the entry function, because parts are matched to
    // files by position. The separator goes before every file but the first.
    for (const char* f : {"data/game/Cannonround.ini", "data/game/Decoymodel.ini",
                          "data/game/Fragmentmodel.ini", "data/game/Hulkmodel.ini"})
        sample += (sample.empty() ? "" : cut) + fuzz::sourceFile(f);
    seeds.emplace_back("light_sample", sample);
    // Mesh limits around the edges: a plain pair of 20 and 60, a vertex count of 70000 that does
    // not fit 16 bits, a negative index count, and a tiny pair of 7 and 5. The first wreck type's
    // format fits the crater names given to the recording GFX; the second asks for 99999 models
    // with a format whose conversions take no number.
    seeds.emplace_back(
        "light_small",
        "[ShellData]\nMaxVertexCount=20\nMaxIndexCount=60\nMaxVisibleDistance=100\nSizeFactor=1\n"
        "LengthFactor=3\n" +
            cut + "[FlareData]\nMaxVertexCount=70000\nMaxIndexCount=-3\nMaterial=FlareData\n" + cut +
            "[ShrapnelData]\nMaxVertexCount=7\nMaxIndexCount=5\nMaxVisibleDistance=50\n"
            "ShrapnelShape01=0,1,0\n" +
            cut +
            "[WreckType001]\nRandomCount=3\nModelNameFormat=Crater%02d\n[WreckType002]\n"
            "RandomCount=99999\nModelNameFormat=%s%n\n");
}
