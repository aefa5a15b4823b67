#include "core/src/g2d/texture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/src/api/apiapp.h"
#include "core/src/api/apimem.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/g2d/texturemanager.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/requests.h"
#include "core/src/scenery/frontend/startup.h"
#include "core/src/scenery/frontend/texturedirs.h"
#include "core/src/terrain/ptcimage_iface.h"

DWORD g_uTextureAlloc = 0;
DWORD g_uTextureCount = 0;

namespace {

// Bits per pixel by format; -1 where the table gives none.
constexpr int kFormatBits[IMG_MAX] = {8, 8, 16, 16, 16, 24, 32, 4, 8, 8, 16, 0, -1, 8, -1, -1, -1, 64};

bool is_dxt(DWORD format) { return image_format_is_dxt(format); }

// The shared palette of palette textures without one of their own: a grey
// ramp, opaque. Never freed.
std::uint32_t* default_palette() {
  static std::uint32_t ramp[256];
  static const bool made = [] {
    for (std::uint32_t i = 0; i < 256; ++i) ramp[i] = 0xFF000000u | (i << 16) | (i << 8) | i;
    return true;
  }();
  (void)made;
  return ramp;
}

char* copy_text(const char* text) { return text ? string_duplicate(text) : nullptr; }

void free_text(char*& text) {
  if (text) memory_free_ptr(text);
  text = nullptr;
}

// The alpha mode a palette's alpha bytes call for; all-zero alphas are made
// opaque first (a palette written without alpha).
DWORD palette_alpha_mode(std::uint32_t* palette, DWORD count) {
  const DWORD n = count == 0 ? 256 : count;
  bool allZero = true, allOpaque = true, partial = false;
  for (DWORD i = 0; i < n; ++i) {
    const std::uint32_t a = palette[i] >> 24;
    if (a != 0) allZero = false;
    if (a != 255) allOpaque = false;
    if (a != 0 && a != 255) partial = true;
  }
  if (allZero) {
    for (DWORD i = 0; i < n; ++i) palette[i] |= 0xFF000000u;
    return TEXTURE_FLAG_ALPHA_NONE;
  }
  if (allOpaque) return TEXTURE_FLAG_ALPHA_NONE;
  return partial ? TEXTURE_FLAG_ALPHA_ALPHA : TEXTURE_FLAG_ALPHA_COLORKEY;
}

// Alpha and the carried bits a create-flag word asks for.
DWORD create_flag_bits(DWORD createFlags) {
  DWORD flags = 0;
  if (createFlags & TEXTURE_CREATE_NO_UPLOAD_TOTAL) flags |= TEXTURE_FLAG_NO_UPLOAD_TOTAL;
  if (createFlags & TEXTURE_CREATE_ALPHA)
    flags |= TEXTURE_FLAG_ALPHA_ALPHA;
  else if (createFlags & TEXTURE_CREATE_COLORKEY)
    flags |= TEXTURE_FLAG_ALPHA_COLORKEY;
  else
    flags |= TEXTURE_FLAG_ALPHA_NONE;
  if (createFlags & TEXTURE_CREATE_CARRY_20) flags |= TEXTURE_FLAG_CARRIED_20;
  if (createFlags & TEXTURE_CREATE_CARRY_80) flags |= TEXTURE_FLAG_CARRIED_80;
  return flags;
}

char s_last24BitName[256] = "";

}  // namespace

// ---------------------------------------------------------------------------
// Free functions

DWORD g2d_bpp(DWORD format) {
  if (format < static_cast<DWORD>(IMG_MAX) && kFormatBits[format] >= 0) return static_cast<DWORD>(kFormatBits[format]);
  OZV_REPORT_F(DEBUGR_LEVEL_ERRORBOX, "Invalid image format (%d) passed to g2d_bpp", static_cast<int>(format));
  return 0;
}

DWORD ULog2(DWORD x) {
  if (x == 0) {
    OZV_ASSERT_MSG(false, "x == 1");
    return 0;
  }
  DWORD n = 0;
  while ((x & 1) == 0) {
    x >>= 1;
    ++n;
  }
  OZV_ASSERT_MSG(x == 1, "x == 1");
  return n;
}

std::uint64_t texture_level_bytes(DWORD format, DWORD width, DWORD height) {
  // Compressed levels are made of whole 4 x 4 blocks, also below 4 x 4.
  if (is_dxt(format)) return image_dxt_level_bytes(format, width, height);
  return std::uint64_t{height} * (std::uint64_t{width} * g2d_bpp(format) / 8);
}

std::uint64_t CbCalculateTextureSize(DWORD format, DWORD width, DWORD height, DWORD depth, DWORD dwMinMip,
                                     DWORD dwMaxMip, bool cube, bool volume) {
  if (dwMinMip < dwMaxMip) return 0;
  if (width == 0 || height == 0) return 0;
  const DWORD lw = 31 - static_cast<DWORD>(__builtin_clz(width));
  const DWORD lh = 31 - static_cast<DWORD>(__builtin_clz(height));
  OZV_ASSERT(lw >= dwMinMip && lh >= dwMinMip);
  width >>= std::min<DWORD>(dwMaxMip, 31);
  height >>= std::min<DWORD>(dwMaxMip, 31);
  DWORD slices = depth == 0 ? 1 : depth;
  std::uint64_t total = 0;
  for (DWORD level = dwMaxMip; level <= dwMinMip && level < 32; ++level) {
    const std::uint64_t bytes = texture_level_bytes(format, std::max<DWORD>(width, 1), std::max<DWORD>(height, 1));
    total += volume ? bytes * slices : bytes;
    width >>= 1;
    height >>= 1;
    slices = std::max<DWORD>(slices >> 1, 1);
  }
  return cube ? total * 6 : total;
}

DWORD CalculateMinMipLevel(const IMAGE_EX* image) {
  if (!image) return 0;
  std::uint64_t sum = 0;
  const std::uint64_t len = image->img.len;
  const std::uint32_t rows = static_cast<std::uint32_t>(std::max(image->img.dim.y, 0));
  const std::uint32_t pitch = static_cast<std::uint32_t>(std::max(image->img.pitch, 0));
  // No chain of more than 13 levels exists (4096 = 2^12); a sum that never
  // meets the length must not loop for ever.
  for (DWORD i = 0; i < 13; ++i) {
    OZV_ASSERT_MSG((pitch & ((1u << i) - 1)) == 0, "pitch divisible by the level's scale");
    sum += std::uint64_t{rows >> i} * (pitch >> i);
    if (sum == len) return i;
    if (sum > len || (rows >> i) == 0) break;
  }
  OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "CalculateMinMipLevel: no mip chain of %u x %u fills %u bytes",
               static_cast<unsigned>(pitch), static_cast<unsigned>(rows), static_cast<unsigned>(image->img.len));
  return MIP_UNDEFINED;
}

bool _FValidTextureFormat(const char* name, DWORD format, DWORD width, DWORD height) {
  const char* shown = name ? name : "<Unnamed texture>";
  auto power_of_two = [](DWORD v) { return v >= 1 && v <= 4096 && (v & (v - 1)) == 0; };
  if (!power_of_two(width)) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Texture '%s' width %d is invalid", shown, static_cast<int>(width));
    return false;
  }
  if (!power_of_two(height)) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Texture '%s' height %d is invalid", shown, static_cast<int>(height));
    return false;
  }
  if (is_dxt(format) && ((width % 4) != 0 || (height % 4) != 0)) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "DXTn texture '%s' width/height %d,%d is invalid", shown,
                 static_cast<int>(width), static_cast<int>(height));
    return false;
  }
  switch (format) {
    case IMG_8_BIT_INDEXED: case IMG_15_BIT: case IMG_16_BIT: case IMG_16_BIT_4444: case IMG_32_BIT:
    case IMG_DXT1: case IMG_DXT3: case IMG_DXT5: case IMG_DUDV: case IMG_PTC: case IMG_8_BIT_GRAYSCALE:
    case IMG_64_BIT:
      return true;
    case IMG_24_BIT:
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "%s\n24 bit textures are not supported\n", shown);
      // Once per name in a row, so that a batch of one file's requests
      // says it once.
      char cut[sizeof s_last24BitName];
      string_copy_n(cut, shown, sizeof cut);
      if (string_compare_ignore_case(s_last24BitName, cut) != 0) {
        string_copy_n(s_last24BitName, cut, sizeof s_last24BitName);
        OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "%s: 24 bit textures are not supported\n", shown);
      }
      return false;
    default:
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "%s\nInvalid texture format: %d\n", shown, static_cast<int>(format));
      return false;
  }
}

int ComputeTextureBufferSizeAndFlags(DWORD format, DWORD width, DWORD height, DWORD depth, DWORD createFlags,
                                     TEXTURE_BUFFER_LAYOUT* out) {
  if (!out) return -1;
  *out = TEXTURE_BUFFER_LAYOUT{};
  if ((createFlags & TEXTURE_CREATE_DYNAMIC) &&
      (createFlags & (TEXTURE_CREATE_MIPMAP | TEXTURE_CREATE_USEMIPMAP | TEXTURE_CREATE_VOLUME | TEXTURE_CREATE_CUBE))) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Dynamic textures can not have mimaps, volumes or cubes");
    return -1;
  }
  DWORD flags = 0;
  if (createFlags & TEXTURE_CREATE_DYNAMIC) flags |= TEXTURE_FLAG_DYNAMIC;
  if (createFlags & TEXTURE_CREATE_VOLUME) flags |= TEXTURE_FLAG_VOLUME;
  if (createFlags & TEXTURE_CREATE_CUBE) flags |= TEXTURE_FLAG_CUBE;
  DWORD coarsest = 0;
  if (createFlags & TEXTURE_CREATE_MIPMAP) {
    flags |= TEXTURE_FLAG_USEMIPMAP | TEXTURE_FLAG_HASMIPMAP;
    const DWORD lw = width ? 31 - static_cast<DWORD>(__builtin_clz(width)) : 0;
    const DWORD lh = height ? 31 - static_cast<DWORD>(__builtin_clz(height)) : 0;
    coarsest = std::min(lw, lh);
    // Compressed chains end at 4 x 4.
    if (is_dxt(format)) coarsest = coarsest >= 2 ? coarsest - 2 : 0;
  } else if (createFlags & TEXTURE_CREATE_USEMIPMAP) {
    flags |= TEXTURE_FLAG_USEMIPMAP;
  }
  out->volume = (createFlags & TEXTURE_CREATE_VOLUME) != 0;
  out->cube = (createFlags & TEXTURE_CREATE_CUBE) != 0;
  out->size = CbCalculateTextureSize(format, width, height, depth, coarsest, 0, out->cube, out->volume);
  out->pitch = static_cast<std::int32_t>(std::uint64_t{width} * g2d_bpp(format) / 8);
  flags |= create_flag_bits(createFlags);
  if (createFlags & TEXTURE_CREATE_CARRY_40) {
    OZV_ASSERT(format == IMG_16_BIT || format == IMG_15_BIT || format == IMG_8_BIT_INDEXED || format == IMG_32_BIT);
    flags |= TEXTURE_FLAG_CARRIED_40;
  }
  out->flags = flags;
  out->coarsestMip = coarsest;
  out->finestMip = 0;
  return 0;
}

int g2d_texture_compute_image_size(const IMAGE_EX* image, DWORD createFlags, std::uint64_t* size, std::int32_t* pitch) {
  if (!image) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "NULL image pointer");
    return -1;
  }
  TEXTURE_BUFFER_LAYOUT layout;
  const int r = ComputeTextureBufferSizeAndFlags(image->img.format, static_cast<DWORD>(image->img.dim.x),
                                                 static_cast<DWORD>(image->img.dim.y),
                                                 static_cast<DWORD>(std::max(image->depth, 1)), createFlags, &layout);
  if (r != 0) return -1;
  if (size) *size = layout.size;
  if (pitch) *pitch = layout.pitch;
  return 0;
}

void ShowMissingTextureAlert(const char* name) {
  int show = 0;
  configuration_int_get("SCENERY", "ShowMissingTextureAlert", &show);
  if (show == 0) return;
  void* block = nullptr;
  if (memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, sizeof(FE_ALERT_RECORD), &block, 1) != 0 || !block) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to allocate memory for alert!");
    return;
  }
  auto* record = static_cast<FE_ALERT_RECORD*>(block);
  record->type = 2;
  record->second = 1;  // with close_after: the 64-bit value 1
  record->close_after = 0;
  const int n = std::snprintf(record->text, sizeof record->text, "Failed to load texture: %s", name ? name : "");
  if (n < 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to build texture alert string!");
    memory_free(&block);
    return;
  }
  // The main window takes the record over.
  application_post_command(FE_COMMAND_ALERT, reinterpret_cast<LPARAM>(record));
}

DWORD modulate_color(DWORD colour, DWORD intensity) {
  OZV_ASSERT(intensity <= 0x10000);
  intensity = std::min<DWORD>(intensity, 0x10000);
  auto channel = [&](int shift) { return ((((colour >> shift) & 0xFF) * intensity) >> 16) << shift; };
  return (colour & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

// ---------------------------------------------------------------------------
// CTexture

CTexture::CTexture(CTextureManager* manager) : m_pTextureManager(manager) {
  for (DWORD i = 0; i < TEXTURE_ADAPTERS; ++i) {
    m_uCurrentMip[i] = MIP_UNDEFINED;
    m_uMaxRequestedMip[i] = MIP_UNDEFINED;
    m_dwLastUpdateFrame[i] = 0xFFFFFFFF;
  }
}

CTexture::~CTexture() {
  OZV_ASSERT_MSG(m_cRefCount == 0, "m_cRefCount == 0");
  OZV_ASSERT_MSG((m_dwFlags & TEXTURE_FLAG_LOCKED) == 0, "!(m_dwFlags & TEXTURE_FLAG_LOCKED)");
  if ((m_dwStatus & TEXTURE_STATUS_LOAD) && (m_dwStatus & TEXTURE_STATUS_LOADED))
    OZV_ASSERT_MSG((m_dwStatus & TEXTURE_STATUS_INVALID) == 0, "!(m_dwStatus & TEXTURE_STATUS_INVALID)");
  DropSavedRequest();
  ReleaseAllDeviceTextures();
  ReleaseSystemTexture();
  m_dwStatus = 0;
  m_pTextureManager = nullptr;
  for (DWORD& f : m_dwLastUpdateFrame) f = 0xFFFFFFFF;
  free_text(m_pszName);
  free_text(m_pszResolvedPath);
}

void CTexture::ReleaseAllDeviceTextures() {
  for (DWORD i = 0; i < TEXTURE_ADAPTERS; ++i) ReleaseDeviceTexture(i);
  OZV_ASSERT_MSG(m_dwDeviceTextureCnt == 0, "m_dwDeviceTextureCnt == 0");
  m_dwFlags &= ~TEXTURE_FLAG_RECREATE;
}

void CTexture::DropSavedRequest() {
  if (m_reloadEntry.object) {
    if (ArtAssetReloadList* list = art_asset_reload_list_get()) list->Remove(this);
    m_reloadEntry = RIRes{nullptr, nullptr};
  }
  if (m_request.directoryIds) memory_free_ptr(m_request.directoryIds);
  free_text(m_request.name);
  m_request = SavedRequest{};
}

void CTexture::SetName(const char* name) {
  free_text(m_pszName);
  m_pszName = copy_text(name);
}

bool CTexture::IsValid() const {
  return m_pTextureManager != nullptr && (m_dwStatus & TEXTURE_STATUS_INVALID) == 0 && m_pbTextureBits != nullptr;
}

DWORD CTexture::Release() {
  OZV_ASSERT_MSG(m_pTextureManager != nullptr, "m_pTextureManager");
  OZV_ASSERT_MSG(m_cRefCount != 0, "m_cRefCount");
  if (m_cRefCount == 0) return 0;
  const DWORD left = --m_cRefCount;
  if (left == 0) {
    if (m_pTextureManager) m_pTextureManager->RemoveTexture(this);
    CTextureManager* manager = m_pTextureManager;
    if (manager)
      manager->DestroyTexture(this);
    else
      delete this;
  }
  return left;
}

void CTexture::Reload() {
  if (!m_request.name) return;
  // LoadTexture replaces the saved request: work on copies.
  SavedRequest saved = m_request;
  DWORD ids[64];
  const DWORD count = std::min<DWORD>(saved.idCount, 64);
  if (saved.directoryIds) std::memcpy(ids, saved.directoryIds, count * sizeof(DWORD));
  char name[FE_MAX_NAME];
  string_copy_n(name, saved.name, sizeof name);
  LoadTexture(ids, count, name, saved.parameter1, saved.parameter2, saved.loadFlags, saved.callback, saved.userData);
}

int CTexture::LoadTexture(const DWORD* directoryIds, DWORD idCount, const char* name, DWORD parameter1,
                          DWORD parameter2, DWORD loadFlags, TEXTURE_LOAD_CALLBACK callback, void* userData) {
  m_dwStatus = 0;
  if (!name) {
    OZV_ASSERT_MSG(false, "name");
    return -1;
  }
  ReleaseAllDeviceTextures();
  ReleaseSystemTexture();
  if (name != m_pszName) SetName(name);

  IFeSearchPath* path = nullptr;
  if (fe_create_search_path(&path) != S_OK || !path) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "fe_create_search_path: FeSearchPath allocation failed");
    return -1;
  }
  // Last id first: the front end searches the path in order.
  for (DWORD i = idCount; i-- > 0;) path->AddDirectoryByID(directoryIds ? directoryIds[i] : 0);

  m_dwStatus |= TEXTURE_STATUS_LOAD;
  AddRef();  // held by the request
  m_pfnCallback = callback;
  m_pCallbackData = userData;
  const DWORD id = fe_load_texture_request(path, m_pszName, parameter1, parameter2, parameter2, 0xFFFFFFFF,
                                           &CTexture::LoadTextureCallback, this, 1);
  int result = 0;
  // The completion runs on this thread later, never inside the request.
  if (id != 0 && (m_dwStatus & (TEXTURE_STATUS_LOADED | TEXTURE_STATUS_LOAD_FAILED)) == 0) m_dwPendingRequest = id;
  if (id == 0) {
    Release();
    result = -1;
  } else if (loadFlags & TEXTURE_LOAD_SYNCHRONOUS) {
    // The front end keeps no request context of its own to save here.
    fe_wait(id);
    if ((m_dwStatus & TEXTURE_STATUS_LOADED) == 0) result = -1;
  }
  if (result == 0) {
    // Copies first, then the old request goes (the caller may pass the
    // saved one).
    DWORD* ids = nullptr;
    if (idCount) {
      void* block = nullptr;
      memory_alloc_new(MEMORY_KIND_DEFAULT, idCount * static_cast<DWORD>(sizeof(DWORD)), &block, 0);
      ids = static_cast<DWORD*>(block);
      for (DWORD i = 0; i < idCount; ++i) ids[i] = directoryIds ? directoryIds[i] : 0;
    }
    char* savedName = copy_text(name);
    const RIRes entry = m_reloadEntry;
    if (entry.object) {
      if (ArtAssetReloadList* list = art_asset_reload_list_get()) list->Remove(this);
      m_reloadEntry = RIRes{nullptr, nullptr};
    }
    if (m_request.directoryIds) memory_free_ptr(m_request.directoryIds);
    free_text(m_request.name);
    m_request = SavedRequest{ids, idCount, savedName, parameter1, parameter2, loadFlags, callback, userData};
    // A synchronous load has completed already and entered the list.
    if (m_pszResolvedPath && (m_dwStatus & (TEXTURE_STATUS_LOADED | TEXTURE_STATUS_LOAD_FAILED))) {
      m_reloadEntry = RIRes{m_pszResolvedPath, this};
      if (ArtAssetReloadList* list = art_asset_reload_list_get()) list->Add(m_reloadEntry);
    }
  }
  path->Release();
  return result;
}

void CTexture::LoadTextureCallback(FE_REQUEST* request) {
  auto* r = reinterpret_cast<FE_REQUEST_TEXTURE_RECORD*>(request);
  auto* texture = static_cast<CTexture*>(request->user_data);
  texture->m_dwPendingRequest = 0;
  if (r->image.img.image) {
    texture->m_dwStatus |= TEXTURE_STATUS_LOADED;
    DWORD flags = 0;
    switch (r->flags & (FE_TEXTURE_NO_ALPHA | FE_TEXTURE_COLORKEY | FE_TEXTURE_ALPHA)) {
      case FE_TEXTURE_NO_ALPHA: flags |= TEXTURE_FLAG_ALPHA_NONE; break;
      case FE_TEXTURE_COLORKEY: flags |= TEXTURE_FLAG_ALPHA_COLORKEY; break;
      case FE_TEXTURE_ALPHA: flags |= TEXTURE_FLAG_ALPHA_ALPHA; break;
      case 0: break;
      default: OZV_REPORT(DEBUGR_LEVEL_ASSERT, "illegal flags in texture load callback"); break;
    }
    if (r->marker == 1) flags |= TEXTURE_FLAG_MARKED;
    if (r->flags & FE_TEXTURE_CUBE) flags |= TEXTURE_FLAG_CUBE;
    if (r->flags & FE_TEXTURE_VOLUME) flags |= TEXTURE_FLAG_VOLUME;
    if (r->first_mip == r->last_mip) {
      const std::uint64_t size =
          CbCalculateTextureSize(r->image.img.format, static_cast<DWORD>(r->image.img.dim.x),
                                 static_cast<DWORD>(r->image.img.dim.y), static_cast<DWORD>(std::max(r->image.depth, 1)),
                                 0, 0, (flags & TEXTURE_FLAG_CUBE) != 0, (flags & TEXTURE_FLAG_VOLUME) != 0);
      if (size != r->image.img.len)
        OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Computed size of texture '%s' (%d bytes) does not match size in header (%d bytes)",
                     r->found_path, static_cast<int>(size), static_cast<int>(r->image.img.len));
      flags |= TEXTURE_FLAG_USEMIPMAP;
    } else {
      flags |= TEXTURE_FLAG_USEMIPMAP | TEXTURE_FLAG_HASMIPMAP;
    }
    // The texture takes the pixel block over.
    IMAGE_EX image = r->image;
    r->image.img.image = nullptr;
    texture->InitTexture(&image, r->palette_count ? r->palette : nullptr, r->palette_count,
                         r->last_mip >= r->first_mip ? r->last_mip - r->first_mip : 0, 0, flags);
  } else {
    texture->m_dwStatus |= TEXTURE_STATUS_INVALID | TEXTURE_STATUS_LOAD_FAILED;
    if (!r->silent) {
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Texture %s failed to load (FE_REQUEST_STATUS==%d)", r->file_name,
                   static_cast<int>(request->state));
      ShowMissingTextureAlert(r->file_name);
    }
  }
  if (texture->m_pfnCallback) texture->m_pfnCallback(texture->m_pCallbackData);
  free_text(texture->m_pszResolvedPath);
  texture->m_pszResolvedPath = copy_text(r->found_path[0] ? r->found_path : r->file_name);
  if (ArtAssetReloadList* list = art_asset_reload_list_get()) {
    if (texture->m_reloadEntry.object) list->Remove(texture);
    texture->m_reloadEntry = RIRes{texture->m_pszResolvedPath, texture};
    list->Add(texture->m_reloadEntry);
  }
  fe_request_complete(request);
  texture->Release();
}

int CTexture::InitTexture(const IMAGE_EX* image, const std::uint32_t* palette, DWORD paletteCount, DWORD coarsestMip,
                          DWORD finestMip, DWORD flags) {
  if (!image || !image->img.image) {
    OZV_ASSERT_MSG(false, "pImage && pImage->img.image");
    return -1;
  }
  const DWORD format = image->img.format;
  const DWORD width = static_cast<DWORD>(image->img.dim.x);
  const DWORD height = static_cast<DWORD>(image->img.dim.y);
  const DWORD depth = static_cast<DWORD>(std::max(image->depth, 1));
  auto drop_pixels = [&] {
    if ((flags & TEXTURE_FLAG_DONT_FREE) == 0) {
      void* pixels = image->img.image;
      memory_free(&pixels);
    }
  };
  ReleaseAllDeviceTextures();
  ReleaseSystemTexture();
  if (!_FValidTextureFormat(m_pszName, format, width, height)) {
    m_dwStatus |= TEXTURE_STATUS_INVALID;
    drop_pixels();
    return -1;
  }
  // No level lies past 1 x 1; a range claiming one would be addressed with
  // shifts past the size's width.
  const DWORD largestLog2 = ULog2(std::max(width, height));
  if (coarsestMip > largestLog2 || finestMip > coarsestMip) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Texture '%s': levels %u to %u of a %u x %u image",
                 m_pszName ? m_pszName : "<Unnamed texture>", static_cast<unsigned>(finestMip),
                 static_cast<unsigned>(coarsestMip), static_cast<unsigned>(width), static_cast<unsigned>(height));
    m_dwStatus |= TEXTURE_STATUS_INVALID;
    drop_pixels();
    return -1;
  }
  // A block shorter than its levels would be read past its end by every
  // lock and upload.
  if (format != static_cast<DWORD>(IMG_PTC)) {
    const std::uint64_t need = CbCalculateTextureSize(format, width, height, depth, coarsestMip, finestMip,
                                                      (flags & TEXTURE_FLAG_CUBE) != 0, (flags & TEXTURE_FLAG_VOLUME) != 0);
    if (need > image->img.len) {
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Texture '%s': %u bytes hold less than its levels' %llu",
                   m_pszName ? m_pszName : "<Unnamed texture>", static_cast<unsigned>(image->img.len),
                   static_cast<unsigned long long>(need));
      m_dwStatus |= TEXTURE_STATUS_INVALID;
      drop_pixels();
      return -1;
    }
  }
  const DWORD requested = flags & TEXTURE_FLAG_ALPHA_MASK;
  m_dwFlags = flags & ~TEXTURE_FLAG_ALPHA_MASK;
  m_dwFormat = format;
  m_pbTextureBits = static_cast<std::uint8_t*>(image->img.image);
  m_cbLength = image->img.len;
  m_cxWidth = width;
  m_cyHeight = height;
  m_dwDepth = depth;
  m_dwBitsPerPixel = g2d_bpp(format);
  m_iPitch = static_cast<std::int32_t>(std::uint64_t{width} * m_dwBitsPerPixel / 8);
  m_cxLog2 = ULog2(width);
  m_cyLog2 = ULog2(height);
  m_uMinLoadedMip = coarsestMip;
  m_uMaxLoadedMip = finestMip;
  m_dwColorkey = 0;
  const char* shown = m_pszName ? m_pszName : "<Unnamed texture>";
  if ((std::uint64_t{width} * m_dwBitsPerPixel) % 8 != 0)
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Texture '%s' width in bits is not a multiple of 8", shown);
  else if (m_iPitch % 4 != 0 && !is_dxt(format))
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Texture '%s' pitch is not a multiple of 4", shown);

  DWORD alpha = requested;
  switch (format) {
    case IMG_8_BIT_INDEXED:
    case IMG_8_BIT_GRAYSCALE:
      if (palette && paletteCount) {
        if (paletteCount > 256) {
          OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Texture '%s': palette of %u entries cut to 256", shown,
                       static_cast<unsigned>(paletteCount));
          paletteCount = 256;
        }
        void* block = nullptr;
        memory_alloc_new(MEMORY_KIND_DEFAULT, 1024, &block, 1);
        m_pPalette = static_cast<std::uint32_t*>(block);
        std::memcpy(m_pPalette, palette, paletteCount * 4);
        m_dwFlags |= TEXTURE_FLAG_PALETTE;
        alpha = palette_alpha_mode(m_pPalette, paletteCount);
        if (alpha == TEXTURE_FLAG_ALPHA_COLORKEY) m_dwColorkey = 1;
      } else {
        m_pPalette = default_palette();
        m_dwFlags |= TEXTURE_FLAG_PALETTE | TEXTURE_FLAG_DEFAULT_PALETTE;
        alpha = TEXTURE_FLAG_ALPHA_NONE;
      }
      break;
    case IMG_15_BIT:
      if (!alpha) alpha = TEXTURE_FLAG_ALPHA_NONE;
      OZV_ASSERT(alpha == TEXTURE_FLAG_ALPHA_NONE || alpha == TEXTURE_FLAG_ALPHA_COLORKEY);
      break;
    case IMG_16_BIT:
      alpha = TEXTURE_FLAG_ALPHA_NONE;
      break;
    case IMG_16_BIT_4444:
    case IMG_64_BIT:
      if (!alpha) alpha = TEXTURE_FLAG_ALPHA_ALPHA;
      break;
    case IMG_32_BIT:
      if (!alpha) alpha = (flags & TEXTURE_FLAG_HASMIPMAP) ? TEXTURE_FLAG_ALPHA_ALPHA : TEXTURE_FLAG_ALPHA_NONE;
      break;
    case IMG_DXT1:
      m_dwFlags |= TEXTURE_FLAG_COMPRESSED;
      if (!alpha) alpha = TEXTURE_FLAG_ALPHA_NONE;
      OZV_ASSERT(alpha == TEXTURE_FLAG_ALPHA_NONE || alpha == TEXTURE_FLAG_ALPHA_COLORKEY);
      break;
    case IMG_DXT3:
    case IMG_DXT5:
      m_dwFlags |= TEXTURE_FLAG_COMPRESSED;
      if (!alpha) alpha = TEXTURE_FLAG_ALPHA_ALPHA;
      OZV_ASSERT(alpha == TEXTURE_FLAG_ALPHA_NONE || alpha == TEXTURE_FLAG_ALPHA_ALPHA);
      break;
    case IMG_DUDV:
      m_dwFlags |= TEXTURE_FLAG_DUDV;
      alpha = TEXTURE_FLAG_ALPHA_NONE;
      break;
    case IMG_PTC: {
      m_dwFlags |= TEXTURE_FLAG_COMPRESSED;
      DWORD streamAlpha = TEXTURE_FLAG_ALPHA_NONE;
      if (PTCImageCompression::PTCImage1* ptc = ptc_image_open(m_pbTextureBits, m_cbLength)) {
        switch (ptc->GetPixelFormat()) {
          case 1: m_dwBitsPerPixel = 24; break;
          case 2: m_dwBitsPerPixel = 32; streamAlpha = TEXTURE_FLAG_ALPHA_ALPHA; break;
          case 3: m_dwBitsPerPixel = 16; break;
          case 4: case 6: m_dwBitsPerPixel = 16; streamAlpha = TEXTURE_FLAG_ALPHA_ALPHA; break;
          default: OZV_REPORT(DEBUGR_LEVEL_ASSERT, "CTexture::InitTexture: Unsupported pixel format for PTC image"); break;
        }
        ptc->Release();
      }
      if (!alpha) alpha = streamAlpha;
      break;
    }
    default:
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unknown image format in InitTexture");
      break;
  }
  m_dwFlags |= alpha;
  if ((m_dwFlags & TEXTURE_FLAG_HASMIPMAP) == 0 &&
      (alpha == TEXTURE_FLAG_ALPHA_COLORKEY || alpha == TEXTURE_FLAG_ALPHA_ALPHA))
    m_dwFlags &= ~TEXTURE_FLAG_USEMIPMAP;
  g_uTextureAlloc += m_cbLength;
  g_uTextureCount += 1;
  m_dwStatus |= TEXTURE_STATUS_VALID;
  return 0;
}

int CTexture::CreateTexture(DWORD format, DWORD width, DWORD height, DWORD depth, DWORD createFlags) {
  ReleaseAllDeviceTextures();
  ReleaseSystemTexture();
  if (!_FValidTextureFormat(m_pszName, format, width, height)) {
    m_dwStatus |= TEXTURE_STATUS_INVALID;
    return -1;
  }
  TEXTURE_BUFFER_LAYOUT layout;
  if (ComputeTextureBufferSizeAndFlags(format, width, height, depth, createFlags, &layout) != 0) return -1;
  void* block = nullptr;
  if (layout.size == 0 || layout.size >= MEMORY_MAX_REQUEST ||
      memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(layout.size), &block, 0) != 0 || !block) {
    m_dwStatus |= TEXTURE_STATUS_INVALID | TEXTURE_STATUS_NO_MEMORY;
    return -1;
  }
  std::memset(block, 0x55, static_cast<std::size_t>(layout.size));
  IMAGE_EX image;
  image.img.format = static_cast<std::uint16_t>(format);
  image.img.dim = IPOINT{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  image.img.pitch = layout.pitch;
  image.img.len = static_cast<std::uint32_t>(layout.size);
  image.img.image = block;
  image.depth = layout.volume ? static_cast<std::int32_t>(depth) : 1;
  InitTexture(&image, nullptr, 0, layout.coarsestMip, 0, layout.flags);
  SetName("**CREATED TEXTURE**");
  return 0;
}

int CTexture::SetTexture(const IMAGE_EX* image, DWORD createFlags) {
  if (!image || !image->img.image) {
    OZV_ASSERT_MSG(false, "pImage && pImage->img.image");
    return 0;
  }
  ReleaseAllDeviceTextures();
  ReleaseSystemTexture();
  const DWORD format = image->img.format;
  const DWORD width = static_cast<DWORD>(image->img.dim.x);
  const DWORD height = static_cast<DWORD>(image->img.dim.y);
  if (!_FValidTextureFormat(m_pszName, format, width, height)) {
    m_dwStatus |= TEXTURE_STATUS_INVALID;
    return 0;
  }
  DWORD flags = TEXTURE_FLAG_DONT_FREE;
  if (createFlags & TEXTURE_CREATE_VOLUME) flags |= TEXTURE_FLAG_VOLUME;
  if (createFlags & TEXTURE_CREATE_CUBE) flags |= TEXTURE_FLAG_CUBE;
  DWORD coarsest = 0;
  const std::uint64_t level0 =
      CbCalculateTextureSize(format, width, height, static_cast<DWORD>(std::max(image->depth, 1)), 0, 0,
                             (flags & TEXTURE_FLAG_CUBE) != 0, (flags & TEXTURE_FLAG_VOLUME) != 0);
  if (level0 < image->img.len) {
    const DWORD level = CalculateMinMipLevel(image);
    if (level != MIP_UNDEFINED) {
      coarsest = level;
      flags |= TEXTURE_FLAG_USEMIPMAP | TEXTURE_FLAG_HASMIPMAP;
    }
  }
  flags |= create_flag_bits(createFlags) & ~TEXTURE_FLAG_NO_UPLOAD_TOTAL;
  if (InitTexture(image, nullptr, 0, coarsest, 0, flags) == 0) SetName("**EXTERNALLY CREATED TEXTURE**");
  return 0;
}

void CTexture::ReleaseSystemTexture() {
  OZV_ASSERT_MSG(!IsOnAnyDevice(), "!IsOnAnyDevice()");
  if (m_pbTextureBits) {
    g_uTextureAlloc = g_uTextureAlloc >= m_cbLength ? g_uTextureAlloc - m_cbLength : 0;
    OZV_ASSERT_MSG(g_uTextureCount > 0, "g_uTextureCount > 0");
    if (g_uTextureCount) --g_uTextureCount;
    if ((m_dwFlags & TEXTURE_FLAG_DONT_FREE) == 0) memory_free_ptr(m_pbTextureBits);
  }
  if (m_pPalette && m_pPalette != default_palette()) memory_free_ptr(m_pPalette);
  m_dwFlags = 0;
  m_pbTextureBits = nullptr;
  m_cbLength = 0;
  m_cxWidth = m_cyHeight = 0;
  m_dwBitsPerPixel = 0;
  m_iPitch = 0;
  m_cxLog2 = m_cyLog2 = 0;
  m_pPalette = nullptr;
  m_dwColorkey = 0;
  m_dwFormat = IMG_MAX;
  m_uMaxLoadedMip = m_uMinLoadedMip = MIP_UNDEFINED;
}
