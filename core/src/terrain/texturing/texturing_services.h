// What the terrain engine calls in the terrain texturing: the texture
// compositor, the texture file manager and the composite textures. The
// subsystem fills the table when it is built; while an entry is empty there
// is no compositor (the engine's Init fails) and nothing to cancel or free.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

class ITerrainEngine;
class QMID;
class ITerrainDemProducer;
class IDemLightingProducer;
class IWeatherRasterProducer;
class TextureNameLookUp;

class ITextureCompositor {
 public:
  virtual void CancelAllRequests() = 0;
  virtual void Release() = 0;

 protected:
  ~ITextureCompositor() = default;
};

// TextureFilePipeline::TextureFileManager: the producer of mip data.
class ITextureFileManager {
 public:
  virtual void CancelAllRequests() = 0;
  virtual void ClearNameMap() = 0;
  // Sets its three shutdown switches.
  virtual void SetShutdown() = 0;
  virtual void Release() = 0;

 protected:
  ~ITextureFileManager() = default;
};

// One composed version of a cell's texture, counted.
class CompositeTextureVersion {
 public:
  virtual LONG AddRef() = 0;
  virtual LONG Release() = 0;
  // The cell the version covers.
  virtual void GetKey(std::int32_t* u, std::int32_t* v, std::int32_t* level) = 0;
  virtual std::uint32_t GetWidth() = 0;
  virtual std::uint32_t GetHeight() = 0;
  // One 4-byte pixel of the base texture: 2 read, 3 not available yet,
  // other values failures.
  virtual std::int32_t ReadPixel(std::int32_t x, std::int32_t y, std::uint8_t* pixel) = 0;

 protected:
  virtual ~CompositeTextureVersion() = default;
};

struct TerrainTexturingServices {
  // CreateTextureCompositor (engine, texture file manager, texture name
  // lookup, elevation producer, lighting producer, weather raster
  // producer): a compositor or null.
  ITextureCompositor* (*CreateTextureCompositor)(ITerrainEngine* engine, ITextureFileManager* files,
                                                 TextureNameLookUp* names, ITerrainDemProducer* dem,
                                                 IDemLightingProducer* lighting,
                                                 IWeatherRasterProducer* weather) = nullptr;
  ITextureFileManager* (*TextureFileManagerCreate)() = nullptr;
  // CompositeTexture::Deinit and ::FreePendingTextures (primary thread).
  void (*CompositeTextureDeinit)() = nullptr;
  void (*CompositeTextureFreePendingTextures)() = nullptr;
  // Creates the four composite-texture heap caches when missing, then
  // flushes them.
  void (*CompositeTextureHeapCachesFlush)() = nullptr;
  // The live composited texture of a cell and its current version: -1 when
  // the cell has no composited texture, 1 when it has no current version,
  // 2 with a reference to it in `version` (the caller releases it). Any
  // thread. Empty: no composited textures (-1).
  std::int32_t (*CompositeTextureCurrentVersion)(const QMID* cell, CompositeTextureVersion** version) = nullptr;
};
inline TerrainTexturingServices g_TerrainTexturingServices;
