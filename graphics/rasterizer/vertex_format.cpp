/*
 * Maps a format code to its vertex stride; each extra texture coordinate set adds 8 bytes, a
 * colour 4.
 */
#include "graphics/rasterizer/vertex_format.h"

int vertexFormatSize(int format) {
    switch (format) {
    case kVertexNormalTex1: return 32;
    case kVertexNormalTex2: return 40;
    case kVertexNormalTex8: return 88;
    case kVertexColorTex1: return 36;
    case kVertexColorTex2: return 44;
    case kVertexColorTex8: return 92;
    case kVertexLine: return 28;
    default: return 12;
    }
}
