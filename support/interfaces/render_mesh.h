// The drawable mesh record of the graphics engine, shared by the mesh file readers, the model
// objects, the dynamic meshes that other modules fill, and the render queue. Vertex layouts by format
// are listed in graphics_records.h; buffers are the module's MEM blocks.
#pragma once

#include <cstdint>

struct MaterialDefinition;

enum RenderMeshKind : int16_t {
    kMeshKindIndexed = 3,  // drawn with its index list (any kind but 4)
    kMeshKindStrip = 4,    // drawn without its index list
};

enum RenderMeshFlag : uint16_t {
    kMeshTestAtPosition = 0x1,  // test the bounding sphere at the position, without the rotation
    kMeshTestWhenDrawn = 0x2,   // test visibility when drawn
    kMeshDrawEarly = 0x4,       // draw before the models
};

struct RenderMesh {
    int16_t kind;          // RenderMeshKind
    int16_t vertexFormat;  // VertexFormat 1-7; any other code: positions only (12 bytes)
    int16_t vertexCount;
    int16_t indexCount;
    void* vertices;
    uint16_t* indices;
    float* faceNormals;  // one float[3] per triangle (shadow meshes only), else null
    int16_t primitiveCount;
    uint16_t flags;   // RenderMeshFlag bits
    float sphere[4];  // bounding sphere: centre in the mesh's own frame, radius
    MaterialDefinition* material;
};
