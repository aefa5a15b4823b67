// The per-device pool of off-screen colour and depth textures. Users lock a
// target by its description, render into it and unlock it; unlocked targets
// go to the next user of an equal key, and one idle for 7 frames or more is
// freed by the collector on the 6 Hz chain. Main (render) thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "core/src/include/tsmartptr.h"
#include "core/src/platform/d3d/d3d11.h"

// What a cache needs of the device that owns it: the Direct3D device and the
// multisample count and quality chosen for it.
class RenderTargetCacheOwner {
 public:
  virtual ID3D11Device* GetRenderTargetDevice() const = 0;
  virtual UINT GetMultiSampleCount() const = 0;
  virtual UINT GetMultiSampleQuality() const = 0;

 protected:
  ~RenderTargetCacheOwner() = default;
};

// A kind of target. The packed value alone decides equality and order.
class RenderTargetKey {
 public:
  RenderTargetKey() = default;
  RenderTargetKey(UINT width, UINT height, DXGI_FORMAT format, UINT mipLevels = 1, bool multiSampled = false,
                  bool unorderedAccess = false);

  std::uint64_t GetPacked() const { return m_packed; }
  UINT GetWidth() const { return m_width; }
  UINT GetHeight() const { return m_height; }
  DXGI_FORMAT GetFormat() const { return static_cast<DXGI_FORMAT>(m_format); }
  UINT GetMipLevels() const { return m_mipLevels; }
  bool IsMultiSampled() const { return m_multiSampled; }
  bool IsUnorderedAccess() const { return m_unorderedAccess; }
  // Asserts width, height and format non-zero and every value within its
  // packed field; false when one is not.
  bool Validate() const;

  bool operator<(const RenderTargetKey& other) const { return m_packed < other.m_packed; }
  bool operator==(const RenderTargetKey& other) const { return m_packed == other.m_packed; }

 private:
  std::uint64_t m_packed = 0;
  UINT m_width = 0, m_height = 0, m_format = 0, m_mipLevels = 0;
  bool m_multiSampled = false, m_unorderedAccess = false;
};

class RenderTarget {
 public:
  enum : std::int32_t { VIEW_NONE = 0, VIEW_RENDER_TARGET = 1, VIEW_DEPTH_STENCIL = 2 };

  static int Create(const RenderTargetKey& key, ID3D11Device* pDevice, UINT sampleCount, UINT sampleQuality,
                    TSmartPtr<RenderTarget>* out);
  // The texture description a key asks for.
  static D3D11_TEXTURE2D_DESC TextureDesc(const RenderTargetKey& key, UINT sampleCount, UINT sampleQuality,
                                          bool unorderedAccess);
  static bool IsDepthFormat(UINT format);
  virtual ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  int Initialize(UINT sampleCount, UINT sampleQuality, bool unorderedAccess);
  int CreateRTView(const D3D11_RENDER_TARGET_VIEW_DESC& desc);
  int CreateRTView(DXGI_FORMAT format);
  int CreateDSView(const D3D11_DEPTH_STENCIL_VIEW_DESC& desc);
  // D24S8 views of a plain and of a multisampled depth target.
  int CreateDSView();
  int CreateDSViewMS();

  bool IsLocked() const { return m_bLocked; }
  UINT GetId() const { return m_uId; }
  const RenderTargetKey& GetKey() const { return m_key; }
  ID3D11Texture2D* GetTexture() const { return m_pTexture; }
  std::int32_t GetViewKind() const { return m_viewKind; }
  ID3D11RenderTargetView* GetRTView() const;
  ID3D11DepthStencilView* GetDSView() const;
  std::uint32_t GetLastUnlockFrame() const { return m_lastUnlockFrame; }

  std::atomic<LONG> m_cRef{0};

 private:
  friend class RenderTargetCache;
  RenderTarget(const RenderTargetKey& key, ID3D11Device* pDevice);
  void ReleaseView();

  UINT m_uId;
  RenderTargetKey m_key;
  bool m_bLocked = false;
  ID3D11Device* m_pDevice;  // not counted
  ID3D11Texture2D* m_pTexture = nullptr;
  std::int32_t m_viewKind = VIEW_NONE;
  ID3D11View* m_pView = nullptr;
  std::uint32_t m_lastUnlockFrame = 0;
  D3D11_RENDER_TARGET_VIEW_DESC m_rtvDesc{};
  D3D11_DEPTH_STENCIL_VIEW_DESC m_dsvDesc{};
};

// Told before a flush drops the targets: forget every pointer kept.
class RenderTargetCacheObserver {
 public:
  virtual void OnFlush() = 0;

 protected:
  ~RenderTargetCacheObserver() = default;
};

class RenderTargetCache {
 public:
  static int Create(RenderTargetCacheOwner* pOwner, TSmartPtr<RenderTargetCache>* out);
  virtual ~RenderTargetCache();
  RenderTargetCache(const RenderTargetCache&) = delete;
  RenderTargetCache& operator=(const RenderTargetCache&) = delete;

  int Lock(const RenderTargetKey& key, RenderTarget** ppTarget);
  int Unlock(RenderTarget* pTarget);
  int Unlock(UINT id);
  void Flush();
  void GarbageCollect();
  static void GarbageCollectorCB(DWORD code, void* data);

  void addObserver(RenderTargetCacheObserver* pObs);
  bool hasObserver(RenderTargetCacheObserver* pObs) const;
  void removeObserver(RenderTargetCacheObserver* pObs);

  std::size_t GetTargetCount() const { return m_mapKey.size(); }
  // Locked targets a flush took out of the pool; freed at the next collection.
  std::size_t GetRetiredCount() const { return m_retired.size(); }
  static std::size_t GetInstanceCount() { return m_vecInstance.size(); }

  std::atomic<LONG> m_cRef{0};

 private:
  explicit RenderTargetCache(RenderTargetCacheOwner* pOwner);
  int Allocate(const RenderTargetKey& key, RenderTarget** ppTarget);

  RenderTargetCacheOwner* m_pOwner;
  std::multimap<RenderTargetKey, TSmartPtr<RenderTarget>> m_mapKey;
  std::map<UINT, TSmartPtr<RenderTarget>> m_mapHandle;
  std::vector<RenderTargetCacheObserver*> m_observers;
  std::vector<TSmartPtr<RenderTarget>> m_retired;

  static std::vector<RenderTargetCache*> m_vecInstance;
  static std::uint64_t m_uCollectIndex;
};
