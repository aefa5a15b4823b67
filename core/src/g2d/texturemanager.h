// The texture manager, owner of every texture object, and the g2d_texture_
// functions through which the program reaches textures by counted handles
// of the material manager. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/g2d/materialmanager.h"
#include "core/src/g2d/texture.h"
#include "core/src/include/tvector.h"

class CTextureManager {
 public:
  CTextureManager();
  CTextureManager(const CTextureManager&) = delete;
  CTextureManager& operator=(const CTextureManager&) = delete;
  // Frees every texture (FreeAllTextures).
  virtual ~CTextureManager();

  // A new texture of the back end's kind with one reference, entered in the
  // table; null when it cannot be made.
  virtual CTexture* CreateTexture() = 0;
  // Destroys a texture whose last reference went; a pool-backed manager
  // returns the block.
  virtual void DestroyTexture(CTexture* texture) { delete texture; }

  int LoadTexture(const DWORD* directoryIds, DWORD idCount, const char* name, DWORD parameter1, DWORD parameter2,
                  DWORD loadFlags, CTexture** out, TEXTURE_LOAD_CALLBACK callback);
  int CreateTextureFromImage(const IMAGE_EX* image, DWORD paletteCount, DWORD createFlags, CTexture** out);
  void FreeAllTextures();
  // Every occurrence of the texture leaves the table.
  void RemoveTexture(CTexture* texture);
  // Sets the per-adapter flags that make the next frame step update the
  // device copies.
  void RequestUpdates();

  // The once-per-frame step of the device's adapter: confirms or remakes
  // the device copies at the levels drawing asked for.
  void BeginFrame(IG2D* device);
  // Releases every copy on the adapter and clears its maxima.
  void FreeAllDeviceTextures(std::uint32_t adapter);
  // Taking over another texture's copy: none is ever offered.
  bool StealDeviceTexture(IG2D* device, CTexture* texture, std::uint32_t adapter, std::uint32_t mip,
                          std::uint32_t reduction);

  int GetTextureCount() const { return m_vecTextures.GetCount(); }
  CTexture* GetTexture(int index) { return m_vecTextures[index]; }

  TVector<CTexture*> m_vecTextures;
  TVector<CTexture*> m_vecTakeOver[TEXTURE_ADAPTERS];
  TVector<CTexture*> m_vecSecondPass;
  DWORD m_uFrame = 0;
  DWORD m_uDebugPaintStamp = 1;
  DWORD m_uBeginFramePending[TEXTURE_ADAPTERS] = {};

 protected:
  // Enters a texture made by CreateTexture.
  void AddTexture(CTexture* texture) { m_vecTextures.PushBack(texture); }
};

// The manager; null before start-up and after shutdown.
extern CTextureManager* g_pTextureManager;
// Set for good by the application shutdown message.
extern bool g_bBlockTextureCreate;
// Whether the processor has SSE2 (read by the pixel swizzler).
extern bool g_bTextureSSE2;

// Creates the manager through the back end's factory, the material manager,
// the producers and the chain handlers; all or nothing. Called while a
// manager exists, destroys that one instead.
void g2d_init_texture_manager();
void g2d_deinit_texture_manager();
void g2d_texture_read_settings();
// The two settings (ShowMissingTextureAlert is read where it is used).
DWORD g2d_texture_cache_bytes();

CAssociation* g2d_texture_load(const char* name, const DWORD* directoryIds, DWORD idCount, DWORD fallbackColour,
                               DWORD flags, DWORD requestValue);
CAssociation* g2d_texture_create_ex(const IMAGE_EX* image, const char* name, DWORD fallbackColour,
                                    DWORD paletteCount, DWORD createFlags);
constexpr DWORD TEXTURE_FREE_NOW = 1;
void g2d_texture_free(CAssociation* handle, DWORD freeFlags);
void g2d_texture_addref(CAssociation* handle);
void* g2d_texture_lock(CAssociation* handle, IMAGE_EX* out, DWORD level, DWORD lockFlags);
void* g2d_texture_lock_face(CAssociation* handle, IMAGE_EX* out, DWORD level, DWORD face);
DWORD g2d_texture_get_status(CAssociation* handle);
DWORD g2d_texture_get_device_count(CAssociation* handle);
void g2d_texture_flush_unused();
