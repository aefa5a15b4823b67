// Textures in system memory: one block holding every mip level (and every
// cube face or volume slice), its format, alpha mode, palette and colour
// key, a reference count, the load state, and the per-adapter bookkeeping of
// the device copies a back end makes from it. A texture gets its image from
// a file through the scenery front end, as an empty block the program
// fills, or by wrapping a caller's block. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/api/artassetreload.h"
#include "core/src/g2d/g2dimage.h"
#include "core/src/platform/sys/wintypes.h"

class CTextureManager;
class IG2D;
struct FE_REQUEST;

// m_dwStatus
constexpr DWORD TEXTURE_STATUS_SCAN = 0x00000001;
constexpr DWORD TEXTURE_STATUS_LOAD = 0x00000002;
constexpr DWORD TEXTURE_STATUS_LOADED = 0x00000004;
constexpr DWORD TEXTURE_STATUS_VALID = 0x00000008;
constexpr DWORD TEXTURE_STATUS_LOAD_FAILED = 0x02000000;
constexpr DWORD TEXTURE_STATUS_NO_MEMORY = 0x04000000;
constexpr DWORD TEXTURE_STATUS_INVALID = 0x80000000;

// m_dwFlags
constexpr DWORD TEXTURE_FLAG_NO_UPLOAD_TOTAL = 0x00000001;
constexpr DWORD TEXTURE_FLAG_RECREATE = 0x00000002;
constexpr DWORD TEXTURE_FLAG_MARKED = 0x00000040;
constexpr DWORD TEXTURE_FLAG_CARRIED_40 = 0x00000200;
constexpr DWORD TEXTURE_FLAG_DEFAULT_PALETTE = 0x00000400;
constexpr DWORD TEXTURE_FLAG_CARRIED_80 = 0x00000800;
constexpr DWORD TEXTURE_FLAG_LOCKED = 0x00010000;
constexpr DWORD TEXTURE_FLAG_HASMIPMAP = 0x00040000;
constexpr DWORD TEXTURE_FLAG_CARRIED_20 = 0x00100000;
constexpr DWORD TEXTURE_FLAG_DYNAMIC = 0x00200000;
constexpr DWORD TEXTURE_FLAG_DONT_FREE = 0x00400000;
constexpr DWORD TEXTURE_FLAG_PALETTE = 0x00800000;
constexpr DWORD TEXTURE_FLAG_ALPHA_MASK = 0x07000000;
constexpr DWORD TEXTURE_FLAG_ALPHA_NONE = 0x01000000;
constexpr DWORD TEXTURE_FLAG_ALPHA_COLORKEY = 0x02000000;
constexpr DWORD TEXTURE_FLAG_ALPHA_ALPHA = 0x04000000;
constexpr DWORD TEXTURE_FLAG_USEMIPMAP = 0x08000000;
constexpr DWORD TEXTURE_FLAG_COMPRESSED = 0x10000000;
constexpr DWORD TEXTURE_FLAG_DUDV = 0x20000000;
constexpr DWORD TEXTURE_FLAG_CUBE = 0x40000000;
constexpr DWORD TEXTURE_FLAG_VOLUME = 0x80000000;

// Per adapter: the device copy must be uploaded again.
constexpr DWORD TEXTURE_DEVICE_DIRTY = 0x00020000;

// Create flags of CreateTexture, SetTexture and g2d_texture_create_ex.
constexpr DWORD TEXTURE_CREATE_MIPMAP = 0x001;
constexpr DWORD TEXTURE_CREATE_USEMIPMAP = 0x002;
constexpr DWORD TEXTURE_CREATE_ALPHA = 0x008;
constexpr DWORD TEXTURE_CREATE_COLORKEY = 0x010;
constexpr DWORD TEXTURE_CREATE_CARRY_20 = 0x020;
constexpr DWORD TEXTURE_CREATE_CARRY_40 = 0x040;
constexpr DWORD TEXTURE_CREATE_CARRY_80 = 0x080;
constexpr DWORD TEXTURE_CREATE_VOLUME = 0x100;
constexpr DWORD TEXTURE_CREATE_CUBE = 0x200;
constexpr DWORD TEXTURE_CREATE_DYNAMIC = 0x400;
constexpr DWORD TEXTURE_CREATE_NO_UPLOAD_TOTAL = 0x800;

// Lock flag: decompress first. Unlock flag: the pixels were changed.
constexpr DWORD TEXTURE_LOCK_DECOMPRESS = 2;
constexpr DWORD TEXTURE_UNLOCK_CHANGED = 1;

constexpr std::uint32_t TEXTURE_ADAPTERS = 4;

// Load flag: wait for the completion.
constexpr DWORD TEXTURE_LOAD_SYNCHRONOUS = 1;

using TEXTURE_LOAD_CALLBACK = void (*)(void* userData);

class CTexture : public RIInterface {
 public:
  explicit CTexture(CTextureManager* manager);
  CTexture(const CTexture&) = delete;
  CTexture& operator=(const CTexture&) = delete;

  // Virtual operations, in slot order. The device side (Create, Load,
  // Release, Match, TakeOver) belongs to the device-copy code; the base
  // here has no device copy to make.
  void Reload() override;
  virtual int CreateDeviceTexture(IG2D* device, std::uint32_t mip, std::uint32_t reduction);
  virtual int LoadDeviceTexture(IG2D* device);
  virtual void ReleaseDeviceTexture(std::uint32_t adapter);
  virtual std::uint32_t GetDeviceBitsPerTexel(std::uint32_t adapter) = 0;
  virtual ~CTexture();
  virtual bool IsOnDevice(std::uint32_t adapter) = 0;
  virtual bool MatchDeviceTexture(IG2D* device, CTexture* texture);
  virtual int TakeOverDeviceTexture(IG2D* device, CTexture* texture, std::uint32_t mip, std::uint32_t reduction);
  virtual void AdjustDeviceSize(IG2D* device, std::uint32_t* width, std::uint32_t* height) = 0;

  // Device copies (one per adapter, at the level drawing asked for).
  void ComputeDeviceSize(IG2D* device, std::uint32_t mip, std::uint32_t* width, std::uint32_t* height,
                         std::uint32_t* depth);
  // Levels a copy of width x height holds, and the image levels it starts
  // and ends at.
  std::uint32_t ComputeDeviceNumMip(std::uint32_t width, std::uint32_t height, std::uint32_t* startMip,
                                    std::uint32_t* endMip);
  int CreateDeviceTextureWithFallback(IG2D* device, std::uint32_t mip, std::uint32_t reduction);
  void DeviceRequest(IG2D* device, std::uint32_t mip, bool immediate);
  int UpdateDeviceTextureFirstPass(IG2D* device, DWORD frame);
  int UpdateDeviceTextureSecondPass(IG2D* device, DWORD frame);

  int LoadTexture(const DWORD* directoryIds, DWORD idCount, const char* name, DWORD parameter1, DWORD parameter2,
                  DWORD loadFlags, TEXTURE_LOAD_CALLBACK callback, void* userData);
  static void LoadTextureCallback(FE_REQUEST* request);
  int InitTexture(const IMAGE_EX* image, const std::uint32_t* palette, DWORD paletteCount, DWORD coarsestMip,
                  DWORD finestMip, DWORD flags);
  int CreateTexture(DWORD format, DWORD width, DWORD height, DWORD depth, DWORD createFlags);
  int SetTexture(const IMAGE_EX* image, DWORD createFlags);
  void ReleaseSystemTexture();
  void SetName(const char* name);

  void AddRef() { ++m_cRefCount; }
  DWORD Release();
  bool IsValid() const;
  DWORD GetStatus() const { return m_dwStatus; }
  bool IsOnAnyDevice() const { return m_dwDeviceTextureCnt != 0; }

  // Access to the pixels.
  int Lock(IMAGE_EX* image, DWORD lockFlags);
  int Unlock(DWORD unlockFlags);
  int LockMipMap(IMAGE_EX* image, DWORD level, DWORD lockFlags, DWORD index);
  void AddDirtyRect(int left, int top, int right, int bottom);
  void MarkDeviceCopiesDirty();
  void SetColorkey(DWORD key);
  int Decompress();

  const char* GetName() const { return m_pszName; }
  const char* GetResolvedPath() const { return m_pszResolvedPath; }
  DWORD GetFlags() const { return m_dwFlags; }
  DWORD GetFormat() const { return m_dwFormat; }
  DWORD GetRefCount() const { return m_cRefCount; }
  DWORD GetColorkey() const { return m_dwColorkey; }
  const std::uint32_t* GetPalette() const { return m_pPalette; }
  const std::uint8_t* GetBits() const { return m_pbTextureBits; }
  DWORD GetLength() const { return m_cbLength; }

  // Saved load request, re-issued by Reload.
  struct SavedRequest {
    DWORD* directoryIds = nullptr;
    DWORD idCount = 0;
    char* name = nullptr;
    DWORD parameter1 = 0;
    DWORD parameter2 = 0;
    DWORD loadFlags = 0;
    TEXTURE_LOAD_CALLBACK callback = nullptr;
    void* userData = nullptr;
  };

  char* m_pszResolvedPath = nullptr;
  SavedRequest m_request;
  RIRes m_reloadEntry{nullptr, nullptr};
  DWORD m_cRefCount = 1;
  CTextureManager* m_pTextureManager;
  DWORD m_dwStatus = 0;
  DWORD m_dwFlags = 0;
  DWORD m_dwFormat = IMG_MAX;
  std::uint8_t* m_pbTextureBits = nullptr;
  DWORD m_cbLength = 0;
  DWORD m_cxWidth = 0;
  DWORD m_cyHeight = 0;
  DWORD m_dwDepth = 0;
  DWORD m_dwBitsPerPixel = 0;
  std::int32_t m_iPitch = 0;
  DWORD m_cxLog2 = 0;
  DWORD m_cyLog2 = 0;
  std::uint32_t* m_pPalette = nullptr;
  DWORD m_dwColorkey = 0;
  DWORD m_uMaxLoadedMip = MIP_UNDEFINED;
  DWORD m_uMinLoadedMip = MIP_UNDEFINED;
  DWORD m_dwDeviceTextureCnt = 0;
  DWORD m_uCurrentMip[TEXTURE_ADAPTERS];
  DWORD m_uMaxRequestedMip[TEXTURE_ADAPTERS];
  DWORD m_uAlloc[TEXTURE_ADAPTERS] = {};
  DWORD m_uNeeded[TEXTURE_ADAPTERS] = {};
  DWORD m_uReduction[TEXTURE_ADAPTERS] = {};
  DWORD m_dwDeviceFlags[TEXTURE_ADAPTERS] = {};
  TEXTURE_LOAD_CALLBACK m_pfnCallback = nullptr;
  void* m_pCallbackData = nullptr;
  // The front-end request of a load still under way (0: none); the manager
  // waits for it before it frees the texture.
  DWORD m_dwPendingRequest = 0;
  DWORD m_dwLastUpdateFrame[TEXTURE_ADAPTERS];
  char* m_pszName = nullptr;
  std::int32_t m_debugCell[4] = {-1, -1, -1, -1};

 private:
  void ReleaseAllDeviceTextures();
  void DropSavedRequest();
};

// Process-wide: bytes of all system images and textures holding one.
extern DWORD g_uTextureAlloc;
extern DWORD g_uTextureCount;

// Process-wide device-copy counters per adapter (top level of each copy).
extern DWORD g_uDeviceTextureActiveAlloc[TEXTURE_ADAPTERS];
extern DWORD g_uDeviceTextureActiveCount[TEXTURE_ADAPTERS];
extern DWORD g_uDeviceTextureActiveNeeded[TEXTURE_ADAPTERS];
extern DWORD g_uDeviceTextureCreatedBytes[TEXTURE_ADAPTERS];
extern DWORD g_uDeviceTextureUploadedBytes[TEXTURE_ADAPTERS];
extern DWORD g_uDeviceTextureMaxCount[TEXTURE_ADAPTERS];
extern DWORD g_uDeviceTextureMaxAlloc[TEXTURE_ADAPTERS];

// Bits per pixel of a format; 0 (reported) where the format has none.
DWORD g2d_bpp(DWORD format);
DWORD ULog2(DWORD x);
// Bytes of one level (one face, one slice); compressed levels count whole
// 4 x 4 blocks, also below 4 x 4.
std::uint64_t texture_level_bytes(DWORD format, DWORD width, DWORD height);
// Bytes of the levels dwMaxMip (finest) to dwMinMip (coarsest), times six
// for a cube; 64 bits so that no size wraps.
std::uint64_t CbCalculateTextureSize(DWORD format, DWORD width, DWORD height, DWORD depth, DWORD dwMinMip,
                                     DWORD dwMaxMip, bool cube, bool volume);
// The coarsest level a block of `len` bytes holds; MIP_UNDEFINED (reported)
// when no chain of up to 13 levels sums to it.
DWORD CalculateMinMipLevel(const IMAGE_EX* image);
bool _FValidTextureFormat(const char* name, DWORD format, DWORD width, DWORD height);
struct TEXTURE_BUFFER_LAYOUT {
  std::uint64_t size = 0;
  std::int32_t pitch = 0;
  DWORD flags = 0;
  DWORD coarsestMip = 0;
  DWORD finestMip = 0;
  bool volume = false;
  bool cube = false;
};
int ComputeTextureBufferSizeAndFlags(DWORD format, DWORD width, DWORD height, DWORD depth, DWORD createFlags,
                                     TEXTURE_BUFFER_LAYOUT* out);
int g2d_texture_compute_image_size(const IMAGE_EX* image, DWORD createFlags, std::uint64_t* size, std::int32_t* pitch);
void ShowMissingTextureAlert(const char* name);
DWORD modulate_color(DWORD colour, DWORD intensity);
// The legacy format code of an image format (8, 555, 565, 444, 24, 32,
// "DXT1", "DXT3", "DXT5", 88, "PTC"); 0 for the rest.
DWORD IMGFormatToFormatCode(DWORD format);
