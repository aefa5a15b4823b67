// Primitive and vertex types of the draw calls, the transformed vertex the
// processor path produces and the clip codes written beside it.
#pragma once

#include <cstdint>

// Primitive types (the numbering of the graphics API the renderers were
// written for); 0 marks a type a caller has not set yet.
constexpr std::uint32_t G2DPT_UNKNOWN = 0;
constexpr std::uint32_t G2DPT_POINTLIST = 1;
constexpr std::uint32_t G2DPT_LINELIST = 2;
constexpr std::uint32_t G2DPT_LINESTRIP = 3;
constexpr std::uint32_t G2DPT_TRIANGLELIST = 4;
constexpr std::uint32_t G2DPT_TRIANGLESTRIP = 5;

// Vertex types: the value is the flexible-vertex-format code of the layout.
// Position 0x002 (three floats) or 0x004 (four, transformed), normal 0x010,
// diffuse 0x040, specular 0x080, texture-coordinate pairs in bits 8..11.
constexpr std::uint32_t G2DVT_UNKNOWN = 0;
constexpr std::uint32_t G2DVT_XYZC = 0x042;
constexpr std::uint32_t G2DVT_XYZUV = 0x102;
constexpr std::uint32_t G2DVT_VERTEX = 0x112;
constexpr std::uint32_t G2DVT_XYZCUV = 0x142;
constexpr std::uint32_t G2DVT_VERTEXC = 0x152;
constexpr std::uint32_t G2DVT_LVERTEX = 0x1C2;
constexpr std::uint32_t G2DVT_TLVERTEX = 0x1C4;
constexpr std::uint32_t G2DVT_VERTEX_BUMP = 0x312;
constexpr std::uint32_t G2DVT_VERTEX_MATRIX = 0x352;

// A transformed vertex (32 bytes): screen position, depth, 1/w, colours and
// one texture-coordinate pair. The specular alpha carries the fog factor.
struct G2DTLVERTEX {
  float x, y, z, rhw;
  std::uint32_t diffuse, specular;
  float u, v;
};
static_assert(sizeof(G2DTLVERTEX) == 32);

// Clip code bits of a vertex in clip space.
constexpr std::uint32_t G2DCLIP_LEFT = 0x01;    // x < -w
constexpr std::uint32_t G2DCLIP_RIGHT = 0x02;   // x >= w
constexpr std::uint32_t G2DCLIP_TOP = 0x04;     // y >= w
constexpr std::uint32_t G2DCLIP_BOTTOM = 0x08;  // y < -w
constexpr std::uint32_t G2DCLIP_NEAR = 0x10;    // z < 0
constexpr std::uint32_t G2DCLIP_FAR = 0x20;     // z >= w
// TransformPoint's answer for a point behind the eye (w <= 0).
constexpr std::uint32_t G2DCLIP_BEHIND = 0x10;

// One per transformed vertex: its code bits and clip-space x, y, z (w is
// 1/rhw of the matching vertex).
struct ClipCodeRecord {
  std::uint32_t flags;
  float cx, cy, cz;
};
static_assert(sizeof(ClipCodeRecord) == 16);

// TransformPoint's result: screen x, y, z / w, 1 / w and w.
struct G2DSCREENPOINT {
  float x, y, z, rhw, w;
};
