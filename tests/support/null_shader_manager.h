// A shader manager that is loaded and draws nothing; doubles of the drawing
// tests, benchmarks and fuzz targets override the draws they watch.
#pragma once

#include <cstdint>

#include "core/src/g2d/g2dmaterial_iface.h"

namespace ozv_test {

class NullShaderManager : public G2DBaseShaderManager {
 public:
  std::uint32_t calls = 0;
  void EnsureLoaded() override {}
  int IsLoaded() override { return 1; }
  int LoadAll(IG2D*) override { return 1; }
  void Unload() override {}
  void SetOption(std::uint32_t, std::uint32_t) override {}
  std::uint32_t& DrawCallCount() override { return calls; }
  void DrawBuffer(std::uint32_t, std::uint32_t, std::uint32_t, void*, void*, const std::uint32_t*, std::uint32_t,
                  std::uint32_t, std::uint32_t) override {}
  void DrawPrim(std::uint32_t, std::uint32_t, std::uint32_t, const void*, std::uint32_t, const std::uint32_t*,
                std::uint32_t, std::uint32_t) override {}
  void DrawPrim(std::uint32_t, std::uint32_t, std::uint32_t, const void*, std::uint32_t, const std::uint16_t*,
                std::uint32_t, std::uint32_t) override {}
};

}  // namespace ozv_test
