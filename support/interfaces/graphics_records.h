// Records of the 3-D graphics engine that cross module boundaries: the device and engine settings
// handed to gfxInitialize, colours, the scene settings, the camera parameters, the light record, the text
// alignment flags and the vertex format codes of meshes.
#pragma once

#include <cstddef>
#include <cstdint>

// Colour components are floats 0..1.
struct ColorRGB {
    float r;
    float g;
    float b;
};

struct ColorRGBA {
    float r;
    float g;
    float b;
    float a;
};

// The 14 words of the display device's settings, in this order. Device creation may lower the colour
// depth and the depth bits in place (a windowed device takes the desktop's depth; a depth format the
// adapter refuses falls back to 16 bits).
struct DeviceSettings {
    int32_t adapter;            // display device id = adapter ordinal
    int32_t width;              // back-buffer width and height in pixels
    int32_t height;             //
    int32_t colorDepth;         // 16 or 32 bits
    int32_t fullScreen;         // 1 full screen, 0 windowed
    int32_t depthBufferWanted;  // 1 when a depth buffer is wanted
    int32_t depthBits;          // 16, 24 or 32
    int32_t maxVertices;        // per mesh: sizes the dynamic vertex buffers
    int32_t maxIndices;         // per mesh: sizes the dynamic index buffer
    int32_t textureListSize;    // texture slots per device
    int32_t modelListSize;
    int32_t maxMeshesPerScene;
    int32_t maxModelsPerScene;
    int32_t lightListSize;
};
static_assert(sizeof(DeviceSettings) == 14 * 4);

// The five words of the engine's settings, gfxInitialize's second argument.
struct EngineSettings {
    int32_t textureSizeLimit;  // largest texture edge in texels; 0: no limit
    int32_t reserved1;         // kept by the engine, never read (the flight engine passes 0)
    int32_t reserved2;         // kept by the engine, never read (the flight engine passes 0)
    int32_t objectDetail;      // the ObjectDetail option: model detail level
    int32_t shadowsAllowed;    // the Shadow option: nonzero allows stencil shadows
};
static_assert(sizeof(EngineSettings) == 5 * 4);

// The scene switches and colours; the engine keeps a default block and a camera may carry its own.
struct SceneSettings {
    int32_t lightingOn;
    int32_t fogOn;
    ColorRGB background;
    ColorRGB ambient;
    ColorRGB fogColor;
    float fogStart;
    float fogEnd;
    int32_t reserved;
    int32_t shadowsOn;
};
static_assert(sizeof(SceneSettings) == 15 * 4);

enum CameraKind : int32_t { kCameraPerspective = 0, kCameraOrthographic = 1 };

// A camera's parameters: the caller writes the inputs, the camera derives the projection factors.
struct CameraParams {
    int32_t kind;  // CameraKind, set by the camera's constructor
    int32_t viewportLeft;
    int32_t viewportTop;
    int32_t viewportRight;   // inclusive
    int32_t viewportBottom;  // inclusive
    float fieldOfView;       // degrees, the horizontal field of one screen
    float aspect;            // width to height
    float nearDistance;
    float farDistance;
    float minPixelSize;
    float xProjection;  // derived
    float yProjection;  // derived
    float sizeCullFactor;
    int32_t tripleWide;
    SceneSettings* sceneSettings;  // the camera owner's block, or null for the engine's
};

enum LightKind : int32_t { kLightKindDirectional = 0, kLightKindPoint = 1, kLightKindSpot = 2 };

// A light as the frame's light list and the render queue hold it. Positions are camera-relative.
struct LightRecord {
    int32_t type;  // LightKind
    ColorRGB diffuse;
    ColorRGB specular;
    float position[3];
    float direction[3];  // the direction in which the light travels
    float range;
    int16_t specularOn;  // 0: the device light gets no specular colour
    int16_t unused;
    int16_t innerAngle;  // spot cone, whole degrees
    int16_t outerAngle;
    float attenuation;  // 1 / range for local lights
    float weight;       // the render queue's selection scratch value
};
static_assert(sizeof(LightRecord) == 72 && offsetof(LightRecord, range) == 52 &&
              offsetof(LightRecord, attenuation) == 64);

// Text alignment: one horizontal and one vertical flag.
enum TextAlignFlags : int32_t {
    kTextAlignCenter = 0x1,
    kTextAlignLeft = 0x2,
    kTextAlignRight = 0x4,
    kTextAlignMiddle = 0x10,
    kTextAlignTop = 0x20,
    kTextAlignBottom = 0x40,
};

// Mesh vertex layouts, all 32-bit floats in this order (sizes in bytes):
//   1 position, normal, one texture pair (32)      4 position, colour r g b a, one pair (36)
//   2 position, normal, two pairs (40)             5 position, colour, two pairs (44)
//   3 position, normal, eight pairs (88)           6 position, colour, eight pairs (92)
//   7 position, colour (28: line vertices)         any other: position only (12)
// Formats 4-7 can also be drawn in screen space, where the position is (x pixels, depth, y pixels).
enum VertexFormat : int32_t {
    kVertexNormalTex1 = 1,
    kVertexNormalTex2 = 2,
    kVertexNormalTex8 = 3,
    kVertexColorTex1 = 4,
    kVertexColorTex2 = 5,
    kVertexColorTex8 = 6,
    kVertexLine = 7,
};

// The vertices of the primitive batcher: format 4 for triangles and images, format 7 for lines. A
// screen-space position is (x pixels, depth, y pixels); a world-space one is camera-relative.
struct PrimitiveVertex {
    float position[3];
    ColorRGBA color;
    float u;
    float v;
};
static_assert(sizeof(PrimitiveVertex) == 36);

struct LineVertex {
    float position[3];
    ColorRGBA color;
};
static_assert(sizeof(LineVertex) == 28);
