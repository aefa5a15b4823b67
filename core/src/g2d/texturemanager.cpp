#include "core/src/g2d/texturemanager.h"

#include <algorithm>

#include "core/src/api/chain/chain.h"
#include "core/src/api/clock.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/g2d/d3d10/d3d10texture.h"
#include "core/src/g2d/displaydevicemanager.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g2d/g2dbasedevice.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/shell/execstate_iface.h"

CTextureManager* g_pTextureManager = nullptr;
bool g_bBlockTextureCreate = false;
bool g_bTextureSSE2 = false;

namespace {

OZV_DBG_OBJ(0);

constexpr int CHAIN_BEFORE_WINDOWS_DRAWN = 21;
constexpr int CHAIN_AFTER_WINDOWS_DRAWN = 22;
constexpr DWORD MESSAGE_APPLICATION_SHUTDOWN = 55;
constexpr DWORD kDefaultTextureCache = 134217728;

CAssociation* s_pNNumberBmp = nullptr;
CAssociation* s_pNNumberDds = nullptr;
bool s_bMessageHandler = false;
DWORD s_uTextureCache = kDefaultTextureCache;

void OnBeforeWindowsDrawn(DWORD, void*) {
  if (g_pTextureManager) g_pTextureManager->RequestUpdates();
}

void OnAfterWindowsDrawn(DWORD, void*) {
  if (g_bExecPaused || !g_pMaterialManager) return;
  const double ms = clock_global().GetFrameTime() * 1000.0;
  g_pMaterialManager->AgeAll(ms > 0 ? static_cast<DWORD>(std::min(ms + 0.5, 4.0e9)) : 0);
}

void OnMessage(DWORD code, void*) {
  if (code == MESSAGE_APPLICATION_SHUTDOWN) g_bBlockTextureCreate = true;
}

void RequestUpdatesEntry() {
  if (g_pTextureManager) g_pTextureManager->RequestUpdates();
}

// The device's BeginScene calls this once the adapter's flag was set.
void BeginFrameEntry(IG2D* device) {
  if (!g_pTextureManager || !device) return;
  const std::uint32_t adapter = device->GetDeviceIndex();
  if (adapter < TEXTURE_ADAPTERS) g_pTextureManager->m_uBeginFramePending[adapter] = 0;
  g_pTextureManager->BeginFrame(device);
}

void FreeDeviceTexturesEntry(std::uint32_t adapter) {
  if (g_pTextureManager) g_pTextureManager->FreeAllDeviceTextures(adapter);
}

// The reverse of start-up, for whatever start-up made.
void Teardown() {
  chain_delete(CHAIN_BEFORE_WINDOWS_DRAWN, OnBeforeWindowsDrawn);
  chain_delete(CHAIN_AFTER_WINDOWS_DRAWN, OnAfterWindowsDrawn);
  if (g_G2dServices.TextureManagerRequestUpdates == &RequestUpdatesEntry)
    g_G2dServices.TextureManagerRequestUpdates = nullptr;
  if (g_G2dServices.TextureManagerBeginFrame == &BeginFrameEntry) g_G2dServices.TextureManagerBeginFrame = nullptr;
  if (g_G2dServices.TextureManagerFreeDeviceTextures == &FreeDeviceTexturesEntry)
    g_G2dServices.TextureManagerFreeDeviceTextures = nullptr;
  if (s_pNNumberDds) s_pNNumberDds->Release();
  if (s_pNNumberBmp) s_pNNumberBmp->Release();
  s_pNNumberDds = s_pNNumberBmp = nullptr;
  delete g_pMaterialManager;
  g_pMaterialManager = nullptr;
  delete g_pTextureManager;
  g_pTextureManager = nullptr;
}

// The handle's texture, referenced, or null.
CTexture* HandleTexture(CAssociation* handle) { return g2d_texture_get_ctexture(handle); }

void* LockThrough(CAssociation* handle, IMAGE_EX* out, DWORD level, DWORD lockFlags, DWORD face) {
  IMAGE_EX description;
  description.depth = 0;
  void* pixels = nullptr;
  if (CTexture* texture = HandleTexture(handle)) {
    level = std::min(level, texture->m_uMinLoadedMip);
    if (texture->LockMipMap(&description, level, lockFlags, face) == 0) pixels = description.img.image;
    texture->Release();  // the lock stays
  }
  if (out) *out = description;
  return pixels;
}

}  // namespace

// ---------------------------------------------------------------------------
// The manager

CTextureManager::CTextureManager()
    : m_vecTextures(5, TVector<CTexture*>::GROWTH_DOUBLING),
      m_vecTakeOver{TVector<CTexture*>(5, TVector<CTexture*>::GROWTH_DOUBLING),
                    TVector<CTexture*>(5, TVector<CTexture*>::GROWTH_DOUBLING),
                    TVector<CTexture*>(5, TVector<CTexture*>::GROWTH_DOUBLING),
                    TVector<CTexture*>(5, TVector<CTexture*>::GROWTH_DOUBLING)},
      m_vecSecondPass(128, TVector<CTexture*>::GROWTH_DOUBLING) {}

CTextureManager::~CTextureManager() { FreeAllTextures(); }

void CTextureManager::RemoveTexture(CTexture* texture) {
  for (int i = m_vecTextures.GetCount(); i-- > 0;)
    if (m_vecTextures[i] == texture) m_vecTextures.Remove(i);
}

void CTextureManager::RequestUpdates() {
  for (DWORD& pending : m_uBeginFramePending) pending = 1;
  // The devices' copy of the flag, read by their BeginScene.
  static_assert(MAX_DEVICES >= TEXTURE_ADAPTERS);
  for (std::uint32_t i = 0; i < TEXTURE_ADAPTERS; ++i) __atomic_store_n(&g_G2D.textureRequest[i], 1, __ATOMIC_RELEASE);
}

int CTextureManager::LoadTexture(const DWORD* directoryIds, DWORD idCount, const char* name, DWORD parameter1,
                                 DWORD parameter2, DWORD loadFlags, CTexture** out, TEXTURE_LOAD_CALLBACK callback) {
  if (!name || !out) {
    OZV_ASSERT_MSG(false, "pszName && ppTexture");
    return -1;
  }
  *out = nullptr;
  CTexture* texture = CreateTexture();
  if (!texture) return -1;
  if (texture->LoadTexture(directoryIds, idCount, name, parameter1, parameter2, loadFlags, callback, nullptr) != 0) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "CTextureManager::LoadTexture: '%s' did not load\n", name);
    texture->Release();
    return -1;
  }
  *out = texture;
  return 0;
}

int CTextureManager::CreateTextureFromImage(const IMAGE_EX* image, DWORD paletteCount, DWORD createFlags,
                                            CTexture** out) {
  (void)paletteCount;
  if (!out) return -1;
  *out = nullptr;
  if (!image) return -1;
  CTexture* texture = CreateTexture();
  if (!texture) return -1;
  if (image->img.image) {
    texture->SetTexture(image, createFlags);
  } else {
    texture->CreateTexture(image->img.format, static_cast<DWORD>(image->img.dim.x),
                           static_cast<DWORD>(image->img.dim.y), static_cast<DWORD>(std::max(image->depth, 1)),
                           createFlags);
  }
  // SetTexture answers 0 whatever happened: the texture says.
  if (!texture->IsValid()) {
    texture->Release();
    return -1;
  }
  *out = texture;
  return 0;
}

void CTextureManager::FreeAllTextures() {
  // A load still under way would complete on a freed texture: while the
  // front end runs, let each finish first (its completion drops the
  // request's reference). A stopped front end completes nothing more.
  for (int i = m_vecTextures.GetCount(); i-- > 0 && fe_completion_event();) {
    if (i >= m_vecTextures.GetCount()) continue;
    if (const DWORD request = m_vecTextures[i]->m_dwPendingRequest) fe_wait(request);
  }
  while (m_vecTextures.GetCount() > 0) {
    CTexture* texture = m_vecTextures[m_vecTextures.GetCount() - 1];
    const DWORD before = texture->m_cRefCount;
    // References left after this one are their holders' faults; the
    // texture goes anyway.
    if (before != 1) {
      OZV_ASSERT_MSG(false, "cRef == 0");
      if (before > 2) OZV_ASSERT_MSG(false, "cRef == 1");
    }
    texture->m_cRefCount = 1;
    texture->Release();
  }
  OZV_ASSERT_MSG(g_uTextureAlloc == 0, "0 == g_uTextureAlloc");
  OZV_ASSERT_MSG(g_uTextureCount == 0, "0 == g_uTextureCount");
}

// ---------------------------------------------------------------------------
// Start-up and shutdown

void g2d_init_texture_manager() {
  if (g_pTextureManager) {
    Teardown();
    return;
  }
  OZV_ASSERT_MSG(g_pDisplayDeviceManager != nullptr, "DisplayDeviceManagerSgl::Exists()");
  g_bTextureSSE2 = __builtin_cpu_supports("sse2");
  // The back end's manager: its textures carry the device copies.
  g_pTextureManager =
      g_G2dServices.TextureManagerCreate ? g_G2dServices.TextureManagerCreate() : d3d10_texture_manager_create();
  if (!g_pTextureManager) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "g2d_init_texture_manager: no texture manager\n");
    return;
  }
  g_pMaterialManager = new CMaterialManager;
  if (!g_pMaterialManager->IsValid()) {
    Teardown();
    return;
  }
  // The registration-text decal, produced on demand under either name.
  auto* producer = new CNNumberProducer;
  const int bmp = g_pMaterialManager->RegisterProducer("decal_nnumber.bmp", producer, &s_pNNumberBmp);
  const int dds = g_pMaterialManager->RegisterProducer("decal_nnumber.dds", producer, &s_pNNumberDds);
  producer->Release();
  if (bmp != 0 || dds != 0) {
    Teardown();
    return;
  }
  if (chain_insert(CHAIN_BEFORE_WINDOWS_DRAWN, OnBeforeWindowsDrawn) != 0 ||
      chain_insert(CHAIN_AFTER_WINDOWS_DRAWN, OnAfterWindowsDrawn) != 0) {
    Teardown();
    return;
  }
  // The shutdown message handler stays for the process: creation stays
  // blocked after shutdown.
  if (!s_bMessageHandler && chain_insert(CHAIN_MESSAGE, OnMessage) == 0) s_bMessageHandler = true;
  g_G2dServices.TextureManagerRequestUpdates = &RequestUpdatesEntry;
  g_G2dServices.TextureManagerBeginFrame = &BeginFrameEntry;
  g_G2dServices.TextureManagerFreeDeviceTextures = &FreeDeviceTexturesEntry;
}

void g2d_deinit_texture_manager() {
  if (!g_pTextureManager) return;
  Teardown();
}

void g2d_texture_read_settings() {
  int cache = static_cast<int>(kDefaultTextureCache);
  if (configuration_int_get("DISPLAY", "TextureCache", &cache) != 0 || cache < 0)
    cache = static_cast<int>(kDefaultTextureCache);
  s_uTextureCache = static_cast<DWORD>(cache);
}

DWORD g2d_texture_cache_bytes() { return s_uTextureCache; }

// ---------------------------------------------------------------------------
// The texture C interface

CAssociation* g2d_texture_load(const char* name, const DWORD* directoryIds, DWORD idCount, DWORD fallbackColour,
                               DWORD flags, DWORD requestValue) {
  if (!name || !*name) {
    OZV_ASSERT_MSG(false, "Catch null file names earlier");
    return nullptr;
  }
  if (g_bBlockTextureCreate) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "g2d_texture_load called after application shutdown");
    return nullptr;
  }
  if (!g_pMaterialManager) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "g2d_texture_load called before module_init");
    return nullptr;
  }
  static const DWORD kDefaultDirectory = 0;
  if (!directoryIds) {
    directoryIds = &kDefaultDirectory;
    idCount = 1;
  }
  CAssociation* handle = nullptr;
  // The fallback colour has no place in a material entry.
  (void)fallbackColour;
  const int result = g_pMaterialManager->GetMaterial(directoryIds, idCount, name, flags, requestValue, &handle);
  if (result != 0) {
    if (handle) handle->Release();
    return nullptr;
  }
  OZV_ASSERT_MSG(handle != nullptr, "pAssociation");
  if (!handle) return nullptr;
  bool keep = false;
  if (CMaterial* material = handle->GetMaterial()) {
    handle->m_uAge = TEXTURE_AGE_EXEMPT;
    CTexture* texture = material->GetTexture();
    keep = !(flags & 1) || (texture && (texture->GetStatus() & TEXTURE_STATUS_INVALID) == 0);
    if (texture) texture->Release();
    material->Release();
  }
  if (!keep) {
    handle->Release();
    return nullptr;
  }
  return handle;
}

CAssociation* g2d_texture_create_ex(const IMAGE_EX* image, const char* name, DWORD fallbackColour,
                                    DWORD paletteCount, DWORD createFlags) {
  if (!image) {
    OZV_ASSERT_MSG(false, "pimage");
    return nullptr;
  }
  if (g_bBlockTextureCreate) {
    OZV_ASSERT_MSG(false, "g_bBlockTextureCreate == FALSE");
    return nullptr;
  }
  (void)fallbackColour;
  if (!g_pMaterialManager) return nullptr;
  CAssociation* handle = nullptr;
  if (g_pMaterialManager->CreateMaterial(name, image, paletteCount, createFlags, &handle) != 0) return nullptr;
  return handle;
}

void g2d_texture_free(CAssociation* handle, DWORD freeFlags) {
  if (!g_pMaterialManager) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "*** texture freed after shutdown ***\n");
    return;
  }
  if (!handle) return;
  const bool exempt = handle->m_uAge == TEXTURE_AGE_EXEMPT;
  ULONG left = handle->Release();
  // One left is the table's own when the entry is in the table; a created
  // entry is not, and its last reference belongs to another holder.
  if (left == 1 && handle->m_pHandleTable && ((freeFlags & TEXTURE_FREE_NOW) || exempt)) left = handle->Release();
  if (left > 1 && (freeFlags & TEXTURE_FREE_NOW))
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TEXTURE_FREE_NOW used but reference count is still greater than one");
}

void g2d_texture_addref(CAssociation* handle) {
  if (!g_pMaterialManager) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "*** texture addref after shutdown ***\n");
    return;
  }
  if (handle) handle->AddRef();
}

void* g2d_texture_lock(CAssociation* handle, IMAGE_EX* out, DWORD level, DWORD lockFlags) {
  return LockThrough(handle, out, level, lockFlags, 0);
}

void* g2d_texture_lock_face(CAssociation* handle, IMAGE_EX* out, DWORD level, DWORD face) {
  return LockThrough(handle, out, level, 0, face);
}

namespace {

// Reads one value of the handle's texture after the material swaps in a
// finished one; `absent` without a texture.
template <typename Read>
DWORD ReadTexture(CAssociation* handle, DWORD absent, Read read) {
  if (!handle || !g_pMaterialManager) return absent;
  if (handle->m_uAge != TEXTURE_AGE_EXEMPT) handle->m_uAge = 0;
  CMaterial* material = handle->GetMaterial();
  if (!material) return absent;
  DWORD value = absent;
  if (CTexture* texture = material->GetTexture()) {
    value = read(texture);
    texture->Release();
  }
  material->Release();
  return value;
}

}  // namespace

DWORD g2d_texture_get_status(CAssociation* handle) {
  return ReadTexture(handle, TEXTURE_STATUS_INVALID, [](CTexture* t) { return t->GetStatus(); });
}

DWORD g2d_texture_get_device_count(CAssociation* handle) {
  return ReadTexture(handle, 0, [](CTexture* t) { return t->m_dwDeviceTextureCnt; });
}

void g2d_texture_flush_unused() {
  if (!g_pMaterialManager) return;
  // Two passes: a released entry can leave another held by the table alone.
  g_pMaterialManager->FlushUnused();
  g_pMaterialManager->FlushUnused();
}
