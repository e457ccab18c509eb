// What the scene objects hand to the graphics engine: lights submitted for this frame, dynamic meshes
// and models registered for this frame's drawing, the screen images that pictures draw through the
// primitive batcher, and the engine's data folder that models load from. The engine implements it
// and puts itself into the module state.
#pragma once

class DynamicMesh;
class ModelObject;
struct LightRecord;

class GfxEngineCalls {
public:
    // Copies the record into the frame light list; a full list drops it.
    virtual void engineAddLight(const LightRecord* light) = 0;
    // Appends to the early (early != 0) or the late mesh draw list; a full list drops it.
    virtual void engineAddDrawMesh(DynamicMesh* mesh, int early) = 0;
    // Appends to the frame's model draw list (which grows when full); 1 when added.
    virtual int engineAddDrawModel(ModelObject* model) = 0;
    // Makes the engine's data path (gfxSetDataPath) the current folder when it is not empty; 1.
    virtual int engineEnterDataPath() = 0;
    // A texture drawn at a pixel rectangle, or at one of fractions of the screen.
    virtual void gfxDrawImage(int x, int y, int width, int height, int texture, int filter) = 0;
    virtual void gfxDrawImageRel(float x, float y, float width, float height, int texture, int filter) = 0;

protected:
    ~GfxEngineCalls() = default;
};
