// What the terrain engine calls in the terrain texturing: the texture
// compositor, the texture file manager and the composite textures. The
// subsystem fills the table when it is built; while an entry is empty there
// is no compositor (the engine's Init fails) and nothing to cancel or free.
#pragma once

class ITerrainEngine;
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
};
inline TerrainTexturingServices g_TerrainTexturingServices;
