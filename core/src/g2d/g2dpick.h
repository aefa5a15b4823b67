// Pick points of 3D windows, what they hit, the blend records of skinned
// pick draws and the back end's occlusion query object.
#pragma once

#include <cstdint>

#include "core/src/include/tvector.h"

// What a pick point hit: the draw's categories and pick target, the stage-0
// texture or render target, the point relative to the viewport, the ray
// parameter and the texture coordinates at the hit.
struct PickResult {
  std::uint32_t category;
  std::uint64_t target;
  std::uint64_t texture;
  std::uint64_t renderTarget;  // the render-target handle
  float x, y;
  float distance;
  std::int32_t reserved[2];
  float u, v;
};

struct PickObject {
  std::uint32_t mask;
  float x, y;
  std::uint32_t hit;
  PickResult result;
};

struct PickObjectHolder {
  TVector<PickObject> objects{5, TVector<PickObject>::GROWTH_DOUBLING};
  bool clearOnNextAdd = false;
  // Between PickBegin and PickEnd: the points tested and their number.
  bool passActive = false;
  int activeCount = 0;
};

// Per vertex of a skinned draw: four bone indices, then four weights (255
// is the whole weight).
struct SkinBlendRecord {
  std::uint8_t bones[4];
  std::uint8_t weights[4];
};
static_assert(sizeof(SkinBlendRecord) == 8);

// A query of the back end counting the samples that passed the depth test.
class IG2DOcclusionQuery {
 public:
  virtual bool Start() = 0;
  virtual bool Stop() = 0;
  // True when the call itself succeeded; busy while the count is not known.
  virtual bool GetPixelsRendered(bool* busy, std::uint32_t* samples) = 0;
  // Waits until the query's data may be discarded.
  virtual void Flush() = 0;
  virtual ~IG2DOcclusionQuery() = default;
};
