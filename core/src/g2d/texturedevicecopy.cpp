// The device-independent half of the device copies: per-adapter requests,
// the two-pass frame step, creation with its fallback, the size and level
// arithmetic and the process-wide counters. A back end's texture class
// makes the GPU objects by overriding the virtual operations and calling
// these bases for the bookkeeping. Main thread only.
#include <algorithm>

#include "core/src/api/debugr.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/g2d/texture.h"
#include "core/src/g2d/texturemanager.h"
#include "core/src/scenery/bglstate_iface.h"

OZV_DBG_OBJ(0);

DWORD g_uDeviceTextureActiveAlloc[TEXTURE_ADAPTERS];
DWORD g_uDeviceTextureActiveCount[TEXTURE_ADAPTERS];
DWORD g_uDeviceTextureActiveNeeded[TEXTURE_ADAPTERS];
DWORD g_uDeviceTextureCreatedBytes[TEXTURE_ADAPTERS];
DWORD g_uDeviceTextureUploadedBytes[TEXTURE_ADAPTERS];
DWORD g_uDeviceTextureMaxCount[TEXTURE_ADAPTERS];
DWORD g_uDeviceTextureMaxAlloc[TEXTURE_ADAPTERS];

namespace {

// The adapter of a device; TEXTURE_ADAPTERS (reported) when out of range,
// so that no per-adapter array is indexed past its end.
std::uint32_t AdapterOf(IG2D* device) {
  const std::uint32_t a = device ? device->GetDeviceIndex() : TEXTURE_ADAPTERS;
  if (a >= TEXTURE_ADAPTERS) OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Device texture adapter %u out of range", a);
  return a;
}

DWORD MinLog2(const CTexture* t) { return std::min(t->m_cxLog2, t->m_cyLog2); }

}  // namespace

// ---------------------------------------------------------------------------
// Virtual bases

int CTexture::CreateDeviceTexture(IG2D* device, std::uint32_t mip, std::uint32_t reduction) {
  const std::uint32_t a = AdapterOf(device);
  if (a >= TEXTURE_ADAPTERS) return -1;
  ++m_dwDeviceTextureCnt;
  m_dwDeviceFlags[a] |= TEXTURE_DEVICE_DIRTY;
  m_uCurrentMip[a] = mip;
  std::uint32_t x = 0, y = 0, z = 0;
  ComputeDeviceSize(device, mip, &x, &y, &z);
  std::uint32_t xn = x, yn = y, zn = z;
  if (reduction > 0 && reduction <= mip) ComputeDeviceSize(device, mip - reduction, &xn, &yn, &zn);
  const std::uint64_t bits = GetDeviceBitsPerTexel(a);
  m_uAlloc[a] = static_cast<DWORD>(bits * x * y * z / 8);
  m_uNeeded[a] = static_cast<DWORD>(bits * xn * yn * zn / 8);
  g_uDeviceTextureActiveAlloc[a] += m_uAlloc[a];
  g_uDeviceTextureActiveNeeded[a] += m_uNeeded[a];
  ++g_uDeviceTextureActiveCount[a];
  g_uDeviceTextureMaxCount[a] = std::max(g_uDeviceTextureMaxCount[a], g_uDeviceTextureActiveCount[a]);
  g_uDeviceTextureMaxAlloc[a] = std::max(g_uDeviceTextureMaxAlloc[a], g_uDeviceTextureActiveAlloc[a]);
  g_uDeviceTextureCreatedBytes[a] += m_uAlloc[a];
  return 0;
}

int CTexture::LoadDeviceTexture(IG2D* device) {
  const std::uint32_t a = AdapterOf(device);
  if (a >= TEXTURE_ADAPTERS) return -1;
  m_dwDeviceFlags[a] &= ~TEXTURE_DEVICE_DIRTY;
  if (!(m_dwFlags & TEXTURE_FLAG_NO_UPLOAD_TOTAL)) g_uDeviceTextureUploadedBytes[a] += m_uAlloc[a];
  return 0;
}

void CTexture::ReleaseDeviceTexture(std::uint32_t adapter) {
  if (adapter >= TEXTURE_ADAPTERS) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "ReleaseDeviceTexture: adapter %u out of range", adapter);
    return;
  }
  // The recorded level marks the copy; no virtual call, the destructor
  // of the base comes here too.
  if (m_uCurrentMip[adapter] != MIP_UNDEFINED) {
    OZV_ASSERT_MSG(m_dwDeviceTextureCnt > 0, "m_dwDeviceTextureCnt > 0");
    if (m_dwDeviceTextureCnt) --m_dwDeviceTextureCnt;
    DWORD& alloc = g_uDeviceTextureActiveAlloc[adapter];
    DWORD& needed = g_uDeviceTextureActiveNeeded[adapter];
    DWORD& count = g_uDeviceTextureActiveCount[adapter];
    OZV_ASSERT_MSG(alloc >= m_uAlloc[adapter], "g_uDeviceTextureActiveAlloc[uAdapter] >= m_uAlloc[uAdapter]");
    OZV_ASSERT_MSG(needed >= m_uNeeded[adapter], "g_uDeviceTextureActiveNeeded[uAdapter] >= m_uNeeded[uAdapter]");
    OZV_ASSERT_MSG(count > 0, "g_uDeviceTextureActiveCount[uAdapter] > 0");
    alloc -= std::min(alloc, m_uAlloc[adapter]);
    needed -= std::min(needed, m_uNeeded[adapter]);
    if (count) --count;
    OZV_ASSERT(m_uCurrentMip[adapter] <= m_cxLog2 && m_uCurrentMip[adapter] <= m_cyLog2);
  }
  m_uCurrentMip[adapter] = MIP_UNDEFINED;
  m_dwDeviceFlags[adapter] &= ~TEXTURE_DEVICE_DIRTY;
  m_uAlloc[adapter] = m_uNeeded[adapter] = 0;
}

// No texture is offered for take-over: no match, take-over refused.
bool CTexture::MatchDeviceTexture(IG2D*, CTexture*) { return false; }
int CTexture::TakeOverDeviceTexture(IG2D*, CTexture*, std::uint32_t, std::uint32_t) { return -1; }

// ---------------------------------------------------------------------------
// Sizes and levels

void CTexture::ComputeDeviceSize(IG2D* device, std::uint32_t mip, std::uint32_t* width, std::uint32_t* height,
                                 std::uint32_t* depth) {
  if (m_dwFlags & TEXTURE_FLAG_HASMIPMAP)
    OZV_ASSERT(mip >= m_uMaxLoadedMip && mip <= m_uMinLoadedMip);
  else
    OZV_ASSERT(mip <= m_cxLog2 && mip <= m_cyLog2);
  // Shifts stay in range even after a failed check.
  const DWORD m = std::min<DWORD>(mip, MinLog2(this));
  *width = 1u << (m_cxLog2 - m);
  *height = 1u << (m_cyLog2 - m);
  AdjustDeviceSize(device, width, height);
  *depth = (m_dwFlags & TEXTURE_FLAG_VOLUME) ? std::max<std::uint32_t>(m < 32 ? m_dwDepth >> m : 0, 1) : 1;
}

std::uint32_t CTexture::ComputeDeviceNumMip(std::uint32_t width, std::uint32_t height, std::uint32_t* startMip,
                                            std::uint32_t* endMip) {
  const DWORD k = ULog2(std::min(width, height));
  const DWORD m = MinLog2(this);
  DWORD start = 0, end = 0;
  if (m_dwFlags & TEXTURE_FLAG_HASMIPMAP) {
    start = std::min<DWORD>(m_uMinLoadedMip, m > k ? m - k : 0);
    end = std::min<DWORD>(m_uMinLoadedMip, start + k);
  } else if (m_dwFlags & TEXTURE_FLAG_USEMIPMAP) {
    start = m > k ? m - k : 0;
    end = std::min<DWORD>(m, start + k);
    if (m_dwFormat > IMG_64_BIT) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unknown texture format");
    // The two smallest block levels are left out.
    if (image_format_is_dxt(m_dwFormat)) end = end >= 2 ? end - 2 : 0;
  }
  OZV_ASSERT_MSG(end >= start, "uEndMip >= uStartMip");
  end = std::max(end, start);
  if (startMip) *startMip = start;
  if (endMip) *endMip = end;
  return end - start + 1;
}

// ---------------------------------------------------------------------------
// Creation, requests and the frame step

int CTexture::CreateDeviceTextureWithFallback(IG2D* device, std::uint32_t mip, std::uint32_t reduction) {
  const std::uint32_t a = AdapterOf(device);
  if (a >= TEXTURE_ADAPTERS) return -1;
  OZV_ASSERT(!IsOnDevice(a) && m_uCurrentMip[a] == MIP_UNDEFINED);
  OZV_ASSERT(mip <= m_cxLog2 && mip <= m_cyLog2);
  const std::uint32_t level = std::max<std::uint32_t>(mip, m_uMaxLoadedMip);
  const int r = CreateDeviceTexture(device, level, reduction);
  if (r != 3) {
    if (r == 0 && IsOnDevice(a)) return 0;
    if (!(m_pTextureManager && m_pTextureManager->StealDeviceTexture(device, this, a, level, reduction))) {
      if (CreateDeviceTexture(device, level, reduction) != 0 || !IsOnDevice(a))
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed creating new texture!\n");
      else
        return 0;
    }
  }
  if (IsOnDevice(a)) return 0;
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "Create with Fallback: unable to create the texture\n");
  return -1;
}

void CTexture::DeviceRequest(IG2D* device, std::uint32_t mip, bool immediate) {
  const std::uint32_t a = AdapterOf(device);
  if (a >= TEXTURE_ADAPTERS) return;
  const DWORD request = std::min<DWORD>({m_uMaxRequestedMip[a], mip, MinLog2(this)});
  m_uMaxRequestedMip[a] = request;
  const DWORD key = g_uBglColorKey;
  if (m_dwFlags & TEXTURE_FLAG_DEFAULT_PALETTE)
    SetColorkey(key);
  else if (key && (m_dwFlags & TEXTURE_FLAG_PALETTE) && (m_dwFlags & TEXTURE_FLAG_ALPHA_NONE))
    SetColorkey(key);
  if (!immediate) return;
  if (!IsOnDevice(a)) {
    UpdateDeviceTextureSecondPass(device, m_dwLastUpdateFrame[a] + 1);
    m_uMaxRequestedMip[a] = request;
  }
  if (IsOnDevice(a) && (m_dwDeviceFlags[a] & TEXTURE_DEVICE_DIRTY) && LoadDeviceTexture(device) != 0)
    ReleaseDeviceTexture(a);
}

int CTexture::UpdateDeviceTextureFirstPass(IG2D* device, DWORD frame) {
  const std::uint32_t a = AdapterOf(device);
  if (a >= TEXTURE_ADAPTERS || m_dwLastUpdateFrame[a] == frame) return 0;
  if (m_dwFlags & TEXTURE_FLAG_RECREATE) {
    for (std::uint32_t i = 0; i < TEXTURE_ADAPTERS; ++i) ReleaseDeviceTexture(i);
    m_dwFlags &= ~TEXTURE_FLAG_RECREATE;
  }
  if (!(m_dwStatus & TEXTURE_STATUS_VALID) || m_uMaxRequestedMip[a] == MIP_UNDEFINED) return 0;
  OZV_ASSERT(m_uMaxLoadedMip != MIP_UNDEFINED && m_uMinLoadedMip != MIP_UNDEFINED);
  DWORD target = 0;
  if (m_dwFlags & TEXTURE_FLAG_HASMIPMAP)
    target = std::min(std::max(m_uMaxRequestedMip[a], m_uMaxLoadedMip), m_uMinLoadedMip);
  else if (m_dwFlags & TEXTURE_FLAG_USEMIPMAP)
    target = std::min(m_uMaxRequestedMip[a], MinLog2(this));
  m_uMaxRequestedMip[a] = target;
  if (target != m_uCurrentMip[a]) return 1;
  m_dwLastUpdateFrame[a] = frame;
  if ((m_dwDeviceFlags[a] & TEXTURE_DEVICE_DIRTY) && LoadDeviceTexture(device) != 0) ReleaseDeviceTexture(a);
  m_uMaxRequestedMip[a] = MIP_UNDEFINED;
  m_uReduction[a] = 0;
  return 0;
}

int CTexture::UpdateDeviceTextureSecondPass(IG2D* device, DWORD frame) {
  const std::uint32_t a = AdapterOf(device);
  if (a >= TEXTURE_ADAPTERS || m_dwLastUpdateFrame[a] == frame) return 0;
  m_dwLastUpdateFrame[a] = frame;
  const DWORD request = m_uMaxRequestedMip[a];
  const DWORD current = m_uCurrentMip[a];
  auto finish = [&](int result) {
    m_uMaxRequestedMip[a] = MIP_UNDEFINED;
    m_uReduction[a] = 0;
    return result;
  };
  // A request cut back to nothing has no level to make.
  if (request == MIP_UNDEFINED) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "UpdateDeviceTexture: no request");
    return finish(-1);
  }
  if (current == MIP_UNDEFINED) {
    if (!IsValid()) return finish(-1);
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "UpdateDeviceTexture: first time texture was requested, trying to create at mip=%d\n",
              static_cast<int>(request));
  } else if (current == request) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "This should have been caught by the first pass");
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "UpdateDeviceTexture: got it at mip=%d\n", static_cast<int>(request));
    return finish(0);
  } else if (current < request && !(m_dwDeviceFlags[a] & TEXTURE_DEVICE_DIRTY)) {
    // Keep the finer copy rather than drop to a coarser one.
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "UpdateDeviceTexture: Out of texture space\n");
    return finish(0);
  } else {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "UpdateDeviceTexture: texture currently loaded at mip=%d but requested at mip=%d\n",
              static_cast<int>(current), static_cast<int>(request));
    ReleaseDeviceTexture(a);
  }
  if (CreateDeviceTextureWithFallback(device, request, m_uReduction[a]) != 0 || !IsOnDevice(a)) return finish(-1);
  if (LoadDeviceTexture(device) != 0) {
    ReleaseDeviceTexture(a);
    return finish(-1);
  }
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "UpdateDeviceTexture: got it at mip=%d\n", static_cast<int>(request));
  return finish(0);
}

// ---------------------------------------------------------------------------
// The manager's side

void CTextureManager::BeginFrame(IG2D* device) {
  const std::uint32_t a = AdapterOf(device);
  if (a >= TEXTURE_ADAPTERS) return;
  ++m_uFrame;
  for (std::uint32_t i = 0; i < TEXTURE_ADAPTERS; ++i) g_uDeviceTextureCreatedBytes[i] = g_uDeviceTextureUploadedBytes[i] = 0;
  m_vecSecondPass.Clear();
  for (int i = 0; i < m_vecTextures.GetCount(); ++i)
    if (m_vecTextures[i]->UpdateDeviceTextureFirstPass(device, m_uFrame) == 1) m_vecSecondPass.PushBack(m_vecTextures[i]);
  // No copy first, then growing or staying copies, then finest requests.
  auto rank = [a](const CTexture* t) {
    const DWORD c = t->m_uCurrentMip[a], r = t->m_uMaxRequestedMip[a];
    return c == MIP_UNDEFINED ? 0 : (c >= r ? 1 : 2);
  };
  CTexture** first = m_vecSecondPass.begin();
  std::sort(first, first + m_vecSecondPass.GetCount(), [&](const CTexture* p, const CTexture* q) {
    const int rp = rank(p), rq = rank(q);
    if (rp != rq) return rp < rq;
    return p->m_uMaxRequestedMip[a] < q->m_uMaxRequestedMip[a];
  });
  for (int i = 0; i < m_vecSecondPass.GetCount(); ++i) m_vecSecondPass[i]->UpdateDeviceTextureSecondPass(device, m_uFrame);
  m_vecSecondPass.Clear();
}

void CTextureManager::FreeAllDeviceTextures(std::uint32_t adapter) {
  if (adapter >= TEXTURE_ADAPTERS) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "FreeAllDeviceTextures: adapter %u out of range", adapter);
    return;
  }
  for (int i = 0; i < m_vecTextures.GetCount(); ++i) m_vecTextures[i]->ReleaseDeviceTexture(adapter);
  OZV_ASSERT_MSG(g_uDeviceTextureActiveAlloc[adapter] == 0, "g_uDeviceTextureActiveAlloc[uAdapter] == 0");
  OZV_ASSERT_MSG(g_uDeviceTextureActiveCount[adapter] == 0, "g_uDeviceTextureActiveCount[uAdapter] == 0");
  g_uDeviceTextureMaxCount[adapter] = g_uDeviceTextureMaxAlloc[adapter] = 0;
}

bool CTextureManager::StealDeviceTexture(IG2D*, CTexture*, std::uint32_t, std::uint32_t, std::uint32_t) {
  return false;
}
