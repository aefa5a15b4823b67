// A rectangle of a locked texture level in the layout the device texture
// takes: block and 8-bit formats as they are, everything else as bytes red,
// green, blue, alpha in a buffer from the heap cache, which the swizzler
// keeps until its next conversion or its end.
#pragma once

#include <cstdint>

#include "core/src/g2d/g2dimage.h"
#include "core/src/platform/sys/wintypes.h"

struct SWIZZLE_RECT {
  std::int32_t left, top, right, bottom;  // right and bottom exclusive
};

class Swizzler {
 public:
  Swizzler() = default;
  ~Swizzler();
  Swizzler(const Swizzler&) = delete;
  Swizzler& operator=(const Swizzler&) = delete;

  HRESULT SwizzlePixRect(const IMAGE& image, const SWIZZLE_RECT& rect, const std::uint32_t* palette, void** data,
                         std::uint32_t* rowPitch);
  HRESULT SwizzlePixRectSSE2(const IMAGE& image, const SWIZZLE_RECT& rect, void** data, std::uint32_t* rowPitch);
  HRESULT SwizzlePixRectNoSSE2(const IMAGE& image, const SWIZZLE_RECT& rect, const std::uint32_t* palette,
                               void** data, std::uint32_t* rowPitch);

  void* m_pHeapCacheResult = nullptr;

 private:
  void FreeResult();
};

// The conversions' block cache; empties it (shutdown and tests).
void swizzler_cache_flush();
