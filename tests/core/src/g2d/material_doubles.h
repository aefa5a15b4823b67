// A counted texture for material tests: it keeps its name, records the stages
// it is bound to and answers binds as told; the test owns and deletes it and
// checks its count came back to 0.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/src/g2d/g2dmaterial_iface.h"

namespace material_test {

class TestTexture : public IG2DTexture {
 public:
  explicit TestTexture(std::string n = {}) : name(std::move(n)) {}
  virtual ~TestTexture() = default;
  std::string name;
  int refs = 1;
  bool bindAnswer = true;
  std::vector<std::uint32_t> stages;
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG Release() override { return static_cast<ULONG>(--refs); }
  bool SetTextureSearchPaths(const std::uint32_t*, std::uint32_t) override { return true; }
  bool SetTextureName(const char*) override { return true; }
  void SetFallbackRGBA(std::uint32_t) override {}
  bool PrepareToRender(IG2D*, std::uint32_t stage) override {
    stages.push_back(stage);
    return bindAnswer;
  }
  std::uint32_t Reserved() override { return 0; }
  void GetTextureSearchPaths(const std::uint32_t**, std::uint32_t*) override {}
  const char* GetTextureName() override { return name.c_str(); }
  std::uint32_t GetFallbackRGBA() override { return 0; }
  std::uint32_t GetHash() override { return 0; }
};

}  // namespace material_test
