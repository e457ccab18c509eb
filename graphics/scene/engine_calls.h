// What the scene objects hand to the graphics engine: lights submitted for this frame, dynamic meshes
// registered for this frame's drawing, and the screen images that pictures draw through the
// primitive batcher. The engine implements it and puts itself into the module state.
#pragma once

class DynamicMesh;
struct LightRecord;

class GfxEngineCalls {
public:
    // Copies the record into the frame light list; a full list drops it.
    virtual void engineAddLight(const LightRecord* light) = 0;
    // Appends to the early (early != 0) or the late mesh draw list; a full list drops it.
    virtual void engineAddDrawMesh(DynamicMesh* mesh, int early) = 0;
    // A texture drawn at a pixel rectangle, or at one of fractions of the screen.
    virtual void gfxDrawImage(int x, int y, int width, int height, int texture, int filter) = 0;
    virtual void gfxDrawImageRel(float x, float y, float width, float height, int texture, int filter) = 0;

protected:
    ~GfxEngineCalls() = default;
};
