// The material manager behind the texture handles of the g2d_texture_
// functions: it finds textures by directory and name, makes them through the
// texture manager, ages the ones nobody holds and frees them. Its module
// fills the table; while it is empty there is no material manager, and the
// texture functions answer as they do before start-up.
#pragma once

#include <cstdint>

#include "core/src/g2d/g2dimage.h"
#include "core/src/platform/sys/wintypes.h"

class CMaterial;
class CTexture;

// Age of a handle nobody may age out.
constexpr std::uint32_t TEXTURE_AGE_EXEMPT = 10001;
// Directory id of the producer associations, tried after the caller's ids.
constexpr DWORD TEXTURE_PRODUCER_DIRECTORY = 0xFADE;

// A texture handle: a counted name association of the material manager.
class CAssociation {
 public:
  virtual ULONG AddRef() = 0;
  // The remaining count; at 0 the name and handle slot go and the material
  // or producer is released.
  virtual ULONG Release() = 0;
  virtual ULONG GetRefCount() = 0;
  // The material with a reference added, or null.
  virtual CMaterial* GetMaterial() = 0;

  std::uint32_t m_uAge = 0;  // milliseconds; TEXTURE_AGE_EXEMPT never ages

 protected:
  virtual ~CAssociation() = default;
};

struct MaterialServices {
  // Makes the manager (name table, handle table); false on failure.
  bool (*ManagerCreate)() = nullptr;
  // Releases every entry, traces the ones left, frees the tables.
  void (*ManagerDestroy)() = nullptr;
  // The registration-number producer and its two associations; false on
  // failure. Released again before the manager goes.
  bool (*ProducersCreate)() = nullptr;
  void (*ProducersRelease)() = nullptr;
  // CMaterialManager::GetMaterial: 0 and a referenced handle, or -1.
  int (*GetMaterial)(const DWORD* directoryIds, DWORD idCount, const char* name, DWORD fallbackColour, DWORD flags,
                     DWORD requestValue, CAssociation** out) = nullptr;
  // CMaterialManager::CreateMaterial: 0 and a referenced handle, or -1.
  int (*CreateMaterial)(const char* name, DWORD fallbackColour, const IMAGE_EX* image, DWORD paletteCount,
                        DWORD createFlags, CAssociation** out) = nullptr;
  // The material's texture with a reference added after the material swaps
  // in a finished texture; null when it has none.
  CTexture* (*MaterialTexture)(CMaterial* material) = nullptr;
  void (*MaterialRelease)(CMaterial* material) = nullptr;
  // g2d_texture_get_ctexture: the handle's texture, referenced, or null
  // when it is missing, invalid or without pixels.
  CTexture* (*GetCTexture)(CAssociation* handle) = nullptr;
  // The per-frame ageing of entries only the manager holds.
  void (*AgeAll)() = nullptr;
  // One flush step over the name table: releases every unexempt entry with
  // a handle slot that the table alone holds.
  void (*FlushUnused)() = nullptr;
};
inline MaterialServices g_MaterialServices;
