/*
 * Builds a small simulated world in which tests can make shells, countermeasures, debris pieces
 * and wrecks and watch them live. startLight comes first: it fills the data files and the graphics
 * double, and only then starts the world that the other helpers work on. The creation helpers copy
 * plain vectors into parameter records and hand them to OBJ, which gives back a handle. run then
 * drives the simulation and the rendering, and count and mesh show what has come of it.
 */
#include "objects/light/tests/light_world.h"

#include "support/interfaces/game_object.h"
#include "support/interfaces/obj.h"

namespace {

const char* const kShells =
    "[ShellData]\r\nMaxVertexCount=400\r\nMaxIndexCount=1200\r\nMaxVisibleDistance=500\r\nDragFactor=0.5\r\n"
    "LifeTime=3\r\nLengthFactor=3\r\nSizeFactor=1\r\nVelocityDeviation=0\r\n"
    "[ShellMaterial]\r\nDiffuse=0.8,0.7,0.3\r\n";
const char* const kDecoys =
    "[FlareData]\r\nEffectName=Flare\r\nMaxVisibleDistance=8000\r\nHeatSignature=50\r\nRadarCrossSection="
    "0\r\n"
    "DragFactor=0.4\r\nLifeTime=5\r\nVelocityDeviation=2\r\n"
    "[ChaffData]\r\nMaxVisibleDistance=6000\r\nHeatSignature=0\r\nRadarCrossSection=40\r\nDragFactor=2\r\n"
    "LifeTime=6\r\n";
const char* const kDebris =
    "[ShrapnelData]\r\nMaxVertexCount=31\r\nMaxIndexCount=31\r\nMaxVisibleDistance=300\r\n"
    "ShrapnelShape01=0,0.3,0\r\nShrapnelShape02=0.2,-0.1,0\r\nShrapnelShape03=-0.2,-0.1,0\r\n"
    "[ShrapnelDebris]\r\nFragmentmodel=Fragmentmodel\r\nDebrisGroup=DebrisGroup\r\nDragFactor=0.2\r\n"
    "LifeTime=10\r\nVelocityDeviation=5\r\n"
    "[Collision]\r\nStoppedSpeed=2\r\nExplosionSpeed=15\r\nElasticity=0.5\r\nFriction=0.3\r\n";
const char* const kWrecks = "[WreckType001]\r\nRandomCount=3\r\nModelNameFormat=Crater%02d\r\n"
                            "[WreckType002]\r\nRandomCount=1\r\nModelNameFormat=Hulk\r\n";

}  // namespace

void LightWorld::startLight(const std::string& shells, const std::string& decoys, const std::string& debris,
                            const std::string& wrecks) {
    // An empty argument picks the built-in text, so a test that changes only the debris data
    // passes "" for the first two. For the same reason a module cannot be given an empty file this
    // way.
    lightObjectFiles = {{"Cannonround.ini", shells.empty() ? kShells : shells},
                        {"Decoymodel.ini", decoys.empty() ? kDecoys : decoys},
                        {"Fragmentmodel.ini", debris.empty() ? kDebris : debris},
                        {"Hulkmodel.ini", wrecks.empty() ? kWrecks : wrecks}};
    gfx.makeMeshes = true;
    gfx.makeInstances = true;
    gfx.camera = &camera;
    // Crater01 to Crater03 are what the default format Crater%02d yields for the numbers 1 to 3,
    // in line with RandomCount=3. models runs parallel to this list and so gets one null entry per
    // name.
    gfx.modelNames = {"Crater01", "Crater02", "Crater03", "Hulk", "Piece"};
    gfx.models.assign(gfx.modelNames.size(), nullptr);
    pts.effectTypes = {"Ground", "Water", "Object", "Flare", "Smoke", "Burst"};
    start(weapons, {}, nullptr);
    // The record starts zeroed, and 0 could be a real effect or sound number, so these are set to
    // -1 for none. A test that wants other values must set them after startLight, or they are
    // overwritten here.
    debrisRecord.trailEffect = debrisRecord.groundHitEffect = debrisRecord.groundHitSound = -1;
    debrisRecord.objectHitEffect = debrisRecord.objectHitSound = -1;
    debrisRecord.sourceObject = -1;
}

void LightWorld::render(float dt) { obj->objRenderObjects(dt); }

// The same dt goes to the simulation and to the render pass, so run(100, kHundredthStep) covers
// 100 x 0.01 = 1 second in both.
void LightWorld::run(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        frame(dt);
        render(dt);
    }
}

ObjectHandle LightWorld::shell(const DVec3& at, const Vec3& velocity, const Vec3& direction, float calibre) {
    // The record takes the direction before the velocity, the reverse of this function's
    // arguments. Both are plain triples, so a swap would still compile.
    ShellCreateParams p{{at.x, at.y, at.z},
                        {direction.x, direction.y, direction.z},
                        {velocity.x, velocity.y, velocity.z},
                        calibre};
    return obj->objCreateObject(shellType, shellGroup, &p);
}

ObjectHandle LightWorld::countermeasure(int32_t kind, const DVec3& at, const Vec3& velocity) {
    CountermeasureCreateParams p{kind, 0, {at.x, at.y, at.z}, {velocity.x, velocity.y, velocity.z}};
    return obj->objCreateObject(decoyType, decoyGroup, &p);
}

ObjectHandle LightWorld::debris(ModelObject* model, const DVec3& at, const Vec3& velocity, float life) {
    // Working on a copy keeps one piece's model, position, velocity and life out of the next,
    // while effect and sound numbers set in debrisRecord reach each later piece.
    DebrisParams p = debrisRecord;
    p.model = model;
    p.position = at;
    p.velocity = velocity;
    p.lifeTime = life;
    return obj->objCreateObject(debrisType, debrisGroup, &p);
}

ObjectHandle LightWorld::wreck(int32_t type, int32_t model, const DVec3& at) {
    // The nine numbers are a 3 x 3 identity matrix.
    WreckCreateParams p{type, model, {at.x, at.y, at.z}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0.0f};
    return obj->objCreateObject(wreckType, wreckGroup, &p);
}

testkit::RecordingMesh* LightWorld::mesh(size_t index) {
    // An index past the end gives null, so a test can also check that a mesh was not made. The
    // double keeps ownership of the mesh.
    return index < gfx.meshes.size() ? gfx.meshes[index].get() : nullptr;
}

int LightWorld::count(int32_t group) {
    int n = 0;
    // Slots 0 to 4095 are looked up one by one; an empty slot or an inactive object adds 0.
    for (int32_t slot = 0; slot < 4096; ++slot) {
        GameObject* o = obj->objGetObject(objectHandleMake(group, slot));
        n += o != nullptr && o->isActive() != 0;
    }
    return n;
}
