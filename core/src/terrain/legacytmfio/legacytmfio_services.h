// What the terrain engine calls in the terrain data files and vector data:
// the legacy terrain file reader, the vector shape properties table, the
// vector data bags and the vector database. The subsystem fills the table
// when it is built; while an entry is empty the engine takes the absent
// path: no reader (attaching fails), nothing to reset or flush, and
// VectorDataBag::Init fails.
#pragma once

#include <cstdint>

#include "core/src/platform/com/comtypes.h"

// The legacy terrain file reader (LegacyTmfIO): the raster quad manager's
// data source; it holds the VTP-area and the land/water-mask-area producers.
class ILegacyTmfIO {
 public:
  // Non-zero when the terrain data files are attached.
  virtual int AttachDataSources() = 0;
  virtual void DetachDataSources() = 0;
  // CancelAllRequests of the VTP-area producer, then of the
  // land/water-mask-area producer.
  virtual void CancelAreaRequests() = 0;
  // The engine gives its reader back when it is destroyed.
  virtual void Release() = 0;

 protected:
  ~ILegacyTmfIO() = default;
};

struct TerrainDataServices {
  // A reader for the engine, or null.
  ILegacyTmfIO* (*LegacyTmfIOCreate)() = nullptr;
  // VectorShapePropertiesTable::AttachDataSources and ::Reset (final).
  void (*VectorShapePropertiesTableAttachDataSources)() = nullptr;
  void (*VectorShapePropertiesTableReset)(int final) = nullptr;
  // The table entry of a property GUID: true with its shape value.
  bool (*VectorShapePropertiesTableLookUp)(const GUID* guid, std::uint32_t* shape) = nullptr;
  // VectorDataBag::Init (reads [TERRAIN] MIN_VECTOR_DATA_LEVEL): non-zero
  // on success. VectorDataBag::Deinit.
  int (*VectorDataBagInit)() = nullptr;
  void (*VectorDataBagDeinit)() = nullptr;
  // Clears the LRU cache of vector data bags.
  void (*VectorDataBagCacheClear)() = nullptr;
  // GetVectorDB's flush; its release (the singleton pointer is nulled
  // first, then its reference is dropped).
  void (*VectorDBFlush)() = nullptr;
  void (*VectorDBRelease)() = nullptr;
};
inline TerrainDataServices g_TerrainDataServices;
