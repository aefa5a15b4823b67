// Counted stand-ins for what other subsystems hang on a terrain cache item:
// elevation contexts and arrays, meshes, composited textures and versions.
#pragma once

#include <cstdint>

#include "core/src/terrain/terraincacheitem.h"
#include "core/src/terrain/texturing/texturing_services.h"

namespace ozv_test {

class CountedVersion final : public CompositeTextureVersion {
 public:
  explicit CountedVersion(QMID key) : m_key(key) { ++s_live; }
  LONG AddRef() override { return ++m_refs; }
  LONG Release() override {
    const LONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }
  void GetKey(std::int32_t* u, std::int32_t* v, std::int32_t* level) override {
    *u = m_key.GetAdjU();
    *v = m_key.GetAdjV();
    *level = m_key.GetLevel();
  }
  std::uint32_t GetWidth() override { return 0; }
  std::uint32_t GetHeight() override { return 0; }
  std::int32_t ReadPixel(std::int32_t, std::int32_t, std::uint8_t*) override { return 3; }

  QMID m_key;
  LONG m_refs = 1;  // the maker's
  static inline int s_live = 0;

 private:
  ~CountedVersion() override { --s_live; }
};

class CountedTexture final : public CompositeTexture {
 public:
  explicit CountedTexture(QMID key) : m_key(key) { ++s_live; }
  ~CountedTexture() override {
    if (m_version) m_version->Release();
    --s_live;
  }
  QMID GetKey() const override { return m_key; }
  CompositeTextureVersion* GetCurrentVersion() override {
    if (m_version) m_version->AddRef();
    return m_version;
  }
  QMID m_key;
  CountedVersion* m_version = nullptr;  // one reference held
  static inline int s_live = 0;
};

class CountedDemArray final : public TerrainDemArray {
 public:
  explicit CountedDemArray(QMID key) : m_key(key) {}
  QMID GetKey() const override { return m_key; }
  QMID m_key;
};

class CountedDemContext final : public CTerrainDemArrayContext {
 public:
  CountedDemContext(QMID cell, std::uint32_t changes) : CTerrainDemArrayContext(cell), m_changes(changes) {}
  std::uint32_t GetChangeCount() const override { return m_changes; }
  TerrainDemArray* GetDemArray() const override { return m_array; }
  std::uint32_t m_changes;
  TerrainDemArray* m_array = nullptr;
};

class CountedGeometry final : public CTerrainGeometry {
 public:
  CountedGeometry(QMID cell, std::uint32_t changes) : CTerrainGeometry(cell), m_changes(changes) {}
  std::uint32_t GetElevationChangeCount() const override { return m_changes; }
  std::uint32_t m_changes;
};

}  // namespace ozv_test
